#include "event_log.h"

#include <windows.h>

namespace eventlog {
namespace {

// 32 MiB: a million records, some 1300 writer passes of about 770 records each. The file is
// sized at once; what is never written stays zero (and, on most file systems, takes no space).
constexpr std::size_t kLogBytes = kHeaderBytes + (std::size_t(1) << 20) * kRecordBytes;

// Maps the file that THREAD_DEMO_EVENTS names, emptied, and lays out a new log in it; null when
// the variable is unset or the file cannot be made. The file and its mapping stay open until the
// process ends: the system then writes what the mapping holds, also when the process is killed.
Appender* OpenFromEnvironment() {
    char path[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableA("THREAD_DEMO_EVENTS", path, sizeof path);
    if (length == 0 || length >= sizeof path) return nullptr;
    HANDLE file =
        ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE mapping =
        ::CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, DWORD(kLogBytes), nullptr);
    if (mapping == nullptr) return nullptr;
    void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kLogBytes);
    if (view == nullptr) return nullptr;
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    static Appender appender(view, kLogBytes, uint64_t(frequency.QuadPart));
    char program[MAX_PATH];
    DWORD nameLength = ::GetModuleFileNameA(nullptr, program, sizeof program);
    const char* name = program;
    for (DWORD i = 0; i < nameLength; ++i) {
        if (program[i] == '\\' || program[i] == '/') name = program + i + 1;
    }
    appender.Append(Kind::kOpen, ::GetCurrentThreadId(), Ticks(), ::GetCurrentProcessId());
    appender.AppendText(::GetCurrentThreadId(), nameLength > 0 ? name : "");
    return &appender;
}

}  // namespace

Appender* g_log = OpenFromEnvironment();

uint64_t Ticks() {
    LARGE_INTEGER count;
    ::QueryPerformanceCounter(&count);
    return uint64_t(count.QuadPart);
}

uint32_t Microseconds(uint64_t ticks) {
    return uint32_t(ticks * 1000000 / g_log->TicksPerSecond());
}

int ControlId(void* window) { return ::GetDlgCtrlID(static_cast<HWND>(window)); }

void Log(Kind kind, uint64_t object, uint32_t value, const char* text, uint32_t extra) {
    const uint32_t thread = ::GetCurrentThreadId();
    if (!g_log->Append(kind, thread, Ticks(), object, value, extra)) return;
    if (text != nullptr) g_log->AppendText(thread, text);
}

}  // namespace eventlog
