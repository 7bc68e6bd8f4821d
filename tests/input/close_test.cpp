// A person's click on CLOSE ends every program soon, also while about a hundred unguarded writers
// keep its user-interface thread busy with their pane updates. The click is input: the program
// takes it only once no sent message is waiting for that thread, so it must get through between
// the writers' updates. The process then exits with code 0 and without a crash.
#include <gtest/gtest.h>

#include <vector>

#include "clock.h"
#include "demo_watch.h"
#include "program_facts.h"
#include "table_coverage.h"

namespace {

// How long after the click the program may take to end; the writers' next letter, display and
// pause are a few milliseconds, so this is generous.
constexpr DWORD kEndsWithinMs = 3000;
// How much longer to wait for a program that missed the bound, to say when it did end.
constexpr DWORD kLateEndMs = 20000;

struct CloseCase {
    const char* program;
    const char* startButton;  // starts two or three writers without a guard, or with a unit each
    int clicks;
    std::vector<int> panes;  // the start button's writers' panes (0: the top one)
    // Pressed as often after the clicks, as SIGNAL lets writers go; null: none.
    const char* thenButton = nullptr;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.program; }

const CloseCase kCloseCases[] = {
    {"Mutex", "UNLOCK", 50, {0, 1}},                   // 100 writers
    {"Vestrel", "UNLOCK", 50, {0, 1}},                 // 100 writers
    {"Semaphore", "THREE", 33, {0, 1, 2}},             // 99 writers
    {"Event", "START", 50, {0, 1}},                    // 100 writers, 50 waiting
    {"Deadlock", "BACKOFF", 50, {0, 1}},               // 100 writers, backing off
    {"Broadcast", "MANUAL", 33, {0, 1, 2}, "SIGNAL"},  // 99 writers
    {"ReadWrite", "NONE", 33, {0, 1, 2}},              // 66 readers, 33 writers in turn
    {"Append", "LOCKED", 50, {0, 1}},                  // 100 writers, one letter each in turn
    {"Abandon", "RELEASE", 50, {0, 1}},                // 100 writers, a mutex per pair: 50 at once
    {"Queue", "IF", 33, {1, 2}},                       // 33 producers, 66 consumers
};

class CloseAsPerson : public testing::TestWithParam<CloseCase> {};

// Runs alone too (RUN_SERIAL), as every test here, though it shows no window.
TEST(CloseAsPersonCases, CoverEveryProgram) {
    ExpectEveryProgramCovered(
        kCloseCases, [](const CloseCase& c) { return c.program; }, "kCloseCases");
}

TEST_P(CloseAsPerson, EndsTheProgramSoon) {
    const CloseCase& c = GetParam();
    const programs::Program& program = programs::Named(c.program);
    TestedDemo demo(c.program);
    ASSERT_TRUE(demo.Ok());
    for (int i = 0; i < c.clicks; ++i) demo.Click(program.Control(c.startButton));
    for (int i = 0; c.thenButton != nullptr && i < c.clicks; ++i) {
        demo.Click(program.Control(c.thenButton));
    }
    std::vector<int> panes;
    for (int pane : c.panes) panes.push_back(program.PaneIds().at(pane));
    Timeline timeline;
    ASSERT_TRUE(Watch(demo, panes, timeline, AnyShown));

    double pressed = NowMs();
    ASSERT_TRUE(demo.ClickAsPerson(program.Control("CLOSE"))) << demo.Error();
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
