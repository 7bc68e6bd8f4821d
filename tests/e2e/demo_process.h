// A demo program under test: started as its own process under the same Wine server, driven and
// read through the window system only, as a person at the screen would.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DemoProcess {
public:
    // Starts <name>.exe from the build's program folder and waits for its main dialog.
    explicit DemoProcess(const std::string& name);
    ~DemoProcess();  // ends the program if a test left it running
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    HWND Dialog() const { return m_dialog; }
    HWND Control(int id) const;
    std::string Caption() const;

    // Presses a button as a click would, and returns once the program has handled the click.
    void Click(int buttonId) const;
    // Presses Esc on the control that has the focus.
    void PressEscape() const;
    // The window system's copy of a control's text; does not wait for the program.
    std::string Text(int controlId) const;

    // Waits for the process to end; false when it has not ended within the time given.
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr) const;

private:
    PROCESS_INFORMATION m_process{};
    HWND m_dialog = nullptr;
};

// The panes' texts at one moment, top pane first. The panes are read one after another, each
// within a fraction of a millisecond.
using Snapshot = std::vector<std::string>;
// What the panes showed over time: every snapshot that differs from the one before it.
using Timeline = std::vector<Snapshot>;

Snapshot ReadPanes(const DemoProcess& demo, const std::vector<int>& paneIds);

// Fails the calling test: the panes did not reach what it waited for.
void ReportWatchTimeout(const Timeline& timeline, DWORD timeoutMs);

// Reads the panes over and over, appending every change to timeline, until done(snapshot) holds;
// fails the calling test when that has not happened within timeoutMs.
template <class Predicate>
void WatchUntil(const DemoProcess& demo, const std::vector<int>& paneIds, Timeline& timeline,
                Predicate done, DWORD timeoutMs = 60000) {
    DWORD start = ::GetTickCount();
    for (;;) {
        Snapshot now = ReadPanes(demo, paneIds);
        if (timeline.empty() || timeline.back() != now) timeline.push_back(now);
        if (done(now)) return;
        if (::GetTickCount() - start > timeoutMs) return ReportWatchTimeout(timeline, timeoutMs);
        ::Sleep(1);
    }
}
