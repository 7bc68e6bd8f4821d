// The schedule format: a table of lines, good and bad, and a file's lines with their numbers.
#include "step/schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stepping::Choice;
using Kind = stepping::Choice::Kind;

// The defaults describe a one-step choice, so a good row stops at the last field that differs from
// them. A bad row fills every field to reach why, the last one. The fields from kind to steps are
// compared for good rows that hold a choice; in a bad row they are fillers.
struct LineCase {
    const char* line;
    bool ok;
    bool isChoice;
    Kind kind = Kind::kStep;
    std::string word = "";
    char letter = 0;
    int press = 0;
    int steps = 1;
    // The reason is searched for this text, so a bad row left with the empty default would match
    // whatever reason came back.
    const char* why = "";  // a bad line's reason, in part
};

// GoogleTest finds this through the argument's type, so it has to stay in LineCase's namespace;
// failures then quote the line instead of dumping the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

// The rows pin where '#' is part of a press number and where it starts a comment: "step W #1" is
// press 1, while "step W#1 # one step" ends before the second '#'. 99999999999 is past a 32-bit
// int's 2147483647 and has to be refused, not wrapped; as a press number it gets the reason for a
// malformed name, whereas 0 gets its own.
const LineCase kLines[] = {
    {"program Mutex", true, true, Kind::kProgram, "Mutex"},
    {"press LOCK", true, true, Kind::kPress, "LOCK"},
    {"  press   LOCK  ", true, true, Kind::kPress, "LOCK"},
    {"press LOCK # the first press", true, true, Kind::kPress, "LOCK"},
    {"step W#1", true, true, Kind::kStep, "", 'W', 1},
    {"step W #1", true, true, Kind::kStep, "", 'W', 1},
    {"step D#12 37", true, true, Kind::kStep, "", 'D', 12, 37},
    {"step D #12 37", true, true, Kind::kStep, "", 'D', 12, 37},
    {"step W#1 # one step", true, true, Kind::kStep, "", 'W', 1},
    {"\tstep X#3\t", true, true, Kind::kStep, "", 'X', 3},
    {"run W#1", true, true, Kind::kRun, "", 'W', 1},
    {"run R #2", true, true, Kind::kRun, "", 'R', 2},
    {"timeout D#1", true, true, Kind::kTimeOut, "", 'D', 1},
    {"free", true, true, Kind::kFree},
    {"", true, false},
    {"   ", true, false},
    {"# a comment", true, false},
    {"  #step W#1", true, false},
    {"step", false, false, Kind::kStep, "", 0, 0, 1, "such as W#1"},
    {"step W", false, false, Kind::kStep, "", 0, 0, 1, "such as W#1"},
    {"step w#1", false, false, Kind::kStep, "", 0, 0, 1, "such as W#1"},
    {"step W1", false, false, Kind::kStep, "", 0, 0, 1, "such as W#1"},
    {"step W#", false, false, Kind::kStep, "", 0, 0, 1, "such as W#1"},
    {"step W#1x", false, false, Kind::kStep, "", 0, 0, 1, "such as W#1"},
    {"step W#0", false, false, Kind::kStep, "", 0, 0, 1, "counted from 1"},
    {"step W#99999999999", false, false, Kind::kStep, "", 0, 0, 1, "such as W#1"},
    {"step W#1 0", false, false, Kind::kStep, "", 0, 0, 1, "a whole number from 1"},
    {"step W#1 -3", false, false, Kind::kStep, "", 0, 0, 1, "a whole number from 1"},
    {"step W#1 3x", false, false, Kind::kStep, "", 0, 0, 1, "a whole number from 1"},
    {"step W#1 99999999999", false, false, Kind::kStep, "", 0, 0, 1, "a whole number from 1"},
    {"step W#1 3 4", false, false, Kind::kStep, "", 0, 0, 1, "\"4\" is one word too many"},
    {"run W#1 3", false, false, Kind::kStep, "", 0, 0, 1, "\"3\" is one word too many"},
    {"timeout D#1 2", false, false, Kind::kStep, "", 0, 0, 1, "one word too many"},
    {"free W#1", false, false, Kind::kStep, "", 0, 0, 1, "\"W#1\" is one word too many"},
    {"press", false, false, Kind::kStep, "", 0, 0, 1, "needs a button's caption"},
    {"press # nothing", false, false, Kind::kStep, "", 0, 0, 1, "needs a button's caption"},
    {"program", false, false, Kind::kStep, "", 0, 0, 1, "needs a name"},
    {"jump W#1", false, false, Kind::kStep, "", 0, 0, 1, "\"jump\" is no choice"},
    {"Step W#1", false, false, Kind::kStep, "", 0, 0, 1, "\"Step\" is no choice"},
};

class ScheduleLine : public testing::TestWithParam<LineCase> {};

TEST_P(ScheduleLine, ReadsAsItsChoiceOrSaysWhyNot) {
    const LineCase& c = GetParam();
    Choice choice;
    // Starts as true so that a blank, comment or bad line passes only if ParseLine itself sets it
    // to false.
    bool isChoice = true;
    std::string why;
    ASSERT_EQ(stepping::ParseLine(c.line, &choice, &isChoice, &why), c.ok) << why;
    EXPECT_EQ(isChoice, c.isChoice);
    if (!c.ok) {
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        return;
    }
    if (!c.isChoice) return;
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.word, c.word);
    EXPECT_EQ(choice.letter, c.letter);
    EXPECT_EQ(choice.press, c.press);
    EXPECT_EQ(choice.steps, c.steps);

    // Its line, as a saved schedule writes it, reads as the same choice.
    Choice again;
    ASSERT_TRUE(stepping::ParseLine(choice.Line(), &again, &isChoice, &why)) << choice.Line();
    // The two written forms are compared with each other, not with the row, because the spelling
    // may differ: "step W #1" is written back as "step W#1".
    EXPECT_EQ(again.Line(), choice.Line());
    EXPECT_EQ(again.kind, choice.kind);
    EXPECT_EQ(again.steps, choice.steps);
}

// The prefix makes this suite "Lines/ScheduleLine", which keeps it apart from the plain TEST below
// under the name ScheduleLine; GoogleTest refuses one suite with two fixture classes.
INSTANTIATE_TEST_SUITE_P(Lines, ScheduleLine, testing::ValuesIn(kLines));

TEST(ScheduleLine, IsWrittenInItsShortestForm) {
    Choice step;
    step.letter = 'W';
    step.press = 1;
    EXPECT_EQ(step.Line(), "step W#1");
    step.steps = 37;
    EXPECT_EQ(step.Line(), "step W#1 37");
    // steps is still 37 here: a timeout has to drop the count, since ParseLine refuses one after
    // it, as in "timeout D#1 2".
    step.kind = Kind::kTimeOut;
    EXPECT_EQ(step.Line(), "timeout W#1");
}

TEST(ScheduleFile, KeepsTheLinesThatSaySomethingWithTheirNumbers) {
    std::vector<stepping::Entry> entries = stepping::ParseSchedule(
        "program Mutex\r\n"
        "# W first\r\n"
        "\r\n"
        "press LOCK\r\n"
        "step W #1 3\n"
        "step W#1 three\n"
        "free");
    // Seven lines go in; the comment and the blank line leave no entry, the bad line does. A
    // mismatch stops the test, as the indexes below need five entries.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].line, 1);
    EXPECT_EQ(entries[0].choice.kind, Kind::kProgram);
    EXPECT_EQ(entries[0].choice.word, "Mutex");  // no carriage return left
    EXPECT_EQ(entries[1].line, 4);
    EXPECT_EQ(entries[1].choice.word, "LOCK");
    EXPECT_EQ(entries[2].line, 5);
    EXPECT_EQ(entries[2].choice.steps, 3);
    EXPECT_EQ(entries[3].line, 6);
    EXPECT_FALSE(entries[3].ok);
    EXPECT_NE(entries[3].why.find("a whole number from 1"), std::string::npos);
    EXPECT_EQ(entries[4].line, 7);  // a bad line ends nothing: the lines after it are read
    EXPECT_EQ(entries[4].choice.kind, Kind::kFree);
    for (int i : {0, 1, 2, 4}) EXPECT_TRUE(entries[i].ok) << entries[i].why;
}

TEST(ScheduleFile, EndsWithItsLastLineWithoutANewline) {
    std::vector<stepping::Entry> entries = stepping::ParseSchedule("program Mutex\nfree");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].line, 2);
    EXPECT_EQ(entries[1].choice.kind, Kind::kFree);
}

}  // namespace
