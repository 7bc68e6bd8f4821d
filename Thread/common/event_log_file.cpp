/*
 * Puts a new, mapped log file at a path without harming a file that is not an earlier log.
 * MapNewLogFile resolves the full path, has MayReplace judge what stands there, builds and maps a
 * temporary file in the same folder, and renames it into place last. Every refusal leaves a phrase
 * in *why, and ErrorText adds the system's code and message where a call failed.
 */
#include "event_log_file.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "event_log_format.h"

namespace eventlog {
namespace {

// "(error 5: Access is denied)"
std::string ErrorText(DWORD error) {
    char text[256] = {};
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, text, sizeof text, nullptr);
    // System messages end in a full stop and a line break, which would split the one-line report:
    // "Access is denied.\r\n" goes from 19 characters to 16.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == '.' || text[length - 1] == ' ')) {
        text[--length] = 0;
    }
    std::string out = "(error " + std::to_string(error);
    return out + (length > 0 ? std::string(": ") + text : std::string()) + ")";
}

// Whether the file at path may be replaced by a new log; false, with *why, when not. *exists
// says whether there is one to replace.
bool MayReplace(const std::string& path, bool* exists, std::string* why) {
    *exists = false;
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return true;
        *why = error == ERROR_PATH_NOT_FOUND ? "is in a folder that does not exist"
                                             : "cannot be looked at " + ErrorText(error);
        return false;
    }
    *exists = true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        *why = "is a folder";
        return false;
    }
    // Checked here, not left to the system: an administrator (root under Wine) may write it.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        *why = "is read-only, and is left as it is";
        return false;
    }
    // Write sharing is needed because a program still logging holds its file open for writing;
    // without it this open would fail.
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = "cannot be read " + ErrorText(::GetLastError());
        return false;
    }
    char start[sizeof kMagic] = {};
    DWORD read = 0;
    BOOL ok = ::ReadFile(file, start, sizeof start, &read, nullptr);
    ::CloseHandle(file);
    if (!ok) {
        *why = "cannot be read " + ErrorText(::GetLastError());
        return false;
    }
    // A file of 1 to 7 bytes fails both tests, so it is kept.
    if (read == 0 || (read == sizeof start && std::memcmp(start, kMagic, sizeof start) == 0)) {
        return true;
    }
    *why = "is not an event log (one begins with THRDEVT1), and is left as it is";
    return false;
}

}  // namespace

void* MapNewLogFile(const std::string& path, std::size_t bytes, std::string* why) {
    char full[MAX_PATH];
    char* name = nullptr;
    DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, &name);
    // When the buffer is too small, the call returns the size it needs and full holds no usable
    // path.
    if (length == 0 || length >= sizeof full) {
        *why = "is not a file's name that can be used here";
        return nullptr;
    }
    if (name == nullptr || *name == 0) {
        *why = "is a folder";
        return nullptr;
    }
    bool exists = false;
    if (!MayReplace(full, &exists, why)) return nullptr;

    // The new file beside the old one, on the same volume, so that it can take its name.
    const std::string folder(full, name);
    char made[MAX_PATH];
    // With 0 as its number, the call picks an unused name and creates the file, so each failure
    // from here on must delete it.
    if (::GetTempFileNameA(folder.c_str(), "evt", 0, made) == 0) {
        *why = "cannot be made: its folder takes no new file " + ErrorText(::GetLastError());
        return nullptr;
    }
    // Delete sharing lets the file be renamed below while this handle is open.
    HANDLE file = ::CreateFileA(made, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE mapping = nullptr;
    void* view = nullptr;
    std::string failed = "cannot be made ";
    if (file != INVALID_HANDLE_VALUE) {
        // The mapping's size also grows the empty file. Widening to 64 bits first keeps the shift
        // by 32 defined where size_t has 32 bits.
        mapping = ::CreateFileMappingA(file, nullptr, PAGE_READWRITE, DWORD(uint64_t(bytes) >> 32),
                                       DWORD(bytes), nullptr);
    }
    if (mapping != nullptr) view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, bytes);
    if (view != nullptr) {
        // Without the replace flag, a file that appeared since the check makes the move fail
        // instead of being overwritten.
        if (::MoveFileExA(made, full, exists ? MOVEFILE_REPLACE_EXISTING : 0)) return view;
        if (exists) failed = "cannot be replaced ";
    }
    *why = failed + ErrorText(::GetLastError());
    // The view and handles go before the delete, since Windows will not delete a file that is
    // still mapped.
    if (view != nullptr) ::UnmapViewOfFile(view);
    if (mapping != nullptr) ::CloseHandle(mapping);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    ::DeleteFileA(made);
    return nullptr;
}

}  // namespace eventlog
