// Broadcast: AUTO and MANUAL each create a fresh event, auto-reset or manual-reset, and start an
// O writer in the top pane, a T writer in the middle pane and an H writer in the bottom pane,
// which each empty their pane and wait for their own run's event. SIGNAL sets the event of the
// oldest run that still has a writer waiting: an auto-reset event lets one writer through, a
// manual-reset one all three.
//
// Which writer an auto-reset event lets through is the system's choice, so every property here
// holds whichever it is.
#include <gtest/gtest.h>

#include <algorithm>

#include "clock.h"
#include "demo_watch.h"
#include "pane_text.h"

namespace {

constexpr int kPanes = 3;
const char kLetter[kPanes] = {'O', 'T', 'H'};  // each pane's writers' letter

// How long a test watches for a writer that must not write: one that was let through would show
// its first letter within a few milliseconds.
constexpr double kWaitingMs = 500;

bool AllEmpty(const Snapshot& s) {
    return std::all_of(s.begin(), s.end(), [](const std::string& t) { return t.empty(); });
}

int Shown(const Snapshot& s) {
    return static_cast<int>(
        std::count_if(s.begin(), s.end(), [](const std::string& t) { return !t.empty(); }));
}

// The panes whose writer has made its whole pass: 256 of its own letter.
int Full(const Snapshot& s) {
    int full = 0;
    for (int pane = 0; pane < kPanes; ++pane) full += s[pane] == Repeat(kLetter[pane], kCells);
    return full;
}

class BroadcastDemo : public testing::Test, protected DemoWatch {
protected:
    BroadcastDemo() : DemoWatch("Broadcast") {}

    // SIGNAL, once the panes show that shown writers have passed, lets exactly one more writer
    // through: watches until its pane is full, while no other pane begins.
    void SignalLetsOneMoreThrough(int passed) {
        Press("SIGNAL");
        int most = 0;
        ASSERT_TRUE(Watch([&](const Snapshot& s) {
            most = std::max(most, Shown(s));
            return Full(s) == passed + 1;
        }));
        EXPECT_EQ(most, passed + 1) << "more than one writer went through";
        for (const Snapshot& s : timeline) {
            for (int pane = 0; pane < kPanes; ++pane) {
                ASSERT_TRUE(s[pane].empty() || s[pane][0] == kLetter[pane]) << s[pane];
            }
        }
    }
};

// AUTO: nothing writes until SIGNAL, and each SIGNAL lets exactly one more writer through: one
// more pane fills per click. A SIGNAL with no writer waiting does nothing.
TEST_F(BroadcastDemo, AutoLetsOneMorePaneFillPerSignal) {
    ASSERT_EQ(panes.size(), size_t(kPanes));
    Press("SIGNAL");
    Press("AUTO");
    ASSERT_TRUE(Keeps(kWaitingMs, AllEmpty)) << "a writer did not wait for the event";
    for (int passed = 0; passed < kPanes; ++passed) {
        timeline.clear();
        ASSERT_NO_FATAL_FAILURE(SignalLetsOneMoreThrough(passed));
    }
}

// MANUAL: one SIGNAL lets all three writers through at once; their panes grow together. A run's
// writers wait for their own run's event: an AUTO run started later keeps waiting, and the next
// SIGNAL, which no writer of the MANUAL run waits for any more, lets one of its writers through.
TEST_F(BroadcastDemo, ManualLetsAllThreeThroughAtOnce) {
    Press("MANUAL");
    Press("AUTO");
    ASSERT_TRUE(Keeps(kWaitingMs, AllEmpty)) << "a writer did not wait for the event";
    Press("SIGNAL");
    // The texts cannot tell when the three have ended (every pane shows 256 letters once the first
    // has stored its last): the threads can. The AUTO run's three still wait.
    ASSERT_TRUE(WatchUntilWritersEnded(3));
    bool together = std::any_of(timeline.begin(), timeline.end(), [](const Snapshot& s) {
        return std::all_of(s.begin(), s.end(), Partial);
    });
    EXPECT_TRUE(together) << "the three panes never grew at the same time";
    for (const Snapshot& s : timeline) {
        for (const std::string& text : s) ASSERT_TRUE(OnlyLetters(text, "OTH")) << text;
    }

    ASSERT_TRUE(Refresh(Button("REFRESH")));
    ASSERT_TRUE(Keeps(kWaitingMs, AllEmpty)) << "an AUTO writer went through without a SIGNAL";
    timeline.clear();
    SignalLetsOneMoreThrough(0);
}

}  // namespace
