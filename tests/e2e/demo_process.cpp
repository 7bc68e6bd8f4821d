/*
 * Starts a program as a separate process, finds its dialog and drives it with window messages,
 * then answers questions about the pane texts read from it. The constructor must find the dialog
 * first, since controls are looked up through that handle. ReadPanes turns the controls' texts
 * into one snapshot, and the timeline functions compare such snapshots by reading number. Failures
 * go to the running test as GoogleTest failures, not as exceptions.
 */
#include "demo_process.h"

#include <gtest/gtest.h>

namespace {

struct FindDialog {
    DWORD processId;
    HWND dialog;
};

// Called by EnumWindows for one top-level window at a time; FALSE ends the enumeration at the
// first match. "#32770" is the system's window class for dialogs, and the visibility check passes
// over a dialog not yet shown.
BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FindDialog*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    char className[16] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (owner == find->processId && std::string(className) == "#32770" &&
        ::IsWindowVisible(window)) {
        find->dialog = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DemoProcess::DemoProcess(const std::string& name) {
    std::string path = std::string(DEMO_DIR) + "/" + name + ".exe";
    // The quotes keep a path with spaces together as the program's first argument.
    std::string commandLine = "\"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &m_process)) {
        ADD_FAILURE() << "cannot start " << path << ": error " << ::GetLastError();
        return;
    }
    ::WaitForInputIdle(m_process.hProcess, 30000);
    FindDialog find{m_process.dwProcessId, nullptr};
    // Unsigned subtraction keeps the time-out right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x10 is 0x20, 32 ms.
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 30000; ::Sleep(10)) {
        ::EnumWindows(&MatchDialog, reinterpret_cast<LPARAM>(&find));
        if (find.dialog != nullptr) break;
    }
    m_dialog = find.dialog;
    if (m_dialog == nullptr) ADD_FAILURE() << name << " showed no dialog";
}

DemoProcess::~DemoProcess() {
    // Still null from its initialiser when the process could not be started, so there is nothing
    // to end or close.
    if (m_process.hProcess == nullptr) return;
    if (::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.hProcess, 1);
        ::WaitForSingleObject(m_process.hProcess, 10000);
    }
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
}

HWND DemoProcess::Control(int id) const { return ::GetDlgItem(m_dialog, id); }

std::string DemoProcess::Caption() const {
    char text[256] = {};
    ::GetWindowTextA(m_dialog, text, sizeof text);
    return text;
}

void DemoProcess::Click(int buttonId) const {
    HWND button = Control(buttonId);
    ASSERT_NE(button, nullptr) << "no button " << buttonId;
    DWORD_PTR result = 0;
    // Sent, not posted, so it returns after the button has handled the click; 0 means failure or
    // time-out. A failed ASSERT leaves only this function, and the caller runs on.
    ASSERT_NE(::SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &result), 0)
        << "button " << buttonId << " did not take the click";
}

void DemoProcess::PressEscape() const {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    ::GetGUIThreadInfo(m_process.dwThreadId, &gui);
    // Without a focused control the keys go to the dialog itself. They are posted, so this returns
    // before the program has handled them.
    HWND target = gui.hwndFocus ? gui.hwndFocus : m_dialog;
    ::PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

std::string DemoProcess::Text(int controlId) const {
    char text[512] = {};
    ::GetWindowTextA(Control(controlId), text, sizeof text);
    return text;
}

bool DemoProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode) const {
    if (::WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode != nullptr) ::GetExitCodeProcess(m_process.hProcess, exitCode);
    return true;
}

Snapshot ReadPanes(const DemoProcess& demo, const std::vector<int>& paneIds) {
    Snapshot snapshot;
    for (int id : paneIds) snapshot.push_back(demo.Text(id));
    return snapshot;
}

namespace {
// With two panes, pane 1 of snapshot 3 is reading 3 * 2 + 1 = 7. The numbers are in order only if
// every snapshot has the same number of panes.
size_t ReadingNumber(const Timeline& timeline, size_t snapshot, int pane) {
    return snapshot * timeline[snapshot].size() + pane;
}
}  // namespace

size_t FirstShown(const Timeline& timeline, int pane) {
    for (size_t i = 0; i < timeline.size(); ++i) {
        if (!timeline[i][pane].empty()) return ReadingNumber(timeline, i, pane);
    }
    return kNeverShown;
}

// If pane 0 of two showed "", "W", "WW" (readings 0, 2, 4), the answer is true after reading 0,
// because "W" differs from the last text, and false after reading 2. After kNeverShown it is
// false, as no number is greater.
bool ChangedAfter(const Timeline& timeline, int pane, size_t reading) {
    for (size_t i = 0; i < timeline.size(); ++i) {
        if (ReadingNumber(timeline, i, pane) > reading &&
            timeline[i][pane] != timeline.back()[pane]) {
            return true;
        }
    }
    return false;
}

bool AnyShown(const Snapshot& snapshot) {
    for (const std::string& text : snapshot) {
        if (!text.empty()) return true;
    }
    return false;
}

bool RefreshUntilNobodyWrites(const DemoProcess& demo, const std::vector<int>& paneIds,
                              int refreshId) {
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 60000;) {
        demo.Click(refreshId);
        bool refilled = false;
        // Ends at the first text seen, so the next REFRESH follows at once; only 500 ms without
        // any text counts as quiet.
        for (DWORD since = ::GetTickCount(); !refilled && ::GetTickCount() - since < 500;
             ::Sleep(1)) {
            refilled = AnyShown(ReadPanes(demo, paneIds));
        }
        if (!refilled) return true;
    }
    return false;
}

void ReportWatchTimeout(const Timeline& timeline, DWORD timeoutMs) {
    std::string last;
    if (!timeline.empty()) {
        for (const std::string& text : timeline.back()) last += "\n  \"" + text + "\"";
    }
    ADD_FAILURE() << "the panes did not get there within " << timeoutMs
                  << " ms; they show:" << last;
}
