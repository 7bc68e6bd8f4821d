// A demo program started as a process of its own under the same Wine server, with its main
// dialog. The process is ended when the object goes, should its user have left it running.
#pragma once

#include <windows.h>

#include <string>

#include "demo_window.h"

class DemoProcess : public DemoWindow {
public:
    // Starts the program at path (a Windows path), with arguments if any, and waits for its main
    // dialog, found by its caption (by default the executable's name without ".exe"). Ok() tells
    // whether it came; if not, Error() says why and the process, if any, has been ended.
    explicit DemoProcess(const std::string& path, const std::string& arguments = "",
                         const std::string& caption = "");
    ~DemoProcess();
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    bool Ok() const { return m_dialog != nullptr; }
    DWORD ProcessId() const { return m_process.dwProcessId; }
    HANDLE Process() const { return m_process.hProcess; }

    // Waits for the process to end; false when it has not ended within the time given.
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr) const;
    // Ends the process at once, if it still runs, and waits until it has gone.
    void Terminate();

private:
    PROCESS_INFORMATION m_process{};
};
