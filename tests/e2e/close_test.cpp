// CLOSE and Esc end every program at once, also while writers write or wait: the process exits
// with code 0 and without a crash. (A writer that could not be stopped, for instance one waiting
// for an event that no writer is left to set, makes the program end with code 3.)
#include <gtest/gtest.h>

#include <vector>

#include "demo_watch.h"

namespace {

enum class Closing { kCloseButton, kEscape };

struct CloseCase {
    const char* label;
    const char* program;
    int startButton;  // 0: close with no writer started
    int clicks;
    std::vector<int> watched;  // close once one of these panes shows letters (none: at once)
    int closeButton;
    Closing closing;
    int thenButton = 0;  // pressed once after the clicks (0: none), as SIGNAL lets writers through
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.label; }

const CloseCase kCloseCases[] = {
    {"MutexIdle", "Mutex", 0, 0, {}, 1001, Closing::kCloseButton},
    {"MutexTenLocks", "Mutex", 1003, 10, {1007, 1006}, 1001, Closing::kCloseButton},
    {"MutexTenLocksEscape", "Mutex", 1003, 10, {1007, 1006}, 1001, Closing::kEscape},
    {"MutexUnlocked", "Mutex", 1002, 5, {1007, 1006}, 1001, Closing::kCloseButton},
    {"VestrelTenLocks", "Vestrel", 1007, 10, {1000, 1002}, 1001, Closing::kCloseButton},
    {"VestrelTenLocksEscape", "Vestrel", 1007, 10, {1000, 1002}, 1001, Closing::kEscape},
    {"SemaphoreOneThrice", "Semaphore", 1002, 3, {1007, 1006, 1005}, 1000, Closing::kCloseButton},
    {"SemaphoreTwoEscape", "Semaphore", 1003, 2, {1007, 1006, 1005}, 1000, Closing::kEscape},
    {"EventWhileTheThirdWaits", "Event", 1002, 1, {1005}, 1000, Closing::kCloseButton},
    {"EventWhileTheThirdWrites", "Event", 1002, 1, {1003}, 1000, Closing::kEscape},
    // Clicks handled before the earlier clicks' writer threads have begun.
    {"SemaphoreQuickClicks", "Semaphore", 1002, 5, {1007, 1006, 1005}, 1000, Closing::kCloseButton},
    {"EventQuickStarts", "Event", 1002, 5, {1005}, 1000, Closing::kCloseButton},
    // Writers that wait for ever by design: a deadlock, and writers that no SIGNAL reaches.
    {"DeadlockCrossed", "Deadlock", 1001, 1, {1005, 1006}, 1004, Closing::kCloseButton},
    {"DeadlockCrossedEscape", "Deadlock", 1001, 1, {1005, 1006}, 1004, Closing::kEscape},
    {"DeadlockBackoffTwice", "Deadlock", 1002, 2, {1005, 1006}, 1004, Closing::kCloseButton},
    {"BroadcastAutoTwoLeftWaiting",
     "Broadcast",
     1000,
     1,
     {1005, 1006, 1007},
     1004,
     Closing::kCloseButton,
     1002},
    {"BroadcastManualTwiceEscape",
     "Broadcast",
     1001,
     2,
     {1005, 1006, 1007},
     1004,
     Closing::kEscape,
     1002},
    {"ReadWriteSharedTwice", "ReadWrite", 1000, 2, {1005, 1006, 1007}, 1004, Closing::kCloseButton},
    {"ReadWriteExclusiveEscape", "ReadWrite", 1001, 2, {1005, 1006, 1007}, 1004, Closing::kEscape},
    // The writer still in its half second before it asks for the lock.
    {"ReadWriteBeforeTheWriterAsks", "ReadWrite", 1002, 1, {}, 1004, Closing::kCloseButton},
};

class CloseTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseTest, EndsTheProgramAtOnce) {
    const CloseCase& c = GetParam();
    TestedDemo demo(c.program);
    for (int i = 0; i < c.clicks; ++i) demo.Click(c.startButton);
    if (c.thenButton != 0) demo.Click(c.thenButton);
    if (!c.watched.empty()) {
        Timeline timeline;
        Watch(demo, c.watched, timeline, AnyShown);
    }

    if (c.closing == Closing::kEscape) {
        demo.PressEscape();
    } else {
        demo.Click(c.closeButton);
    }
    DWORD exitCode = STILL_ACTIVE;
    ASSERT_TRUE(demo.WaitForExit(20000, &exitCode)) << c.program << " is still running";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Programs, CloseTest, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
