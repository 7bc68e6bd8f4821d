// A person's click on CLOSE ends every program soon, also while about a hundred unguarded writers
// keep its user-interface thread busy with their pane updates. The click is input: the program
// takes it only once no sent message is waiting for that thread, so it must get through between
// the writers' updates. The process then exits with code 0 and without a crash.
#include <gtest/gtest.h>

#include <vector>

#include "clock.h"
#include "demo_watch.h"

namespace {

// How long after the click the program may take to end; the writers' next letter, display and
// pause are a few milliseconds, so this is generous.
constexpr DWORD kEndsWithinMs = 3000;
// How much longer to wait for a program that missed the bound, to say when it did end.
constexpr DWORD kLateEndMs = 20000;

struct CloseCase {
    const char* program;
    int startButton;  // starts two or three writers without a guard, or with a unit each
    int clicks;
    std::vector<int> panes;  // the start button's writers' panes
    int closeButton;
    int thenButton = 0;  // pressed as often after the clicks (0: none), as SIGNAL lets writers go
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.program; }

const CloseCase kCloseCases[] = {
    {"Mutex", 1002, 50, {1007, 1006}, 1001},                  // UNLOCK: 100 writers
    {"Vestrel", 1005, 50, {1000, 1002}, 1001},                // UNLOCK: 100 writers
    {"Semaphore", 1004, 33, {1007, 1006, 1005}, 1000},        // THREE: 99 writers
    {"Event", 1002, 50, {1005, 1004}, 1000},                  // START: 100 writers, 50 waiting
    {"Deadlock", 1002, 50, {1005, 1006}, 1004},               // BACKOFF: 100 writers, backing off
    {"Broadcast", 1001, 33, {1005, 1006, 1007}, 1004, 1002},  // MANUAL, SIGNAL: 99 writers
    {"ReadWrite", 1002, 33, {1005, 1006, 1007}, 1004},  // NONE: 66 readers, 33 writers in turn
};

class CloseAsPerson : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseAsPerson, EndsTheProgramSoon) {
    const CloseCase& c = GetParam();
    TestedDemo demo(c.program);
    ASSERT_TRUE(demo.Ok());
    for (int i = 0; i < c.clicks; ++i) demo.Click(c.startButton);
    for (int i = 0; c.thenButton != 0 && i < c.clicks; ++i) demo.Click(c.thenButton);
    Timeline timeline;
    ASSERT_TRUE(Watch(demo, c.panes, timeline, AnyShown));

    double pressed = NowMs();
    ASSERT_TRUE(demo.ClickAsPerson(c.closeButton)) << demo.Error();
    DWORD exitCode = STILL_ACTIVE;
    bool endedSoon = demo.WaitForExit(kEndsWithinMs, &exitCode);
    bool ended = endedSoon || demo.WaitForExit(kLateEndMs, &exitCode);
    int endedAfterMs = int(NowMs() - pressed);
    RecordProperty("ended_after_ms", endedAfterMs);
    ASSERT_TRUE(ended) << c.program << " was still running " << endedAfterMs
                       << " ms after the click on CLOSE";
    EXPECT_TRUE(endedSoon) << c.program << " ended " << endedAfterMs
                           << " ms after the click on CLOSE, not within " << kEndsWithinMs << " ms";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(HundredWriters, CloseAsPerson, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.program);
                         });

}  // namespace
