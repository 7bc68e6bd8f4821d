// The decoding of a scheduled run's log (step mode): the learner's choices, with the thread or
// press each let go; the moments every thread was held; the faults; and the run told until its
// schedule was played out, the threads then still ready or blocked being left waiting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "log_builder.h"

namespace {

using eventlog::Kind;
using recorder::LogBuilder;
using recorder::RunLog;

constexpr uint32_t kUi = LogBuilder::kUiThread;
constexpr uint32_t kW = 7, kD = 8;
constexpr uint64_t kMutex = 0x4000;

struct Choice {
    std::string line;
    char letter;      // 0: names no thread
    int pressNumber;  // 0: names no thread
    int press;        // the press a "press" choice made, -1 for none
};

struct Case {
    const char* name;
    std::function<void(LogBuilder&)> build;
    std::vector<Choice> choices;
    std::vector<std::pair<double, bool>> helds;  // when, played out
    std::vector<std::string> faults;
    double playedOutMs;
    std::vector<bool> leftWaiting;  // per writer, in start order
    std::vector<double> writerEndMs;
    size_t presses;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// LOCK as the schedule's press: W and D start; W is stepped through its wait for the mutex.
void LockPressed(LogBuilder& log) {
    log.Add(0, Kind::kOpen, kUi, 42, 0, "Mutex.exe")
        .Add(1, Kind::kChoice, kUi, 0, 0, "press LOCK")
        .Press(1.1, 1003, "LOCK", {{kW, 1007}, {kD, 1006}})
        .Add(2, Kind::kHeld, kUi, 0, 0)
        .Add(3, Kind::kChoice, kUi, 0, 0, "step W#1")
        .Add(3.1, Kind::kWriterBegin, kW, 0, 'W')
        .Add(4, Kind::kChoice, kUi, 0, 0, "step W #1 2")
        .Add(4.1, Kind::kWaitBegin, kW, kMutex, 0, "the mutex")
        .Add(4.2, Kind::kWaitEnd, kW);
}

const Case kCases[] = {
    {"ChoicesNameTheirThreadsAndPresses",
     [](LogBuilder& log) {
         LockPressed(log);
         log.Add(5, Kind::kChoice, kUi, 0, 0, "run D#1")
             .Add(6, Kind::kChoice, kUi, 0, 0, "timeout D#12")
             .Add(7, Kind::kChoice, kUi, 0, 0, "step #1")  // as the program logs what it took
             .Add(8, Kind::kChoice, kUi, 0, 0, "free");
     },
     {{"press LOCK", 0, 0, 0},
      {"step W#1", 'W', 1, -1},
      {"step W #1 2", 'W', 1, -1},
      {"run D#1", 'D', 1, -1},
      {"timeout D#12", 'D', 12, -1},
      {"step #1", 0, 0, -1},
      {"free", 0, 0, -1}},
     {{2, false}},
     {},
     -1,
     {false, false},
     {-1, -1},
     1},
    {"APlayedOutScheduleEndsTheRunAndLeavesTheRestWaiting",
     [](LogBuilder& log) {
         LockPressed(log);
         // W runs to its end; D tries the mutex, which W held, and is blocked.
         log.Add(5, Kind::kChoice, kUi, 0, 0, "step D#1 2")
             .Add(5.1, Kind::kWriterBegin, kD, 0, 'D')
             .Add(5.2, Kind::kWaitBegin, kD, kMutex, 0, "the mutex")
             .Add(6, Kind::kChoice, kUi, 0, 0, "run W#1")
             .Letters(6.1, kW, 3, 1)
             .Add(9.5, Kind::kRelease, kW, kMutex, 0, "the mutex")
             .Add(9.6, Kind::kWriterEnd, kW)
             .Add(10, Kind::kHeld, kUi, 0, 1)
             // The close stops D: none of that is the learner's run.
             .Add(19.9, Kind::kChoice, kUi, 0, 0, "press CLOSE")
             .Press(20, 1001, "CLOSE")
             .Add(20.05, Kind::kClose, kUi, 0, 0)
             .Add(20.2, Kind::kWaitEnd, kD, 0, 0)
             .Add(20.3, Kind::kStore, kD, 0, 0)
             .Add(20.4, Kind::kRelease, kD, kMutex, 0, "the mutex")
             .Add(20.5, Kind::kWriterEnd, kD)
             .Add(20.6, Kind::kHeld, kUi, 0, 1)
             .Add(21, Kind::kClose, kUi, 0, 1);
     },
     {{"press LOCK", 0, 0, 0},
      {"step W#1", 'W', 1, -1},
      {"step W #1 2", 'W', 1, -1},
      {"step D#1 2", 'D', 1, -1},
      {"run W#1", 'W', 1, -1}},
     {{2, false}, {10, true}},
     {},
     10,
     {false, true},
     {9.6, -1},
     2},
    {"AScheduleEndingFreeGoesOnAsAFreeRun",
     [](LogBuilder& log) {
         LockPressed(log);
         log.Add(5, Kind::kChoice, kUi, 0, 0, "free")
             .Add(5.1, Kind::kWriterBegin, kD, 0, 'D')
             .Add(5.2, Kind::kWaitBegin, kD, kMutex, 0, "the mutex")
             .Add(6, Kind::kRelease, kW, kMutex, 0, "the mutex")
             .Add(6.1, Kind::kWriterEnd, kW)
             .Add(6.2, Kind::kWaitEnd, kD)
             .Add(7, Kind::kWriterEnd, kD);
     },
     {{"press LOCK", 0, 0, 0},
      {"step W#1", 'W', 1, -1},
      {"step W #1 2", 'W', 1, -1},
      {"free", 0, 0, -1}},
     {{2, false}},
     {},
     -1,
     {false, false},
     {6.1, 7},
     1},
    {"FaultsKeepTheirWords",
     [](LogBuilder& log) {
         LockPressed(log);
         log.Add(5, Kind::kFault, kW, 0, 0,
                 "the mutex: the account has it free, the real one refused");
     },
     {{"press LOCK", 0, 0, 0}, {"step W#1", 'W', 1, -1}, {"step W #1 2", 'W', 1, -1}},
     {{2, false}},
     {"the mutex: the account has it free, the real one refused"},
     -1,
     {false, false},
     {-1, -1},
     1},
};

class ScheduledLog : public testing::TestWithParam<Case> {};

TEST_P(ScheduledLog, DecodesAsTheLearnerScheduledIt) {
    const Case& c = GetParam();
    LogBuilder log;
    c.build(log);
    RunLog run = log.Decode();
    ASSERT_TRUE(run.Ok()) << run.error;
    EXPECT_TRUE(run.Scheduled());
    ASSERT_EQ(run.choices.size(), c.choices.size());
    for (size_t i = 0; i < c.choices.size(); ++i) {
        const recorder::LoggedChoice& got = run.choices[i];
        EXPECT_EQ(got.line, c.choices[i].line);
        EXPECT_EQ(got.letter, c.choices[i].letter) << got.line;
        EXPECT_EQ(got.pressNumber, c.choices[i].pressNumber) << got.line;
        EXPECT_EQ(got.press, c.choices[i].press) << got.line;
    }
    // A press's choice comes just before the press it made.
    EXPECT_DOUBLE_EQ(run.choices[0].ms, 1);
    ASSERT_EQ(run.helds.size(), c.helds.size());
    for (size_t i = 0; i < c.helds.size(); ++i) {
        EXPECT_DOUBLE_EQ(run.helds[i].ms, c.helds[i].first);
        EXPECT_EQ(run.helds[i].playedOut, c.helds[i].second);
    }
    ASSERT_EQ(run.faults.size(), c.faults.size());
    for (size_t i = 0; i < c.faults.size(); ++i) EXPECT_EQ(run.faults[i].what, c.faults[i]);
    EXPECT_DOUBLE_EQ(run.playedOutMs, c.playedOutMs);
    ASSERT_EQ(run.writers.size(), c.leftWaiting.size());
    for (size_t i = 0; i < c.leftWaiting.size(); ++i) {
        EXPECT_EQ(run.writers[i].leftWaiting, c.leftWaiting[i]) << "writer " << i;
        EXPECT_DOUBLE_EQ(run.writers[i].endMs, c.writerEndMs[i]) << "writer " << i;
    }
    EXPECT_EQ(run.presses.size(), c.presses);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScheduledLog, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ScheduledLog, WhatTheThreadsDidAfterThePlayOutIsNotTold) {
    LogBuilder log;
    kCases[1].build(log);
    RunLog run = log.Decode();
    const recorder::LoggedWriter& d = run.writers[1];
    ASSERT_EQ(d.waits.size(), 1u);
    EXPECT_EQ(d.waits[0].endMs, -1);  // still blocked when the learner left
    EXPECT_TRUE(d.stores.empty());
    EXPECT_EQ(run.releases.size(), 1u);  // W's only
    EXPECT_DOUBLE_EQ(run.closeMs, 20.05);
    EXPECT_DOUBLE_EQ(run.closedMs, 21);
    EXPECT_FALSE(run.WritersEnded());
}

TEST(ScheduledLog, AFreeRunIsNotScheduled) {
    LogBuilder log;
    log.Press(1, 1003, "LOCK", {{kW, 1007}}).Add(2, Kind::kWriterBegin, kW, 0, 'W');
    RunLog run = log.Decode();
    EXPECT_FALSE(run.Scheduled());
    EXPECT_EQ(run.playedOutMs, -1);
    EXPECT_FALSE(run.writers[0].leftWaiting);
}

}  // namespace
