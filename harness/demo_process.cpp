/*
 * Starts a demo program, finds its dialog by polling the top-level windows, and ends the process
 * again. The constructor either stores the dialog in the inherited m_dialog, which the DemoWindow
 * calls then work on, or leaves it null, sets m_error and sees that the process is ended. A null
 * process handle marks an object that started nothing; Terminate and the destructor test for it
 * first.
 */
#include "demo_process.h"

namespace {

struct DialogSearch {
    DWORD processId;
    std::string caption;
    HWND dialog;
};

// EnumWindows callback: FALSE ends the enumeration at the first match, and with no match
// search->dialog keeps its null, which the constructor's loop takes as "not yet".
BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    char className[16] = {}, caption[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    ::GetWindowTextA(window, caption, sizeof caption);
    // By its caption: in step mode the scheduler is a dialog of the process too.
    if (owner == search->processId && std::string(className) == "#32770" &&
        search->caption == caption && ::IsWindowVisible(window)) {
        search->dialog = window;
        return FALSE;
    }
    return TRUE;
}

constexpr DWORD kDialogTimeoutMs = 30000;

}  // namespace

namespace {
// A program's dialog has the caption of its executable's name: "Mutex" for ...\Mutex.exe.
std::string CaptionOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "Mutex.exe" (9 characters) becomes "Mutex". The comparison is case-sensitive, and a bare
    // ".exe" is kept, so the caption is not emptied.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}
}  // namespace

DemoProcess::DemoProcess(const std::string& path, const std::string& arguments,
                         const std::string& caption) {
    // The quotes keep a path with spaces together as the program's first argument.
    std::string commandLine = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &m_process)) {
        m_error = "cannot start " + path + ": error " + std::to_string(::GetLastError());
        m_process = PROCESS_INFORMATION{};
        return;
    }
    ::WaitForInputIdle(m_process.hProcess, kDialogTimeoutMs);
    DialogSearch search{m_process.dwProcessId, caption.empty() ? CaptionOf(path) : caption,
                        nullptr};
    // The unsigned difference stays right when the tick count wraps round to 0.
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < kDialogTimeoutMs; ::Sleep(10)) {
        ::EnumWindows(&MatchDialog, reinterpret_cast<LPARAM>(&search));
        if (search.dialog != nullptr) break;
        // A process that has ended can show no dialog, so the rest of the timeout is not waited
        // out.
        if (::WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0) break;
    }
    m_dialog = search.dialog;
    if (m_dialog == nullptr) {
        // Read before Terminate(), whose own exit code of 1 would otherwise replace the "still
        // active" answer.
        DWORD exitCode = STILL_ACTIVE;
        ::GetExitCodeProcess(m_process.hProcess, &exitCode);
        m_error =
            path + (exitCode == STILL_ACTIVE
                        ? " showed no dialog within " + std::to_string(kDialogTimeoutMs) + " ms"
                        : " ended with exit code " + std::to_string(exitCode) +
                              " before it showed its dialog");
        Terminate();
    }
}

DemoProcess::~DemoProcess() {
    Terminate();
    if (m_process.hProcess == nullptr) return;
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
}

// The handles stay open until the destructor, so WaitForExit can still read the exit code
// afterwards. A process that has already ended keeps its own code.
void DemoProcess::Terminate() {
    if (m_process.hProcess == nullptr) return;
    if (::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.hProcess, 1);
        ::WaitForSingleObject(m_process.hProcess, 10000);
    }
}

bool DemoProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode) const {
    if (::WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode != nullptr) ::GetExitCodeProcess(m_process.hProcess, exitCode);
    return true;
}
