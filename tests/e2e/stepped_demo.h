// A built program in step mode, with its scheduler window, as the step mode's end-to-end tests use
// it: started with /step and a schedule to play back, and read as a person reads the windows.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "clock.h"
#include "demo_process.h"
#include "demo_watch.h"
#include "pane_sampler.h"

namespace stepped {

// The scheduler's controls.
constexpr int kStatus = 100, kThreads = 102, kNews = 117, kChallenges = 122;

// The status while the scheduler is not yet the learner's: the schedule plays, or a thread is
// on its way to its next stop.
inline bool Busy(const std::string& status) {
    return status.empty() || status == "Playing the schedule back..." ||
           status == "A thread is on its way.";
}

// A schedule as a file under Wine's temporary folder, removed when this goes.
class ScheduleFile {
public:
    explicit ScheduleFile(const std::string& text) {
        char folder[MAX_PATH], path[MAX_PATH];
        ::GetTempPathA(sizeof folder, folder);
        ::GetTempFileNameA(folder, "sch", 0, path);
        m_path = path;
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~ScheduleFile() { ::DeleteFileA(m_path.c_str()); }
    ScheduleFile(const ScheduleFile&) = delete;
    ScheduleFile& operator=(const ScheduleFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

struct WindowSearch {
    DWORD processId;
    std::string caption;
    HWND found = nullptr;
};

inline BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    char caption[96] = {};
    ::GetWindowTextA(window, caption, sizeof caption);
    if (owner != search->processId || search->caption != caption) return TRUE;
    search->found = window;
    return FALSE;
}

// The program started with /step and a schedule file of the lines given after "program NAME"
// (with none, the run is the learner's from the start), its main dialog and its scheduler window.
class SteppedDemo {
public:
    // With programLine false, schedule is a whole file, its program line included. Options go
    // after /step: "/quick" skips the letters' pauses, as undo's playback does.
    SteppedDemo(const std::string& program, const std::string& schedule, bool programLine = true,
                const std::string& options = "")
        : m_file((programLine ? "program " + program + "\r\n" : "") + schedule),
          process(ProgramPath(program),
                  "/step " + (options.empty() ? "" : options + " ") + "\"" + m_file.Path() + "\"",
                  program) {
        if (!process.Ok()) {
            ADD_FAILURE() << process.Error();
            return;
        }
        WindowSearch search{process.ProcessId(), program + " scheduler"};
        for (double start = NowMs(); NowMs() - start < 30000 && !search.found; ::Sleep(10)) {
            ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
        }
        if (search.found == nullptr) ADD_FAILURE() << program << " showed no scheduler window";
        scheduler = DemoWindow(search.found);
        panes = process.PaneIds();
    }

    bool Ok() const { return process.Ok() && scheduler.Dialog() != nullptr; }
    std::string Status() const { return scheduler.Text(kStatus); }
    std::string News() const { return scheduler.Text(kNews); }
    Snapshot Panes() const { return ReadPanes(process, panes); }

    // The scheduler's list of threads, one line each, in press order.
    std::vector<std::string> Threads() const { return Lines(kThreads); }
    // Its list of the program's challenges, in the table's order.
    std::vector<std::string> Challenges() const { return Lines(kChallenges); }

    // The lines of one of the scheduler's list boxes.
    std::vector<std::string> Lines(int control) const {
        std::vector<std::string> lines;
        HWND list = scheduler.Control(control);
        DWORD_PTR count = 0;
        ::SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 10000, &count);
        for (int i = 0; i < int(count); ++i) {
            // Wide: Wine hands a list box's text to another process in wide characters, even
            // when an ANSI call asks for it.
            wchar_t wide[512] = {};
            ::SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide), SMTO_NORMAL,
                                  10000, nullptr);
            char line[512] = {};
            ::WideCharToMultiByte(CP_ACP, 0, wide, -1, line, sizeof line, nullptr, nullptr);
            lines.push_back(line);
        }
        return lines;
    }

    // Reads the panes, handing each reading to visit, until done holds; false, with the reason
    // added to the test's failures, when that did not come within a generous time.
    template <class Visit, class Done>
    bool WaitUntil(Visit visit, Done done, double withinMs = 60000) {
        Snapshot last;
        bool came = SamplePanes(
            process, panes,
            [&](const Snapshot& now, double) {
                visit(now);
                last = now;
                return done(now);
            },
            withinMs);
        if (!came) {
            ADD_FAILURE() << "the run did not get there within " << withinMs
                          << " ms; the scheduler says \"" << Status() << "\" and \"" << News()
                          << "\"; the panes show:" << Describe(last);
        }
        return came;
    }
    // Until the schedule is played and the scheduler waits for the learner.
    template <class Visit>
    bool WaitUntilPlayed(Visit visit) {
        return WaitUntil(visit, [&](const Snapshot&) { return !Busy(Status()); });
    }
    bool WaitUntilPlayed() {
        return WaitUntilPlayed([](const Snapshot&) {});
    }

private:
    ScheduleFile m_file;  // before the process, which is started with its path

public:
    DemoProcess process;
    DemoWindow scheduler;
    std::vector<int> panes;
};

}  // namespace stepped
