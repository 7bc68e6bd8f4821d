/*
 * Builds the replay page in memory, writes it to disk and hands it to the shell. The template
 * comes from the executable's resources, and an empty string carries its absence through
 * ReplayPage to WriteReplayPage, which reports it. Failures set *error, so callers must pass a
 * valid pointer.
 */
#include "replay_files.h"

#include <windows.h>
#include <shellapi.h>

#include <fstream>

#include "replay_from_log.h"
#include "replay_page.h"
#include "replay_resource.h"

namespace recorder {

std::string ReplayTemplate() {
    HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_REPLAY_TEMPLATE), RT_RCDATA);
    if (found == nullptr) return "";
    HGLOBAL loaded = ::LoadResource(nullptr, found);
    const void* bytes = loaded == nullptr ? nullptr : ::LockResource(loaded);
    if (bytes == nullptr) return "";
    // Resource bytes carry no guaranteed terminating null, so the length comes from
    // SizeofResource.
    return std::string(static_cast<const char*>(bytes), ::SizeofResource(nullptr, found));
}

std::string ReplayColours() {
    // The included text is compiled as the returned expression, so it must convert to std::string.
    return
#include "replay_colours.inc"
        ;
}

std::string WriteReplayPage(const std::string& folder, const RunLog& log,
                            const programs::Program& program, const std::string& title,
                            std::string* error) {
    std::string page = ReplayPage(ReplayTemplate(), ReplayFromLog(log, program, title),
                                  program.json, ReplayColours());
    if (page.empty()) {
        *error = "record.exe holds no replay page template";
        return "";
    }
    std::string path = folder + "\\replay.html";
    // Binary mode keeps Windows from turning each \n into \r\n.
    std::ofstream out(path, std::ios::binary);
    out << page;
    // Flushing here brings out buffered write errors before success is returned; a failed open
    // also ends here, as the stream stays failed.
    if (!out.flush()) {
        *error = "cannot write " + path;
        return "";
    }
    return path;
}

bool OpenInBrowser(const std::string& path, std::string* error) {
    // ShellExecute returns a value above 32 on success, an error code at most 32 otherwise.
    auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    char full[MAX_PATH];
    // If the buffer is too small, the call returns the size needed, so the message falls back to
    // the path as given.
    DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    *error = "no browser could be opened (ShellExecute: " + std::to_string(result) +
             "): the replay page is " + (length > 0 && length < sizeof full ? full : path);
    return false;
}

}  // namespace recorder
