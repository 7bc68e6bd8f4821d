// The harness as the end-to-end tests use it: whatever fails to happen (the program does not
// start, a click is not taken, the panes never get where a test waits for them) fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "clock.h"
#include "demo_process.h"
#include "pace_check.h"
#include "pane_sampler.h"
#include "process_threads.h"

// The path under Wine of a built program, by its name.
inline std::string ProgramPath(const std::string& name) {
    return std::string(DEMO_DIR) + "/" + name + ".exe";
}

// A built program, started for one test.
class TestedDemo : public DemoProcess {
public:
    explicit TestedDemo(const std::string& name) : DemoProcess(ProgramPath(name)) {
        if (!Ok()) ADD_FAILURE() << Error();
    }
    // Presses the button and fails the test when the program did not take the click.
    void Click(int buttonId) const {
        if (!DemoProcess::Click(buttonId)) ADD_FAILURE() << Error();
    }
};

// How long a watch waits for the panes to get where a test wants them: a few passes take seconds,
// so this is ample on a slow machine, and well within the test's CTest time-out.
constexpr double kWatchTimeoutMs = 30000;

// Records the panes, appending every change to timeline, until done holds; fails the test when
// that has not happened within the time-out, and whenever a pane fills faster than its writer's
// pauses allow (pace_check.h). background: what the cells hold before a writer reaches them.
template <class Predicate>
bool Watch(const DemoWindow& demo, const std::vector<int>& paneIds, Timeline& timeline,
           Predicate done, double timeoutMs = kWatchTimeoutMs, char background = 0) {
    PaceCheck pace(background);
    Snapshot last;
    auto visit = [&](const Snapshot& now, double ms) {
        AppendIfChanged(timeline, now);
        pace.Add(now, ms);
        return done(now);
    };
    if (SamplePanes(demo, paneIds, visit, timeoutMs, &last)) return true;
    ADD_FAILURE() << "the panes did not get there within " << timeoutMs
                  << " ms; they show:" << Describe(last);
    return false;
}

// What a test of one program works with: the program, the numbers of its panes (top first) and
// what they have shown so far.
class DemoWatch {
public:
    DemoWatch(const std::string& name, std::vector<int> paneIds, char background = 0)
        : process(name),
          threadsBeforeWriters(CountThreads(process.ProcessId())),
          panes(std::move(paneIds)),
          background(background) {}
    // The program's panes as a person finds them: by position, top first.
    explicit DemoWatch(const std::string& name, char background = 0)
        : process(name),
          threadsBeforeWriters(CountThreads(process.ProcessId())),
          panes(process.PaneIds()),
          background(background) {}

    // The number of the button with this caption; fails the test when the dialog has none.
    int Button(const std::string& caption) const {
        int id = process.ButtonId(caption);
        if (id == 0) ADD_FAILURE() << "no button " << caption;
        return id;
    }
    // Presses the button with this caption (a sent click, handled when this returns).
    void Press(const std::string& caption) const { process.Click(Button(caption)); }

    // Records the panes for the time given, failing the test at the first reading that does not
    // keep to stays; false then.
    template <class Predicate>
    bool Keeps(double ms, Predicate stays) {
        bool kept = true;
        SamplePanes(
            process, panes,
            [&](const Snapshot& now, double) {
                AppendIfChanged(timeline, now);
                kept = stays(now);
                if (!kept) ADD_FAILURE() << "the panes show:" << Describe(now);
                return !kept;
            },
            ms);
        return kept;
    }

    // Records the panes until done holds; false when it did not within the watch's time-out.
    template <class Predicate>
    bool Watch(Predicate done) {
        return ::Watch(process, panes, timeline, done, kWatchTimeoutMs, background);
    }

    // Records the panes until every writer has ended but the stillWaiting ones that wait by design:
    // the program has no more threads than it had before the test started any, plus those. The
    // texts alone cannot tell, since a writer may show a text it showed before (a pass over its
    // own letters, or over another writer's same letters).
    bool WatchUntilWritersEnded(int stillWaiting = 0) {
        constexpr double kThreadCheckMs = 20;  // rarely enough that the sampling hardly notices
        double checkedMs = -kThreadCheckMs;
        return Watch([&](const Snapshot&) {
            if (NowMs() - checkedMs < kThreadCheckMs) return false;
            checkedMs = NowMs();
            int threads = CountThreads(process.ProcessId());
            return threadsBeforeWriters >= 0 && threads >= 0 &&
                   threads <= threadsBeforeWriters + stillWaiting;
        });
    }

    // Ends the program with CLOSE, or Esc when escape, and expects it to end with exit code 0.
    void ExpectEndsAtClose(bool escape) {
        if (escape) {
            process.PressEscape();
        } else {
            Press("CLOSE");
        }
        DWORD exitCode = STILL_ACTIVE;
        ASSERT_TRUE(process.WaitForExit(20000, &exitCode)) << "still running after the close";
        EXPECT_EQ(exitCode, 0u);
    }

    // Presses REFRESH; false, with the reason added to the test's failures, when it did not empty
    // every pane: right after the click, each pane is empty or shows a text it did not show just
    // before, which only a writer's display since the click can have put there. (Not for a pane
    // whose writer may show the same text again, as a pass over its own letters does.)
    bool Refresh(int refreshId) {
        Snapshot before = ReadPanes(process, panes);
        process.Click(refreshId);
        Snapshot after = ReadPanes(process, panes);
        bool emptied = true;
        for (size_t pane = 0; pane < panes.size(); ++pane) {
            if (!after[pane].empty() && after[pane] == before[pane]) {
                ADD_FAILURE() << "REFRESH left pane " << pane << " as it was: \"" << after[pane]
                              << "\"";
                emptied = false;
            }
        }
        return emptied;
    }

    TestedDemo process;
    const int threadsBeforeWriters;  // -1 when the system would not list them
    const std::vector<int> panes;
    const char background;
    Timeline timeline;
};
