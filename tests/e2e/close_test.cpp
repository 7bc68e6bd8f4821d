// CLOSE and Esc end every program at once, also while writers write or wait: the process exits
// with code 0 and without a crash. (A writer that could not be stopped, for instance one waiting
// for an event that no writer is left to set, makes the program end with code 3.)
#include <gtest/gtest.h>

#include <vector>

#include "demo_watch.h"
#include "program_facts.h"
#include "stepped_demo.h"
#include "table_coverage.h"

namespace {

enum class Closing { kCloseButton, kEscape };

struct CloseCase {
    const char* label;
    const char* program;
    const char* startButton;  // its caption; null: close with no writer started
    int clicks;
    // Close once one of these panes (0: the top one) shows letters; none: at once.
    std::vector<int> watched;
    Closing closing;
    const char* thenButton = nullptr;  // pressed once after the clicks, as SIGNAL lets writers go
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.label; }

const CloseCase kCloseCases[] = {
    {"MutexIdle", "Mutex", nullptr, 0, {}, Closing::kCloseButton},
    {"MutexTenLocks", "Mutex", "LOCK", 10, {0, 1}, Closing::kCloseButton},
    {"MutexTenLocksEscape", "Mutex", "LOCK", 10, {0, 1}, Closing::kEscape},
    {"MutexUnlocked", "Mutex", "UNLOCK", 5, {0, 1}, Closing::kCloseButton},
    {"VestrelTenLocks", "Vestrel", "LOCK", 10, {0, 1}, Closing::kCloseButton},
    {"VestrelTenLocksEscape", "Vestrel", "LOCK", 10, {0, 1}, Closing::kEscape},
    {"SemaphoreOneThrice", "Semaphore", "ONE", 3, {0, 1, 2}, Closing::kCloseButton},
    {"SemaphoreTwoEscape", "Semaphore", "TWO", 2, {0, 1, 2}, Closing::kEscape},
    {"EventWhileTheThirdWaits", "Event", "START", 1, {0}, Closing::kCloseButton},
    {"EventWhileTheThirdWrites", "Event", "START", 1, {2}, Closing::kEscape},
    // Clicks handled before the earlier clicks' writer threads have begun.
    {"SemaphoreQuickClicks", "Semaphore", "ONE", 5, {0, 1, 2}, Closing::kCloseButton},
    {"EventQuickStarts", "Event", "START", 5, {0}, Closing::kCloseButton},
    // Writers that wait for ever by design: a deadlock, and writers that no SIGNAL reaches.
    {"DeadlockCrossed", "Deadlock", "CROSSED", 1, {0, 1}, Closing::kCloseButton},
    {"DeadlockCrossedEscape", "Deadlock", "CROSSED", 1, {0, 1}, Closing::kEscape},
    {"DeadlockBackoffTwice", "Deadlock", "BACKOFF", 2, {0, 1}, Closing::kCloseButton},
    {"DeadlockAllTwiceEscape", "Deadlock", "ALL", 2, {0, 1}, Closing::kEscape},
    // ALL's writers behind CROSSED's deadlock, waiting for both mutexes for ever.
    {"DeadlockAllAfterCrossed", "Deadlock", "CROSSED", 1, {0, 1}, Closing::kCloseButton, "ALL"},
    {"BroadcastAutoTwoLeftWaiting",
     "Broadcast",
     "AUTO",
     1,
     {0, 1, 2},
     Closing::kCloseButton,
     "SIGNAL"},
    {"BroadcastManualTwiceEscape", "Broadcast", "MANUAL", 2, {0, 1, 2}, Closing::kEscape, "SIGNAL"},
    {"ReadWriteSharedTwice", "ReadWrite", "SHARED", 2, {0, 1, 2}, Closing::kCloseButton},
    {"ReadWriteExclusiveEscape", "ReadWrite", "EXCLUSIVE", 2, {0, 1, 2}, Closing::kEscape},
    // The writer still in its half second before it asks for the lock.
    {"ReadWriteBeforeTheWriterAsks", "ReadWrite", "NONE", 1, {}, Closing::kCloseButton},
    {"AppendPlainTwice", "Append", "PLAIN", 2, {0, 1}, Closing::kCloseButton},
    {"AppendLockedEscape", "Append", "LOCKED", 5, {0, 1}, Closing::kEscape},
    {"AbandonReleaseTwice", "Abandon", "RELEASE", 2, {0, 1}, Closing::kCloseButton},
    // D says that the mutex was abandoned, then pauses before its pass.
    {"AbandonWhileDSaysAbandonedEscape", "Abandon", "ABANDON", 1, {1}, Closing::kEscape},
    // D in EnterCriticalSection for ever, which no stop request ends; closed at once, well
    // before Wine would report the wait as timed out (5 s into it).
    {"AbandonSectionDWaitsForEver", "Abandon", "SECTION", 1, {1}, Closing::kCloseButton},
    {"AbandonSectionTwiceEscape", "Abandon", "SECTION", 2, {1}, Closing::kEscape},
    // Consumers asleep on their condition variable between the producer's letters.
    {"QueueWhileTwice", "Queue", "WHILE", 2, {1, 2}, Closing::kCloseButton},
    {"QueueIfEscape", "Queue", "IF", 1, {1, 2}, Closing::kEscape},
};

class CloseTest : public testing::TestWithParam<CloseCase> {};

TEST(CloseCases, CoverEveryProgram) {
    ExpectEveryProgramCovered(
        kCloseCases, [](const CloseCase& c) { return c.program; }, "kCloseCases");
}

// Closes by the button or by Esc, and waits for the program to end with code 0.
void CloseAndWait(const DemoProcess& demo, const programs::Program& program, Closing closing) {
    if (closing == Closing::kEscape) {
        demo.PressEscape();
    } else {
        EXPECT_TRUE(demo.Click(program.Control("CLOSE"))) << demo.Error();
    }
    DWORD exitCode = STILL_ACTIVE;
    ASSERT_TRUE(demo.WaitForExit(20000, &exitCode)) << program.name << " is still running";
    EXPECT_EQ(exitCode, 0u);
}

TEST_P(CloseTest, EndsTheProgramAtOnce) {
    const CloseCase& c = GetParam();
    const programs::Program& program = programs::Named(c.program);
    TestedDemo demo(c.program);
    for (int i = 0; i < c.clicks; ++i) demo.Click(program.Control(c.startButton));
    if (c.thenButton != nullptr) demo.Click(program.Control(c.thenButton));
    if (!c.watched.empty()) {
        std::vector<int> watched;
        for (int pane : c.watched) watched.push_back(program.PaneIds().at(pane));
        Timeline timeline;
        Watch(demo, watched, timeline, AnyShown);
    }

    CloseAndWait(demo, program, c.closing);
}

INSTANTIATE_TEST_SUITE_P(Programs, CloseTest, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.label);
                         });

// Step mode: the schedule played (its lines after "program NAME"), then the program closed with
// every thread held at its gate, ready, blocked or in a deadlock, or with one let run.
struct SteppedCloseCase {
    const char* label;
    const char* program;
    const char* schedule;
    Closing closing;
    bool whileRunning = false;       // closed once the top pane shows letters, its writer let run
    bool escapeInScheduler = false;  // Esc pressed in the scheduler's list of threads
};

void PrintTo(const SteppedCloseCase& c, std::ostream* out) { *out << c.label; }

const SteppedCloseCase kSteppedCloseCases[] = {
    {"MutexIdle", "Mutex", "", Closing::kEscape},
    {"MutexHeld", "Mutex", "press LOCK\nstep W#1 3\nstep D#1\nstep D#1\n", Closing::kCloseButton},
    {"MutexWhileWRuns", "Mutex", "press LOCK\nstep W#1 2\nrun W#1\n", Closing::kCloseButton, true},
    {"VestrelHeldEscape", "Vestrel", "press LOCK\nstep D#1 3\nstep W#1\nstep W#1\n",
     Closing::kEscape},
    {"SemaphoreHeld", "Semaphore", "press ONE\nstep O#1 3\nstep T#1\nstep T#1\n",
     Closing::kCloseButton},
    {"EventHWaitsEscape", "Event", "press START\nstep H#1\nstep H#1\nstep O#1 3\n",
     Closing::kEscape},
    {"DeadlockInTheDeadlock", "Deadlock",
     "press CROSSED\nstep W#1 2\nstep D#1 2\nstep W#1\nstep D#1\n", Closing::kCloseButton},
    {"DeadlockAllDWaitsForBoth", "Deadlock", "press ALL\nstep W#1 2\nstep D#1 2\n",
     Closing::kEscape},
    {"BroadcastAllWaitEscape", "Broadcast",
     "press AUTO\nstep O#1\nstep T#1\nstep H#1\nstep O#1\nstep T#1\nstep H#1\n", Closing::kEscape},
    {"ReadWriteWriterBlocked", "ReadWrite", "press SHARED\nstep R#1 3\nstep X#1 2\nstep X#1\n",
     Closing::kCloseButton},
    {"AppendLockedDBlocked", "Append", "press LOCKED\nstep W#1 3\nstep D#1\nstep D#1\n",
     Closing::kCloseButton},
    // Both consumers asleep on their condition variable.
    {"QueueConsumersAsleep", "Queue", "press WHILE\nstep P#1\nstep C#1 3\nstep K#1 3\n",
     Closing::kCloseButton},
    {"MutexHeldEscapeInScheduler", "Mutex", "press LOCK\nstep W#1 3\n", Closing::kEscape, false,
     true},
    // D refused for ever by the critical section that W ended in: freed by the close, it enters
    // it for real and never returns.
    {"AbandonSectionDRefused", "Abandon", "press SECTION\nstep W#1 2\nrun W#1\nstep D#1 2\n",
     Closing::kCloseButton},
};

class SteppedCloseTest : public testing::TestWithParam<SteppedCloseCase> {};

TEST(SteppedCloseCases, CoverEveryProgram) {
    ExpectEveryProgramCovered(
        kSteppedCloseCases, [](const SteppedCloseCase& c) { return c.program; },
        "kSteppedCloseCases");
}

TEST_P(SteppedCloseTest, EndsTheProgramAtOnceAlsoWhileThreadsAreHeld) {
    const SteppedCloseCase& c = GetParam();
    stepped::SteppedDemo demo(c.program, c.schedule);
    ASSERT_TRUE(demo.Ok());
    if (c.whileRunning) {
        ASSERT_TRUE(demo.WaitUntil([](const Snapshot&) {}, AnyShown));
    } else {
        ASSERT_TRUE(demo.WaitUntilPlayed());
    }
    if (c.escapeInScheduler) {
        HWND list = demo.scheduler.Control(stepped::kThreads);
        ::PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageA(list, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        DWORD exitCode = STILL_ACTIVE;
        ASSERT_TRUE(demo.process.WaitForExit(20000, &exitCode)) << c.program << " is still running";
        EXPECT_EQ(exitCode, 0u);
        return;
    }
    CloseAndWait(demo.process, programs::Named(c.program), c.closing);
}

INSTANTIATE_TEST_SUITE_P(StepMode, SteppedCloseTest, testing::ValuesIn(kSteppedCloseCases),
                         [](const testing::TestParamInfo<SteppedCloseCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
