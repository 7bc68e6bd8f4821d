// The trace, the chart's data and the samples' cross-check, built from hand-made logs: presses
// that overlap, a pass behind a pass of the same letter, hand-overs by several releases, a wait
// that timed out and one that never ended, a scheduled run whose threads were left waiting, and a
// run with no writers. The trace is checked against its rules by tests/trace/trace_rules.py, whose
// story of it the cases compare.
#include <algorithm>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "chart_data.h"
#include "log_builder.h"
#include "sample_check.h"
#include "trace.h"

namespace {

using eventlog::Kind;
using recorder::LogBuilder;
using recorder::Recording;

constexpr int kTop = 1007, kMiddle = 1008, kBottom = 1006;

// The trace's story as trace_rules.py tells it; fails the test when a rule does not hold.
std::string TraceStory(const std::string& json) {
    // One file per test: CTest may run the tests of this suite at once.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) c = c == '/' ? '_' : c;
    const std::string path = testing::TempDir() + name + ".trace.json";
    std::ofstream(path) << json;
    const std::string command = "python3 " TRACE_RULES " " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    for (char buffer[512]; fgets(buffer, sizeof buffer, pipe) != nullptr;) out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << out;
    return out;
}

std::string ChartFile(const Recording& recording, const std::string& name) {
    for (const auto& [file, content] : recorder::ChartFiles(recording)) {
        if (file == name) return content;
    }
    return "no " + name;
}

Recording Of(const char* program, std::vector<int> panes, LogBuilder& log) {
    Recording recording;
    recording.program = program;
    recording.paneControls = std::move(panes);
    recording.log = log.Decode();
    return recording;
}

// A guarded pass: the wait from the thread's start, the letters, the release.
void GuardedPass(LogBuilder& log, uint32_t thread, char letter, double beginMs, double holdsMs,
                 uint64_t guard, const char* what) {
    log.Add(beginMs, Kind::kWriterBegin, thread, 0, letter)
        .Add(beginMs + 0.1, Kind::kWaitBegin, thread, guard, 0, what)
        .Add(holdsMs, Kind::kWaitEnd, thread)
        .Letters(holdsMs + 0.5, thread)
        .Add(holdsMs + 2561, Kind::kRelease, thread, guard, 0, what)
        .Add(holdsMs + 2561.2, Kind::kWriterEnd, thread);
}

void FreePass(LogBuilder& log, uint32_t thread, char letter, double beginMs) {
    log.Add(beginMs, Kind::kWriterBegin, thread, 0, letter)
        .Letters(beginMs + 0.5, thread)
        .Add(beginMs + 2561, Kind::kWriterEnd, thread);
}

struct Case {
    const char* name;
    std::function<Recording()> run;
    std::vector<std::string> story;  // lines the trace's story has, in this order
    std::string waiting;             // waiting.dat without its comment
    std::string extent;              // the run's end in seconds
};

std::vector<Case> Cases() {
    return {
        {"LockThenUnlockWhileTheFirstPassRuns",
         [] {
             // LOCK at 0: W holds the mutex, D waits for it until W's release. UNLOCK at 1 s:
             // its W and D wait for nothing, and its D writes while LOCK's D still waits.
             LogBuilder log;
             log.Press(0, 1003, "LOCK", {{11, kTop}, {12, kBottom}});
             GuardedPass(log, 11, 'W', 1, 2, 0xA0, "the mutex");
             log.Add(1.5, Kind::kWriterBegin, 12, 0, 'D')
                 .Add(1.6, Kind::kWaitBegin, 12, 0xA0, 0, "the mutex")
                 .Add(2563.5, Kind::kWaitEnd, 12)
                 .Letters(2564, 12)
                 .Add(5124.5, Kind::kRelease, 12, 0xA0, 0, "the mutex")
                 .Add(5125, Kind::kWriterEnd, 12);
             log.Press(1000, 1002, "UNLOCK", {{21, kTop}, {22, kBottom}});
             FreePass(log, 21, 'W', 1001);
             FreePass(log, 22, 'D', 1001.5);
             log.Add(5300, Kind::kClose, LogBuilder::kUiThread, 0, 0);
             return Of("Mutex", {kTop, kBottom}, log);
         },
         {"user interface: LOCK@0.0; UNLOCK@1000.0; close@5300.0",
          "W, LOCK #1, top pane: waiting 0.1-2.0; writing 2.5-2552.6; release 2563.0-2563.0",
          "W, UNLOCK #2, top pane: writing 1001.5-3551.6",
          "D, LOCK #1, bottom pane: waiting 0.1-2563.5; writing 2564.0-5114.1",
          "D, UNLOCK #2, bottom pane: writing 1002.0-3552.1",
          "hand-over: W, LOCK #1, top pane -> D, LOCK #1, bottom pane writing"},
         "0 0.0001 0.0020 0\n2 0.0001 2.5635 0\n",
         "5.1250"},
        {"TwoPressesOfTwoUnitsEachWithItsOwnSemaphore",
         [] {
             // TWO at 0 and at 0.3 s, each with a semaphore of its own: each press's H gets the
             // unit its own O gives back, though the other press's writers of its letters are
             // writing then too.
             LogBuilder log;
             for (int press = 0; press < 2; ++press) {
                 const double at = press * 300;
                 const uint32_t o = 31 + 10 * press, t = o + 1, h = o + 2;
                 const uint64_t semaphore = 0xB0 + press;
                 const char* what = "a unit of this press's semaphore";
                 log.Press(at, 1001, "TWO", {{o, kTop}, {t, kMiddle}, {h, kBottom}});
                 GuardedPass(log, o, 'O', at + 1, at + 1.2, semaphore, what);
                 GuardedPass(log, t, 'T', at + 1.5, at + 1.7, semaphore, what);
                 GuardedPass(log, h, 'H', at + 2, at + 2562.3, semaphore, what);
             }
             return Of("Semaphore", {kTop, kMiddle, kBottom}, log);
         },
         {"user interface: TWO@0.0; TWO@300.0", "O, TWO #1, top pane: waiting 0.1-1.2",
          "O, TWO #2, top pane: waiting 300.1-301.2", "H, TWO #1, bottom pane: waiting 0.1-2562.3",
          "H, TWO #2, bottom pane: waiting 300.1-2862.3",
          "hand-over: O, TWO #1, top pane -> H, TWO #1, bottom pane writing",
          "hand-over: O, TWO #2, top pane -> H, TWO #2, bottom pane writing"},
         "0 0.0001 0.0012 0\n1 0.3001 0.3012 0\n2 0.0001 0.0017 0\n3 0.3001 0.3017 0\n"
         "4 0.0001 2.5623 0\n5 0.3001 2.8623 0\n",
         "5.4235"},
        {"StartHandsOverFromBothEventsToH",
         [] {
             LogBuilder log;
             log.Press(0, 1001, "START", {{51, kTop}, {52, kMiddle}, {53, kBottom}});
             for (uint32_t thread : {51u, 52u}) {
                 char letter = thread == 51 ? 'O' : 'T';
                 FreePass(log, thread, letter, 1 + (thread - 51) * 0.5);
                 log.Add(2560 + thread - 51, Kind::kRelease, thread, 0xE0 + thread - 51, 0,
                         "this press's event");
             }
             log.Add(2, Kind::kWriterBegin, 53, 0, 'H')
                 .Add(2.1, Kind::kWaitBegin, 53, 0xE0, 0,
                      "the events that this press's O and T set when done")
                 .Add(2.2, Kind::kWaitAlso, 53, 0xE1)
                 .Add(2562, Kind::kWaitEnd, 53)
                 .Letters(2563, 53)
                 .Add(5114, Kind::kWriterEnd, 53);
             return Of("Event", {kTop, kMiddle, kBottom}, log);
         },
         {"H, START #1, bottom pane: waiting 0.1-2562.0; writing 2563.0-5113.1",
          "hand-over: O, START #1, top pane -> H, START #1, bottom pane writing",
          "hand-over: T, START #1, middle pane -> H, START #1, bottom pane writing"},
         "2 0.0001 2.5620 0\n",
         "5.1140"},
        {"ATimedOutWaitARetryAndAWaitThatNeverEnds",
         [] {
             // A writer whose first wait times out, whose retry gets the object, and whose next
             // wait, during its letters, never ends: it runs to the close.
             LogBuilder log;
             log.Press(0, 1004, "CROSSED", {{61, kTop}});
             log.Add(1, Kind::kWriterBegin, 61, 0, 'W')
                 .Add(1.1, Kind::kWaitBegin, 61, 0xC0, 0, "the left mutex")
                 .Add(101, Kind::kWaitEnd, 61, 0, 1)
                 .Add(150, Kind::kRetry, 61)
                 .Add(150.1, Kind::kWaitBegin, 61, 0xC0, 0, "the left mutex")
                 .Add(200, Kind::kWaitEnd, 61)
                 .Letters(201, 61, 3)
                 .Add(240, Kind::kWaitBegin, 61, 0xC1, 0, "the right mutex")
                 .Add(3000, Kind::kClose, LogBuilder::kUiThread, 0, 0)
                 .Add(3000.5, Kind::kWaitEnd, 61, 0, 2)  // given up at the stop request
                 .Add(3001, Kind::kRelease, 61, 0xC0, 0, "the left mutex")
                 .Add(3001.5, Kind::kWriterEnd, 61);
             return Of("Deadlock", {kTop}, log);
         },
         {"W, CROSSED #1, top pane: waiting 0.1-101.0 timed_out=true; waiting 150.1-200.0; "
          "writing 201.0-221.1; waiting 240.0-3000.0 ended=false"},
         "0 0.0001 0.1010 1\n0 0.1501 0.2000 0\n0 0.2400 3.0000 0\n",
         "3.0015"},
        {"AScheduleLeavesOneThreadReadyAndOneBlocked",
         [] {
             // A learner's LOCK: W takes the mutex and stores three letters; D tries the mutex
             // and is blocked. The schedule is played out at 100 ms, the close comes at 300 ms
             // and stops both, which is not told.
             LogBuilder log;
             log.Add(0, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "press LOCK")
                 .Press(0.1, 1003, "LOCK", {{71, kTop}, {72, kBottom}})
                 .Add(1, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step W#1 5")
                 .Add(1.1, Kind::kWriterBegin, 71, 0, 'W')
                 .Add(1.2, Kind::kWaitBegin, 71, 0xA0, 0, "the mutex")
                 .Add(1.3, Kind::kWaitEnd, 71)
                 .Letters(2, 71, 3)
                 .Add(40, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step D#1 2")
                 .Add(40.1, Kind::kWriterBegin, 72, 0, 'D')
                 .Add(40.2, Kind::kWaitBegin, 72, 0xA0, 0, "the mutex")
                 .Add(100, Kind::kHeld, LogBuilder::kUiThread, 0, 1)
                 .Press(300, 1001, "CLOSE")
                 .Add(300.05, Kind::kClose, LogBuilder::kUiThread, 0, 0)
                 .Add(300.2, Kind::kWaitEnd, 72, 0, 2)
                 .Add(300.3, Kind::kRelease, 71, 0xA0, 0, "the mutex")
                 .Add(300.4, Kind::kWriterEnd, 71)
                 .Add(300.5, Kind::kWriterEnd, 72);
             return Of("Mutex", {kTop, kBottom}, log);
         },
         {"user interface: LOCK@0.0; CLOSE@299.9; close@299.9",
          "W, LOCK #1, top pane: waiting 0.1-1.2; writing 1.9-22.0; left waiting 99.9-299.9",
          "D, LOCK #1, bottom pane: waiting 0.1-299.9 ended=false; left waiting 99.9-299.9"},
         // Until each wait's first try, the scheduler held the thread (held.dat).
         "0 0.0011 0.0012 0\n1 0.0401 0.2999 0\n",
         "0.2999"},
        {"AnAbandonedWaitNamesWhoAbandonedAndNoHandOver",
         [] {
             // W takes the mutex, stores two letters and ends holding it; D's wait, begun
             // while W held it, returns with the mutex abandoned. No release handed it over.
             LogBuilder log;
             log.Press(0, 1001, "ABANDON", {{81, kTop}, {82, kBottom}});
             log.Add(1, Kind::kWriterBegin, 81, 0, 'W')
                 .Add(1.1, Kind::kWaitBegin, 81, 0xB0, 0, "the mutex")
                 .Add(1.2, Kind::kWaitEnd, 81)
                 .Add(2, Kind::kWriterBegin, 82, 0, 'D')
                 .Add(2.1, Kind::kWaitBegin, 82, 0xB0, 0, "the mutex")
                 .Letters(3, 81, 2)
                 .Add(30, Kind::kWriterEnd, 81)
                 .Add(30.5, Kind::kWaitEnd, 82, 0, 3)
                 .Letters(1031, 82, 2)
                 .Add(1060, Kind::kRelease, 82, 0xB0, 0, "the mutex")
                 .Add(1061, Kind::kWriterEnd, 82);
             return Of("Abandon", {kTop, kBottom}, log);
         },
         {"W, ABANDON #1, top pane: waiting 0.1-1.2; writing 3.0-13.1",
          "D, ABANDON #1, bottom pane: waiting 0.1-30.5 abandoned=true "
          "abandoned_by=\"W, ABANDON #1, top pane\"; writing 1031.0-1041.1"},
         "0 0.0001 0.0012 0\n1 0.0001 0.0305 0\n",
         "1.0610"},
        {"RefreshAloneStartsNoWriter",
         [] {
             LogBuilder log;
             log.Press(0, 1000, "REFRESH")
                 .Add(0.05, Kind::kCleared, LogBuilder::kUiThread, 0, kTop)
                 .Add(0.06, Kind::kCleared, LogBuilder::kUiThread, 0, kBottom);
             return Of("Mutex", {kTop, kBottom}, log);
         },
         {"user interface: REFRESH@0.0"},
         "",
         "0.0000"},
    };
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RecordingCase : public testing::TestWithParam<Case> {};

TEST_P(RecordingCase, TraceKeepsItsRulesAndTellsTheRunAsLogged) {
    const Case& c = GetParam();
    Recording recording = c.run();
    ASSERT_TRUE(recording.log.Ok()) << recording.log.error;
    std::string story = TraceStory(recorder::TraceJson(recording));
    size_t at = 0;
    for (const std::string& line : c.story) {
        size_t found = story.find(line, at);
        ASSERT_NE(found, std::string::npos)
            << "no \"" << line << "\" after offset " << at << " in:\n"
            << story;
        at = found + line.size();
    }
}

TEST_P(RecordingCase, ChartShowsEveryWaitingSpanAndTheWholeRun) {
    const Case& c = GetParam();
    Recording recording = c.run();
    EXPECT_EQ(ChartFile(recording, "waiting.dat"), "# row from to timed_out\n" + c.waiting);
    EXPECT_EQ(ChartFile(recording, "extent.dat"), "# seconds\n" + c.extent + "\n");
    size_t rows = recording.log.writers.size();
    std::string rowsFile = ChartFile(recording, "rows.dat");
    EXPECT_EQ(size_t(std::count(rowsFile.begin(), rowsFile.end(), '\n')), rows + 1) << rowsFile;
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordingCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Recording, ChartRowsSayWhichThreadsAScheduleLeftWaiting) {
    Recording recording = Cases()[4].run();
    EXPECT_EQ(ChartFile(recording, "rows.dat"),
              "# row letter place \"label\"\n0 W top \"#1 LOCK, left waiting\"\n"
              "1 D bottom \"#1 LOCK, left waiting\"\n");
}

// A learner's LOCK: W takes the mutex, stores three letters and releases it at 60 ms; D, blocked
// on it from 40 ms, is let take it only at 80 ms. D waited for the mutex from its first try until
// W's release; before and after, the scheduler held it for the learner, as it held W until its
// first try.
TEST(Recording, ChartTellsAScheduledThreadHeldForTheLearnerFromOneWaiting) {
    LogBuilder log;
    log.Add(0, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "press LOCK")
        .Press(0.1, 1003, "LOCK", {{71, kTop}, {72, kBottom}})
        .Add(1, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step W#1 5")
        .Add(1.1, Kind::kWriterBegin, 71, 0, 'W')
        .Add(1.2, Kind::kWaitBegin, 71, 0xA0, 0, "the mutex")
        .Add(1.3, Kind::kWaitEnd, 71)
        .Letters(2, 71, 3)
        .Add(40, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step D#1 2")
        .Add(40.1, Kind::kWriterBegin, 72, 0, 'D')
        .Add(40.2, Kind::kWaitBegin, 72, 0xA0, 0, "the mutex")
        .Add(50, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step W#1")
        .Add(60, Kind::kRelease, 71, 0xA0, 0, "the mutex")
        .Add(80, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step D#1")
        .Add(80.1, Kind::kWaitEnd, 72)
        .Add(100, Kind::kHeld, LogBuilder::kUiThread, 0, 1);
    Recording recording = Of("Mutex", {kTop, kBottom}, log);
    EXPECT_EQ(ChartFile(recording, "waiting.dat"),
              "# row from to timed_out\n0 0.0011 0.0012 0\n1 0.0401 0.0599 0\n");
    EXPECT_EQ(ChartFile(recording, "held.dat"),
              "# row from to\n0 0.0000 0.0011\n1 0.0000 0.0401\n1 0.0599 0.0800\n");
    // A run nobody scheduled has none: its waits are waits for their objects.
    EXPECT_EQ(ChartFile(Cases()[0].run(), "held.dat"), "# row from to\n");
}

TEST(Recording, ChartRowsNamePressesAndHandOversJoinTheRows) {
    Recording recording = Cases()[0].run();
    EXPECT_EQ(ChartFile(recording, "rows.dat"),
              "# row letter place \"label\"\n0 W top \"#1 LOCK\"\n1 W top \"#2 UNLOCK\"\n"
              "2 D bottom \"#1 LOCK\"\n3 D bottom \"#2 UNLOCK\"\n");
    EXPECT_EQ(ChartFile(recording, "handovers.dat"),
              "# from row_from to row_to\n2.5630 0 2.5640 2\n");
    EXPECT_EQ(ChartFile(recording, "presses.dat"),
              "# seconds number caption\n0.0000 1 LOCK\n1.0000 2 UNLOCK\n");
}

// A writer that takes the critical section for each letter is handed it at every letter: the
// chart draws the first four hand-overs from one row into another, not the hundreds after.
TEST(Recording, ChartDrawsTheFirstFewHandOversBetweenTwoRows) {
    LogBuilder log;
    log.Press(0, 1002, "LOCKED", {{71, kTop}, {72, kBottom}})
        .Add(0.1, Kind::kWriterBegin, 71, 0, 'W')
        .Add(0.2, Kind::kWriterBegin, 72, 0, 'D');
    double ms = 1;
    for (int turn = 0; turn < 6; ++turn, ms += 20) {
        log.Add(ms, Kind::kWaitBegin, 71, 0xC5, 0, "the critical section")
            .Add(ms + 0.1, Kind::kWaitBegin, 72, 0xC5, 0, "the critical section")
            .Add(ms + 0.2, Kind::kWaitEnd, 71)
            .Letters(ms + 0.3, 71, 1)
            .Add(ms + 9, Kind::kRelease, 71, 0xC5, 0, "the critical section")
            .Add(ms + 9.1, Kind::kWaitEnd, 72)
            .Letters(ms + 9.2, 72, 1)
            .Add(ms + 19, Kind::kRelease, 72, 0xC5, 0, "the critical section");
    }
    Recording recording = Of("Append", {kTop, kBottom}, log);
    std::string arrows = ChartFile(recording, "handovers.dat");
    // W hands over to D six times; D's releases find the section free.
    EXPECT_EQ(arrows,
              "# from row_from to row_to\n0.0100 0 0.0102 1\n0.0300 0 0.0301 1\n"
              "0.0500 0 0.0501 1\n0.0700 0 0.0701 1\n");
}

// Samples of the first case: W's first pass (stored from 2.5 ms, 10 ms apart) and UNLOCK's; and a
// message W is made to show at 15 ms.
TEST(Recording, ChartHandsAnAbandonedMutexOverFromItsHoldersEnd) {
    const std::vector<Case> cases = Cases();
    auto abandoned = std::find_if(cases.begin(), cases.end(), [](const Case& c) {
        return std::string(c.name) == "AnAbandonedWaitNamesWhoAbandonedAndNoHandOver";
    });
    ASSERT_NE(abandoned, cases.end());
    Recording recording = abandoned->run();
    EXPECT_EQ(ChartFile(recording, "handovers.dat"),
              "# from row_from to row_to\n0.0300 0 1.0310 1\n");
}

TEST(SampleCheck, TextsThatTheLogAllowsPassAndOthersAreNamed) {
    struct Check {
        double ms;
        std::vector<std::string> panes;
        std::string problem;  // "" when possible
    };
    const std::vector<Check> checks = {
        {5, {"W", ""}, ""},
        {13, {"WW", ""}, ""},
        {5, {"WW", ""}, "no writer of the pane had displayed 2 letters"},
        {5, {"", "W"}, "no writer of the pane had displayed 1 letters"},
        {1003, {"WW", "D"}, ""},  // UNLOCK's D has stored cell 0
        {1003, {"WW", "DD"}, "no writer of the pane had displayed 2 letters"},
        {20, {"WD", ""}, "no D had been stored in cell 1"},
        {20, {"DW", ""}, "no D had been stored in cell 0"},
        {20, {"", ""}, ""},
        {20, {"W?", ""}, ""},  // the message W showed at 15 ms
        {14, {"W?", ""}, "no writer of the pane had shown that message"},
        {20, {"D?", ""}, "no writer of the pane had shown that message"},
        {20, {"W?W", ""}, "no writer of the pane had displayed 3 letters"},
    };
    for (const Check& check : checks) {
        Recording recording = Cases()[0].run();
        recording.log.writers[0].displays.push_back({15, 15.05, 2, 0, "W?"});
        recording.samples = {{check.ms, check.panes}};
        std::string problem = recorder::ImpossibleSample(recording);
        if (check.problem.empty()) {
            EXPECT_EQ(problem, "") << check.ms;
        } else {
            EXPECT_NE(problem.find(check.problem), std::string::npos)
                << check.ms << ": " << problem;
        }
    }
}

TEST(SampleCheck, TheBackgroundIsAlwaysPossible) {
    Recording recording = Cases()[0].run();
    recording.background = 'I';
    recording.samples = {{5, {"WIII", ""}}};
    EXPECT_NE(recorder::ImpossibleSample(recording), "");  // W never displayed 4 letters by 5 ms
    recording.samples = {{40, {"WIII", ""}}};
    EXPECT_EQ(recorder::ImpossibleSample(recording), "");
}

}  // namespace

// A reader's pane shows what the reader read: R reads two dots and then an X that the writer had
// stored in all three cells by the time R read its second.
TEST(SampleCheck, AReadersTextIsWhatItReadNotTheBuffer) {
    constexpr uint32_t kR = 31, kX = 33;
    LogBuilder log;
    log.Press(0, 1000, "NONE", {{kR, kTop}, {kX, kBottom}});
    log.Add(0.2, Kind::kWriterBegin, kR, 0, 0);
    log.Reads(1, kR, 0x5000, "..X");  // cells read at 1.01, 21.01 and 41.01 ms
    log.Add(0.3, Kind::kWriterBegin, kX, 0, 'X');
    log.Letters(5, kX, 3, 5);  // stored at 5, 10 and 15 ms
    Recording recording = Of("ReadWrite.exe", {kTop, kBottom}, log);
    recording.background = '.';
    recording.log.writers[0].letter = 'R';
    const std::vector<std::pair<std::vector<std::string>, std::string>> checks = {
        {{"..X", "XXX"}, ""},
        {{"...", ""}, "no reader of the pane had read that"},
        {{"XXX", ""}, "no reader of the pane had read that"},  // the buffer's text, not R's
        {{"X.X", ""}, "no reader of the pane had read that"},  // R read a dot in cell 0
        {{"", "..R"}, "no R had been stored in cell 2"},       // X's pane shows the buffer
    };
    for (const auto& [panes, expected] : checks) {
        recording.samples = {{60, panes}};
        std::string problem = recorder::ImpossibleSample(recording);
        if (expected.empty()) {
            EXPECT_EQ(problem, "") << panes[0];
        } else {
            EXPECT_NE(problem.find(expected), std::string::npos) << panes[0] << ": " << problem;
        }
    }
}
