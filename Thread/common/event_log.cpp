#include "event_log.h"

#include <windows.h>

#include <string>

#include "event_log_file.h"

namespace eventlog {
namespace {

// 32 MiB: a million records, some 1300 writer passes of about 770 records each. The file is
// sized at once; what is never written stays zero (and, on most file systems, takes no space).
constexpr std::size_t kLogBytes = kHeaderBytes + (std::size_t(1) << 20) * kRecordBytes;

// The program's file name, e.g. "Mutex.exe"; empty when it cannot be had.
std::string ProgramName() {
    char program[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(nullptr, program, sizeof program);
    const char* name = program;
    for (DWORD i = 0; i < length; ++i) {
        if (program[i] == '\\' || program[i] == '/') name = program + i + 1;
    }
    return std::string(name, static_cast<const char*>(program) + length);
}

// Why the program runs without its log, in one line: on its standard error (which Wine shows,
// and a console on Windows can redirect) and to a debugger.
void SayNoLog(const std::string& program, const std::string& why) {
    std::string line = program + " runs without its event log: " + why + "\n";
    ::OutputDebugStringA(line.c_str());
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE) {
        ::WriteFile(error, line.data(), DWORD(line.size()), &written, nullptr);
    }
}

// A new log in the file that THREAD_DEMO_EVENTS names (event_log_file.h); null when the variable
// is unset, or, said in a line, when the file cannot be the log. The file and its mapping stay
// open until the process ends: the system then writes what the mapping holds, also when the
// process is killed.
Appender* OpenFromEnvironment() {
    char path[MAX_PATH];
    ::SetLastError(ERROR_SUCCESS);
    DWORD length = ::GetEnvironmentVariableA("THREAD_DEMO_EVENTS", path, sizeof path);
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
    const std::string program = ProgramName();
    if (length == 0) {
        SayNoLog(program, "THREAD_DEMO_EVENTS is empty");
        return nullptr;
    }
    if (length >= sizeof path) {
        SayNoLog(program, "THREAD_DEMO_EVENTS is longer than a file's name may be (" +
                              std::to_string(MAX_PATH - 1) + " characters)");
        return nullptr;
    }
    std::string why;
    void* view = MapNewLogFile(path, kLogBytes, &why);
    if (view == nullptr) {
        SayNoLog(program, "THREAD_DEMO_EVENTS names " + std::string(path) + ", which " + why);
        return nullptr;
    }
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    static Appender appender(view, kLogBytes, uint64_t(frequency.QuadPart));
    appender.Append(Kind::kOpen, ::GetCurrentThreadId(), Ticks(), ::GetCurrentProcessId());
    appender.AppendText(::GetCurrentThreadId(), program.c_str());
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
