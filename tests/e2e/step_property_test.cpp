// What a lock rules out holds in every order a learner can choose, the likeliest tries to break it
// among them (stepping a writer while another holds the lock, a second press, running freely
// afterwards): no LOCK writer stores a letter between another LOCK writer's first letter and its
// release, and a reader under the lock never shows both '.' and 'X'. Checked on every reading of
// the panes while the schedule plays, and the panes' end shows that the schedule did what it
// tried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pane_text.h"
#include "program_facts.h"
#include "stepped_demo.h"

namespace {

using stepped::SteppedDemo;

struct PropertyCase {
    const char* label;
    const char* program;
    std::string schedule;
    std::vector<std::string> panes;  // at the end
    int refusedLine = 0;             // the line that the scheduler cannot take; 0: none
    bool free = false;               // ends running freely: the end is when the panes get there
};

void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.label; }

const std::string kIs = Repeat('I', kCells);

const PropertyCase kCases[] = {
    {"MutexDStepsWhileWHolds",
     "Mutex",
     "press LOCK\nstep W#1 2\nstep W#1 3\nstep D#1\nstep D#1\nstep W#1 3\nstep D#1\n",
     {"WWWWWW", ""},
     8},
    {"MutexASecondPressWhileWHolds",
     "Mutex",
     "press LOCK\nstep W#1 2\nstep W#1 3\npress LOCK\nstep W#2\nstep W#2\nstep D#2\nstep D#2\n"
     "step D#1\nstep D#1\nstep W#1 4\n",
     {"WWWWWWW", ""}},
    {"MutexDFirstThenWTries",
     "Mutex",
     "press LOCK\nstep D#1 2\nstep D#1 4\nstep W#1\nstep W#1\nstep D#1 2\n",
     {"", "DDDDDD"}},
    {"MutexRunsFreelyAfterDTried",
     "Mutex",
     "press LOCK\nstep W#1 2\nstep W#1 3\nstep D#1\nstep D#1\nfree\n",
     {Repeat('W', kCells), Repeat('D', kCells)},
     0,
     true},
    {"VestrelDStepsWhileWHolds",
     "Vestrel",
     "press LOCK\nstep W#1 2\nstep W#1 3\nstep D#1\nstep D#1\nstep W#1 3\nstep D#1\n",
     {"WWWWWW" + kIs.substr(6), ""},
     8},
    {"VestrelASecondPressWhileDHolds",
     "Vestrel",
     "press LOCK\nstep D#1 2\nstep D#1 3\npress LOCK\nstep W#2\nstep W#2\nstep D#2\nstep D#2\n"
     "step W#1\nstep W#1\nstep D#1 4\n",
     {"", "DDDDDDD" + kIs.substr(7)}},
    {"ReadWriteSharedXStepsWhileReadersHold",
     "ReadWrite",
     "press SHARED\nstep R#1 2\nstep R#1 3\nstep X#1 2\nstep X#1\nstep S#1 2\nstep S#1 4\n"
     "step R#1 2\nstep X#1\n",
     {".....", "....", ""},
     10},
    // X first: it writes its whole pass while both readers wait, then they read its letters.
    {"ReadWriteSharedReadersAfterX",
     "ReadWrite",
     "press SHARED\nstep X#1 3\nrun X#1\nstep R#1\nstep R#1\nstep S#1\nstep S#1\nstep X#1\n"
     "step R#1 6\nstep S#1 6\n",
     {"XXXXX", "XXXXX", Repeat('X', kCells)}},
    {"ReadWriteExclusiveReadersTryWhileXHolds",
     "ReadWrite",
     "press EXCLUSIVE\nstep X#1 3\nstep X#1 5\nstep R#1\nstep R#1\nstep S#1\nstep S#1\n"
     "step X#1 3\nstep R#1\n",
     {"", "", "XXXXXXXX" + Repeat('.', kCells - 8)},
     10},
};

// Whether a LOCK writer's pane shows only what a pass under the lock can: empty, or its own
// letters from cell 0, then what the buffer held before (one other letter, or the background).
bool LockKept(const Snapshot& now, const programs::Program& program, std::string* why) {
    for (size_t pane = 0; pane < now.size(); ++pane) {
        std::string written = Written(now[pane], program.background);
        char letter = program.panes[pane].letter;
        if (!written.empty() && (written[0] != letter || Runs(written) > 2)) {
            *why = std::string(1, letter) +
                   "'s pane shows another writer's letters inside its "
                   "own: \"" +
                   now[pane] + "\"";
            return false;
        }
    }
    return true;
}

// Whether no reader's pane shows both a cell before the writer and one after it.
bool ReadWhole(const Snapshot& now, const programs::Program& program, std::string* why) {
    for (size_t pane = 0; pane < now.size(); ++pane) {
        if (program.panes[pane].letter == 'X') continue;
        if (Contains(now[pane], '.') && Contains(now[pane], 'X')) {
            *why = "a reader shows a torn read: \"" + now[pane] + "\"";
            return false;
        }
    }
    return true;
}

class StepProperty : public testing::TestWithParam<PropertyCase> {};

TEST_P(StepProperty, HoldsOnEveryReading) {
    const PropertyCase& c = GetParam();
    const programs::Program& program = programs::Named(c.program);
    SteppedDemo demo(c.program, c.schedule);
    ASSERT_TRUE(demo.Ok());
    auto holds = program.name == "ReadWrite" ? &ReadWhole : &LockKept;
    int readings = 0;
    std::string broken;
    auto check = [&](const Snapshot& now) {
        ++readings;
        if (broken.empty()) holds(now, program, &broken);
    };
    if (c.free) {
        ASSERT_TRUE(demo.WaitUntil(check, [&](const Snapshot& now) { return now == c.panes; }));
        EXPECT_EQ(demo.Status().rfind("The run goes freely", 0), 0u) << demo.Status();
    } else {
        ASSERT_TRUE(demo.WaitUntilPlayed(check));
        EXPECT_EQ(demo.Panes(), c.panes) << "the panes show:" << Describe(demo.Panes());
    }
    EXPECT_TRUE(broken.empty()) << broken;
    EXPECT_GT(readings, 0);
    std::string news = demo.News();
    if (c.refusedLine > 0) {
        std::string refused = "Line " + std::to_string(c.refusedLine) + " cannot be taken: ";
        EXPECT_EQ(news.rfind(refused, 0), 0u) << news;
        EXPECT_NE(news.find(" is blocked: waits for "), std::string::npos) << news;
    } else {
        EXPECT_EQ(news.find("cannot be taken"), std::string::npos) << news;
    }
}

INSTANTIATE_TEST_SUITE_P(Schedules, StepProperty, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PropertyCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
