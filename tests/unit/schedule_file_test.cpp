// A schedule as record.exe reads it (whom it is for, its presses, how it ends) and the moment a
// scheduled run's recording is over, from hand-made logs.
#include "schedule_file.h"

#include <gtest/gtest.h>

#include "log_builder.h"

namespace {

using eventlog::Kind;
using recorder::LogBuilder;
using recorder::ScheduledProgress;
using recorder::ScheduleFile;

// One row of the table: a schedule's text, the program it is read for, and what ReadSchedule
// should make of it. The expected fields after the text matter just for rows whose error is empty.
struct Text {
    const char* name;
    const char* program;
    const char* text;
    std::vector<std::string> presses;
    bool endsFree;
    bool endless;
    const char* error;  // "" when it reads
};

// gtest finds this by argument lookup, so it must stay in the namespace of Text. Without it a
// failing case would print the row as raw bytes.
void PrintTo(const Text& t, std::ostream* out) { *out << t.name; }

// The last line that can be read decides endsFree: "free" then "step W#1" gives false, but "free"
// then the malformed "fly W#1" gives true. A malformed first line fails the read instead, since
// the program's name is needed. Ending free does not make a run endless: Deadlock's CROSSED is,
// Mutex's LOCK is not.
const Text kTexts[] = {
    {"PressesAndSteps",
     "Mutex",
     "# W first, then D\nprogram Mutex\n\npress UNLOCK\nstep W#2 3\n  step D #2 3\n# the end\n",
     {"UNLOCK"},
     false,
     false,
     ""},
    {"FreeAtTheEnd",
     "Deadlock",
     "program Deadlock\r\npress CROSSED\r\nstep W#1\r\nfree\r\n",
     {"CROSSED"},
     true,
     true,
     ""},
    {"FreeInTheMiddleIsNotTheEnd",
     "Mutex",
     "program Mutex\npress LOCK\nfree\nstep W#1\n",
     {"LOCK"},
     false,
     false,
     ""},
    {"AButtonTheProgramLacksIsTheProgramsToTell",
     "Mutex",
     "program Mutex\npress NONE # none here\nstep W#1 # W first\n",
     {"NONE"},
     false,
     false,
     ""},
    {"AMalformedLastLineIsPassedOver",
     "Mutex",
     "program Mutex\npress LOCK\nfree\nfly W#1\n",
     {"LOCK"},
     true,
     false,
     ""},
    {"AMalformedFirstLine",
     "Mutex",
     "programme Mutex\n",
     {},
     false,
     false,
     "a schedule begins with \"program Mutex\"; its line 1 is none: \"programme\" is no choice: "
     "program, press, step, run, timeout or free"},
    {"AnotherProgramsSchedule",
     "Mutex",
     "program Vestrel\npress LOCK\n",
     {},
     false,
     false,
     "the schedule is for Vestrel, not Mutex"},
    {"NoProgramLine",
     "Mutex",
     "press LOCK\n",
     {},
     false,
     false,
     "a schedule begins with \"program Mutex\", not \"press LOCK\""},
    {"Empty",
     "Mutex",
     "# nothing\n\n",
     {},
     false,
     false,
     "the schedule is empty: it begins with \"program Mutex\""},
};

class ScheduleText : public testing::TestWithParam<Text> {};

TEST_P(ScheduleText, ReadsWhomItIsForItsPressesAndHowItEnds) {
    const Text& t = GetParam();
    ScheduleFile file;
    std::string error;
    const bool read = recorder::ReadSchedule(t.text, programs::Named(t.program), &file, &error);
    // Compared before the ASSERT, so that a wrong message is shown even when the result is wrong
    // too. Success and an empty error must go together.
    EXPECT_EQ(error, t.error);
    ASSERT_EQ(read, std::string(t.error).empty());
    if (!read) return;
    EXPECT_EQ(file.program, t.program);
    EXPECT_EQ(file.presses, t.presses);
    EXPECT_EQ(file.endsFree, t.endsFree);
    EXPECT_EQ(file.endless, t.endless);
}

// gtest builds the test's name from the row's, so row names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ScheduleText, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<Text>& info) { return info.param.name; });

TEST(ScheduleFile, TheRecordingIsNamedAfterTheFile) {
    // The folder goes, with either kind of slash, and then the last extension, whatever it is:
    // "runs/a.b.schedule" keeps "a.b".
    EXPECT_EQ(recorder::ScheduleName("crossed-through.schedule"), "crossed-through");
    EXPECT_EQ(recorder::ScheduleName("runs/a.b.schedule"), "a.b");
    EXPECT_EQ(recorder::ScheduleName("Z:\\work\\lock-step.txt"), "lock-step");
    EXPECT_EQ(recorder::ScheduleName("plain"), "plain");
}

constexpr uint32_t kUi = LogBuilder::kUiThread, kW = 7;

// A LOCK pressed by the schedule whose W is stepped once.
LogBuilder& Begun(LogBuilder& log) {
    // Returns the builder so that a test can go on chaining its own records. The hold at 2 ms is
    // answered by the step at 3 ms, so the log ends with W under way.
    return log.Add(1, Kind::kChoice, kUi, 0, 0, "press LOCK")
        .Press(1.1, 1003, "LOCK", {{kW, 1007}})
        .Add(2, Kind::kHeld, kUi, 0, 0)
        .Add(3, Kind::kChoice, kUi, 0, 0, "step W#1")
        .Add(3.1, Kind::kWriterBegin, kW, 0, 'W');
}

TEST(ScheduleFile, ARunIsOverWhenNobodyIsThereToChoose) {
    const ScheduleFile schedule{"Mutex", {"LOCK"}, false, false};
    LogBuilder log;
    Begun(log);
    // The last choice let W go and no hold has followed, so the play goes on however late it is.
    EXPECT_EQ(recorder::ProgressOf(log.Decode(), schedule, 1e6), ScheduledProgress::kPlaying);
    // Every thread held, with lines left, for longer than any step: the play has stopped.
    log.Add(5, Kind::kHeld, kUi, 0, 0);
    // The limit counts from the hold at 5 ms and is inclusive: one millisecond short is still
    // playing, the exact sum is stopped.
    EXPECT_EQ(recorder::ProgressOf(log.Decode(), schedule, 5 + recorder::kStoppedPlayMs - 1),
              ScheduledProgress::kPlaying);
    EXPECT_EQ(recorder::ProgressOf(log.Decode(), schedule, 5 + recorder::kStoppedPlayMs),
              ScheduledProgress::kStopped);
    // The value 1 in place of 0 says that no lines are left, and the run is over at once with no
    // limit to wait out.
    log.Add(4, Kind::kHeld, kUi, 0, 1);
    EXPECT_EQ(recorder::ProgressOf(log.Decode(), schedule, 4), ScheduledProgress::kPlayedOut);
}

TEST(ScheduleFile, AfterFreeTheRunEndsAsAFreeRunDoes) {
    const ScheduleFile schedule{"Mutex", {"LOCK"}, true, false};
    LogBuilder log;
    Begun(log).Add(4, Kind::kChoice, kUi, 0, 0, "free").Letters(5, kW, 2);
    // W has no end logged, and for a schedule that is not endless no length of silence counts as
    // one; its end at 30 ms is what finishes the run.
    EXPECT_EQ(recorder::ProgressOf(log.Decode(), schedule, 1e6), ScheduledProgress::kPlaying);
    log.Add(30, Kind::kWriterEnd, kW);
    EXPECT_EQ(recorder::ProgressOf(log.Decode(), schedule, 30), ScheduledProgress::kFreeRunOver);
    // Writers that may never end are recorded until they get nowhere for a while.
    const ScheduleFile endless{"Deadlock", {"CROSSED"}, true, true};
    // A fresh log is needed, as the first one already holds W's end.
    LogBuilder crossed;
    Begun(crossed).Add(4, Kind::kChoice, kUi, 0, 0, "free").Letters(5, kW, 3);
    const recorder::RunLog run = crossed.Decode();
    // Read back from the decoded log, because Letters chooses the times of its stores. The rest is
    // counted from this last store, and its limit is inclusive as well.
    const double lastStore = run.writers[0].stores.back().ms;
    EXPECT_EQ(recorder::ProgressOf(run, endless, lastStore + recorder::kEndlessFreeRestMs - 1),
              ScheduledProgress::kPlaying);
    EXPECT_EQ(recorder::ProgressOf(run, endless, lastStore + recorder::kEndlessFreeRestMs),
              ScheduledProgress::kFreeRunOver);
}

}  // namespace
