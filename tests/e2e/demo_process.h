// A demo program under test: started as its own process under the same Wine server, driven and
// read through the window system only, as a person at the screen would.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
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

// A timeline's readings are numbered in the order they were taken: by snapshot and, within one,
// top pane first. A property may compare a reading only with readings taken after it.
constexpr size_t kNeverShown = static_cast<size_t>(-1);
// The number of the first reading in which the pane showed letters; kNeverShown if none did.
size_t FirstShown(const Timeline& timeline, int pane);
// Whether a reading of the pane taken after the given one differs from the pane's last text.
bool ChangedAfter(const Timeline& timeline, int pane, size_t reading);

// Whether any pane shows letters.
bool AnyShown(const Snapshot& snapshot);

// Presses REFRESH until no pane shows anything for half a second after it: no writer is left
// writing. False when writers still write after a minute.
bool RefreshUntilNobodyWrites(const DemoProcess& demo, const std::vector<int>& paneIds,
                              int refreshId);

// Fails the calling test: the panes did not reach what it waited for.
void ReportWatchTimeout(const Timeline& timeline, DWORD timeoutMs);

// Reads the panes over and over, appending every change to timeline, until done(snapshot) holds;
// fails the calling test, and returns false, when that has not happened within timeoutMs.
template <class Predicate>
bool WatchUntil(const DemoProcess& demo, const std::vector<int>& paneIds, Timeline& timeline,
                Predicate done, DWORD timeoutMs = 60000) {
    DWORD start = ::GetTickCount();
    for (;;) {
        Snapshot now = ReadPanes(demo, paneIds);
        if (timeline.empty() || timeline.back() != now) timeline.push_back(now);
        if (done(now)) return true;
        if (::GetTickCount() - start > timeoutMs) {
            ReportWatchTimeout(timeline, timeoutMs);
            return false;
        }
        ::Sleep(1);
    }
}

// What a test of one program works with: the program, the numbers of its panes (top first) and
// what they have shown so far.
class DemoWatch {
public:
    DemoWatch(const std::string& name, std::vector<int> paneIds)
        : process(name), panes(std::move(paneIds)) {}

    // Records the panes until done holds; false when it did not within the watch's time-out.
    template <class Predicate>
    bool Watch(Predicate done) {
        return WatchUntil(process, panes, timeline, done);
    }

    DemoProcess process;
    const std::vector<int> panes;
    Timeline timeline;
};
