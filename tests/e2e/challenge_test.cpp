// The table's challenges in step mode, as the scheduler's list of challenges tells them. A
// challenge that can be reached: its solving schedule, Thread/<Program>/<id>.schedule, played
// back, reaches it. One that cannot: the program's rule holds over a table of schedules, the
// learner's likeliest tries among them; once each has played out, its line does not say
// "(reached)". Its line would stay so once reached, so the end tells of the whole run; and the
// panes and the threads at the end show that the schedule did what it tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pane_text.h"
#include "program_facts.h"
#include "stepped_demo.h"

namespace {

using stepped::SteppedDemo;

const char kReached[] = " (reached)";

// The letters' pauses skipped, as undo plays a schedule: neither the objects' answers nor the
// checks depend on them, since one thread runs at a time. The gallery's step tests play the
// schedule files at pace.
const char kQuick[] = "/quick";

std::string ScheduleFileOf(const programs::Program& program, const programs::Challenge& c) {
    return std::string(THREAD_DIR) + "/" + program.name + "/" + c.id + ".schedule";
}

struct Found {
    const programs::Program* program = nullptr;
    const programs::Challenge* challenge = nullptr;
    int line = -1;  // its line in the scheduler's list
};

Found FindChallenge(const std::string& id) {
    for (const programs::Program& program : programs::All()) {
        for (size_t i = 0; i < program.challenges.size(); ++i) {
            if (program.challenges[i].id == id) return {&program, &program.challenges[i], int(i)};
        }
    }
    return {};
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

// What the list says of the challenge: its goal, then " (reached)" once reached; empty when the
// list has no such line.
std::string LineOf(const SteppedDemo& demo, const Found& found) {
    std::vector<std::string> lines = demo.Challenges();
    return found.line < int(lines.size()) ? lines[found.line] : "";
}

// The challenges that can be reached, by id, from the table.
std::vector<std::string> Reachable() {
    std::vector<std::string> ids;
    for (const programs::Program& program : programs::All()) {
        for (const programs::Challenge& challenge : program.challenges) {
            if (challenge.impossible.empty()) ids.push_back(challenge.id);
        }
    }
    return ids;
}

std::string TestName(std::string id) {
    std::replace(id.begin(), id.end(), '-', '_');
    return id;
}

TEST(ChallengeSchedules, EveryReachableChallengeHasItsFile) {
    for (const std::string& id : Reachable()) {
        Found found = FindChallenge(id);
        std::ifstream in(ScheduleFileOf(*found.program, *found.challenge));
        EXPECT_TRUE(in) << found.program->name << "'s challenge " << id << " has no schedule file "
                        << found.program->name << "/" << id << ".schedule";
    }
}

class ReachableChallenge : public testing::TestWithParam<std::string> {};

TEST_P(ReachableChallenge, ItsSchedulePlaysToIt) {
    Found found = FindChallenge(GetParam());
    std::ifstream in(ScheduleFileOf(*found.program, *found.challenge), std::ios::binary);
    ASSERT_TRUE(in) << "no " << found.program->name << "/" << GetParam() << ".schedule";
    std::stringstream text;
    text << in.rdbuf();
    SteppedDemo demo(found.program->name, text.str(), false, kQuick);
    ASSERT_TRUE(demo.Ok());
    // Read only until it says so: the scheduler fills its list after its window shows, and
    // rewrites a line as it is reached.
    const std::string goal = found.challenge->goal;
    EXPECT_TRUE(
        demo.WaitUntil([](const Snapshot&) {},
                       [&](const Snapshot&) { return LineOf(demo, found) == goal + kReached; }))
        << "the list of challenges:" << Lines(demo.Challenges());
}

INSTANTIATE_TEST_SUITE_P(Table, ReachableChallenge, testing::ValuesIn(Reachable()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return TestName(info.param);
                         });

// A try at a challenge that cannot be reached: the schedule, and what it leaves.
struct Try {
    std::string label;
    const char* challenge;             // its id
    std::string schedule;              // the lines after "program NAME"
    std::vector<std::string> panes;    // at the end, top first
    std::vector<std::string> threads;  // parts of the scheduler's lines of threads at the end
    int refusedLine = 0;  // the line that cannot be taken: a last try still refused; 0: none
};

void PrintTo(const Try& t, std::ostream* out) { *out << t.label; }

const std::string kWs = Repeat('W', kCells), kOs = Repeat('O', kCells), kDots = Repeat('.', kCells);

// The first cells over what the buffer held (a pane shows the buffer up to its first zero).
std::string Over(const std::string& first, const std::string& buffer) {
    return first + (buffer.size() > first.size() ? buffer.substr(first.size()) : "");
}

// LOCK's tries, the same with the mutex and with the critical section.
std::vector<Try> LockTries(const std::string& program, const char* challenge,
                           const std::string& guard) {
    const std::string blocked = ": blocked, waits for " + guard + ", held by ";
    const char background = programs::Named(program).background;
    const std::string before = background ? Repeat(background, kCells) : "";
    return {
        // D tries while W holds, and again after W wrote on.
        {program + "DTriesWhileWHolds",
         challenge,
         "press LOCK\nstep W#1 2\nstep W#1 3\nstep D#1\nstep D#1\nstep W#1 3\nstep D#1\n",
         {Over("WWWWWW", before), ""},
         {"D #1 LOCK (bottom pane)" + blocked + "W #1"},
         8},
        // The starts interleaved, D's wait first: W's wait is refused.
        {program + "StartsInterleavedDFirst",
         challenge,
         "press LOCK\nstep D#1\nstep W#1\nstep D#1\nstep W#1\nstep D#1 4\nstep W#1\n",
         {"", Over("DDDD", before)},
         {"W #1 LOCK (top pane)" + blocked + "D #1"},
         8},
        // D tries at W's last letter, then once W gave the lock back: it gets it then.
        {program + "DTriesAtTheHandOver",
         challenge,
         "press LOCK\nstep W#1 2\nrun W#1\nstep D#1\nstep D#1\nstep W#1\nstep D#1 4\n",
         {kWs, Over("DDD", kWs)},
         {"W #1 LOCK (top pane): done", "D #1 LOCK (bottom pane): ready, next: store D in cell 3"}},
    };
}

std::vector<Try> Tries() {
    std::vector<Try> tries = LockTries("Mutex", "mutex-lock-at-once", "the mutex");
    for (Try& t : LockTries("Vestrel", "vestrel-lock-at-once", "the critical section")) {
        tries.push_back(t);
    }
    const std::vector<Try> others = {
        // All three try to take a unit; the third tries again after the two wrote on.
        {"SemaphoreAllThreeTry",
         "semaphore-two-all-at-once",
         "press TWO\nstep O#1 2\nstep T#1 2\nstep H#1\nstep H#1\nstep O#1 2\nstep T#1 2\n"
         "step H#1\n",
         {"OO", "TT", ""},
         {"H #1 TWO (bottom pane): blocked, waits for the semaphore of #1: no unit free, held by "
          "O #1 and T #1"},
         9},
        // The starts in the other order, the first started last to wait.
        {"SemaphoreStartsInterleavedOLast",
         "semaphore-two-all-at-once",
         "press TWO\nstep H#1\nstep T#1\nstep O#1\nstep H#1\nstep T#1\nstep O#1\nstep H#1 3\n"
         "step O#1\n",
         {"", "", "HHH"},
         {"O #1 TWO (top pane): blocked, waits for the semaphore of #1: no unit free, held by "
          "T #1 and H #1"},
         10},
        // The third tries once a unit was given back: it gets it, but the first is done.
        {"SemaphoreThirdTakesTheUnitGivenBack",
         "semaphore-two-all-at-once",
         "press TWO\nstep O#1 2\nstep T#1 2\nstep H#1\nstep H#1\nrun O#1\nstep O#1\nstep H#1 3\n",
         {kOs, "", Over("HH", kOs)},
         {"O #1 TWO (top pane): done"}},
        // H tries before O and T wrote, and again while both write.
        {"EventHTriesFirst",
         "event-start-h-early",
         "press START\nstep H#1\nstep H#1\nstep O#1 4\nstep T#1 3\nstep H#1\n",
         {"OOO", "TTO", ""},
         {"H #1 START (bottom pane): blocked, waits for "},
         7},
        // T is done and has set its event; O writes on.
        {"EventHTriesOnceTIsDone",
         "event-start-h-early",
         "press START\nstep O#1 4\nrun T#1\nstep T#1\nstep H#1\nstep H#1\nstep O#1 3\nstep H#1\n",
         {Over("TTTOOO", Repeat('T', kCells)), Repeat('T', kCells), ""},
         {"T #1 START (middle pane): done"},
         9},
        // H tries at O's last letter, before O sets its event; then again once it has.
        {"EventHTriesAtOsLastLetter",
         "event-start-h-early",
         "press START\nstep O#1\nrun O#1\nstep H#1\nstep H#1\nstep O#1\nstep H#1\n",
         {kOs, "", ""},
         {"O #1 START (top pane): done",
          "H #1 START (bottom pane): blocked, waits for T's event of #1, not set"},
         8},
        // Each order of the first takes: both writers take mutex A first.
        {"DeadlockOrderedWTakesADTriesThenWTakesB",
         "deadlock-ordered-deadlock",
         "press ORDERED\nstep W#1 2\nstep D#1\nstep D#1\nstep W#1 4\nstep D#1\n",
         {"WWW", ""},
         {"D #1 ORDERED (bottom pane): blocked, waits for mutex A, held by W #1"},
         7},
        {"DeadlockOrderedWTakesBothThenDTries",
         "deadlock-ordered-deadlock",
         "press ORDERED\nstep W#1 3\nstep D#1\nstep D#1\nstep W#1 2\n",
         {"WW", ""},
         {"D #1 ORDERED (bottom pane): blocked, waits for mutex A, held by W #1"}},
        {"DeadlockOrderedDTakesAWTriesThenDTakesB",
         "deadlock-ordered-deadlock",
         "press ORDERED\nstep D#1 2\nstep W#1\nstep W#1\nstep D#1 4\nstep W#1\n",
         {"", "DDD"},
         {"W #1 ORDERED (top pane): blocked, waits for mutex A, held by D #1"},
         7},
        {"DeadlockOrderedStartsInterleavedDTakesBoth",
         "deadlock-ordered-deadlock",
         "press ORDERED\nstep W#1\nstep D#1\nstep D#1 2\nstep W#1\nstep D#1 2\n",
         {"", "DD"},
         {"W #1 ORDERED (top pane): blocked, waits for mutex A, held by D #1"}},
        // A CROSSED writer takes B first: an ORDERED writer can be in a ring with it, not of its
        // own.
        {"DeadlockOrderedWithACrossedWriter",
         "deadlock-ordered-deadlock",
         "press ORDERED\npress CROSSED\nstep W#1 2\nstep D#2 2\nstep W#1\nstep D#2\n",
         {"holds A, waits for B", "holds B, waits for A"},
         {"W #1 ORDERED (top pane): blocked, waits for mutex B, held by D #2",
          "D #2 CROSSED (bottom pane): blocked, waits for mutex A, held by W #1"}},
        // A BACKOFF writer takes B first too, and its wait for A can time out.
        {"DeadlockOrderedWithABackoffWriter",
         "deadlock-ordered-deadlock",
         "press ORDERED\npress BACKOFF\nstep W#1 2\nstep D#2 2\nstep W#1\nstep D#2\n",
         {"holds A, waits for B", "holds B, waits for A"},
         {"W #1 ORDERED (top pane): blocked, waits for mutex B, held by D #2",
          "D #2 BACKOFF (bottom pane): blocked, waits for mutex A, held by W #1"}},
        // ALL: whoever takes both first, the other's wait for both is refused and takes neither.
        {"DeadlockAllWTakesBothThenDTries",
         "deadlock-all-deadlock",
         "press ALL\nstep W#1 2\nstep D#1\nstep D#1\nstep W#1 3\nstep D#1\n",
         {"WWW", "waits for B and A"},
         {"D #1 ALL (bottom pane): blocked, waits for mutex B and mutex A: mutex B and mutex A "
          "are held by W #1"},
         7},
        {"DeadlockAllStartsInterleavedDTakesBoth",
         "deadlock-all-deadlock",
         "press ALL\nstep W#1\nstep D#1\nstep D#1\nstep W#1\nstep D#1 2\n",
         {"waits for A and B", "DD"},
         {"W #1 ALL (top pane): blocked, waits for mutex A and mutex B: mutex A and mutex B are "
          "held by D #1"}},
        // One SIGNAL before any writer waits: one gets through, the others' waits are refused.
        {"BroadcastAutoSignalBeforeTheWaits",
         "broadcast-auto-one-signal-all",
         "press AUTO\npress SIGNAL\nstep O#1 2\nstep T#1\nstep T#1\nstep H#1\nstep H#1\n",
         {"", "", ""},
         {"O #1 AUTO (top pane): ready, next: store O in cell 0",
          "T #1 AUTO (middle pane): blocked, waits for the auto-reset event of #1, not set",
          "H #1 AUTO (bottom pane): blocked, waits for the auto-reset event of #1, not set"}},
        // All wait, then one SIGNAL, and each tries again.
        {"BroadcastAutoEachTriesAfterOneSignal",
         "broadcast-auto-one-signal-all",
         "press AUTO\nstep O#1\nstep T#1\nstep H#1\nstep O#1\nstep T#1\nstep H#1\npress SIGNAL\n"
         "step O#1 2\nstep T#1\n",
         {"O", "", ""},
         {"T #1 AUTO (middle pane): blocked, waits for the auto-reset event of #1, not set"},
         11},
        {"BroadcastAutoLastStartedFirstAfterOneSignal",
         "broadcast-auto-one-signal-all",
         "press AUTO\nstep O#1\nstep T#1\nstep H#1\nstep O#1\nstep T#1\nstep H#1\npress SIGNAL\n"
         "step H#1 3\nstep O#1\n",
         {"", "", "HH"},
         {"O #1 AUTO (top pane): blocked, waits for the auto-reset event of #1, not set"},
         11},
        // X tries while R reads, and again after R read on.
        {"ReadWriteSharedXTriesWhileRReads",
         "readwrite-shared-torn",
         "press SHARED\nstep R#1 2\nstep R#1 3\nstep X#1 2\nstep X#1\nstep R#1 3\nstep X#1\n",
         {"......", "", ""},
         {"X #1 SHARED (bottom pane): blocked, waits for the lock, shared by R #1"},
         8},
        // The readers try while X writes.
        {"ReadWriteSharedReadersTryWhileXWrites",
         "readwrite-shared-torn",
         "press SHARED\nstep X#1 3\nstep X#1 5\nstep R#1\nstep R#1\nstep S#1\nstep S#1\n"
         "step X#1 3\nstep R#1\n",
         {"", "", Over("XXXXXXXX", kDots)},
         {"R #1 SHARED (top pane): blocked, waits for the lock, held exclusive by X #1"},
         10},
        // X tries at R's last read, gets the lock once R gave it back, and S tries then.
        {"ReadWriteSharedXTriesAtRsLastRead",
         "readwrite-shared-torn",
         "press SHARED\nstep R#1 2\nrun R#1\nstep X#1 2\nstep X#1\nstep R#1\nstep X#1 4\n"
         "step S#1\nstep S#1\n",
         {kDots, "", Over("XXX", kDots)},
         {"R #1 SHARED (top pane): done",
          "S #1 SHARED (middle pane): blocked, waits for the lock, held exclusive by X #1"}},
        // D tries once W has ended inside the critical section, and again.
        {"AbandonSectionDTriesOnceWEnded",
         "abandon-section-over-half",
         "press SECTION\nstep W#1 2\nrun W#1\nstep D#1 2\nstep D#1\n",
         {Repeat('W', kCells / 2), ""},
         {"W #1 SECTION (top pane): done",
          "D #1 SECTION (bottom pane): blocked, waits for the critical section; its owner has "
          "ended"},
         6},
        // D tries while W writes, then again once W has ended.
        {"AbandonSectionDTriesWhileWWrites",
         "abandon-section-over-half",
         "press SECTION\nstep W#1 2\nstep W#1 5\nstep D#1 2\nrun W#1\nstep D#1\n",
         {Repeat('W', kCells / 2), ""},
         {"D #1 SECTION (bottom pane): blocked, waits for the critical section; its owner has "
          "ended"},
         7},
        // D enters first and writes its pass before W has any half: W then writes over D's.
        {"AbandonSectionDFirst",
         "abandon-section-over-half",
         "press SECTION\nstep D#1 2\nstep D#1 5\nstep W#1 2\nrun D#1\nstep D#1\nstep W#1 3\n",
         {Over("WW", Repeat('D', kCells)), Repeat('D', kCells)},
         {"D #1 SECTION (bottom pane): done",
          "W #1 SECTION (top pane): ready, next: store W in cell 2"}},
        // Both asleep, P puts a and wakes both; the one that comes second checks again and
        // sleeps on, whichever it is.
        {"QueueWhileTheSecondWokenSleepsAgain",
         "queue-while-take-nothing",
         "press WHILE\nstep P#1\nstep C#1 3\nstep K#1 3\nstep P#1 4\nstep C#1 4\nstep K#1 2\n",
         {"a.......", "a", ""},
         {"K #1 WHILE (bottom pane): asleep on notEmpty of #1"}},
        {"QueueWhileTheFirstWokenSleepsAgain",
         "queue-while-take-nothing",
         "press WHILE\nstep P#1\nstep C#1 3\nstep K#1 3\nstep P#1 4\nstep K#1 4\nstep C#1 2\n",
         {"a.......", "", "a"},
         {"C #1 WHILE (middle pane): asleep on notEmpty of #1"}},
    };
    tries.insert(tries.end(), others.begin(), others.end());
    // INTERLOCKED: both claim a cell before either stores, in either order, then run to the end.
    const std::string line = "\r\nthe text has 256 letters of 256 appended: 0 lost";
    const std::string wd = "WD" + Repeat('W', 127), dw = "DW" + Repeat('D', 127);
    const std::vector<Try> appends = {
        {"AppendInterlockedBothClaimBeforeEitherStores",
         "append-interlocked-lose-one",
         "press INTERLOCKED\nstep W#1 2\nstep D#1 2\nstep W#1\nstep D#1\nrun W#1\nrun D#1\n",
         {wd, wd + Repeat('D', 127) + line},
         {"W #1 INTERLOCKED (top pane): done", "D #1 INTERLOCKED (bottom pane): done"}},
        {"AppendInterlockedDClaimsFirstWStoresFirst",
         "append-interlocked-lose-one",
         "press INTERLOCKED\nstep D#1 2\nstep W#1 2\nstep W#1\nstep D#1\nrun D#1\nrun W#1\n",
         {dw + Repeat('W', 127) + line, dw},
         {"W #1 INTERLOCKED (top pane): done", "D #1 INTERLOCKED (bottom pane): done"}},
    };
    tries.insert(tries.end(), appends.begin(), appends.end());
    return tries;
}

TEST(ChallengeTries, EveryImpossibleChallengeHasTwoAtLeast) {
    std::vector<Try> tries = Tries();
    for (const programs::Program& program : programs::All()) {
        for (const programs::Challenge& challenge : program.challenges) {
            if (challenge.impossible.empty()) continue;
            EXPECT_GE(std::count_if(tries.begin(), tries.end(),
                                    [&](const Try& t) { return t.challenge == challenge.id; }),
                      2)
                << program.name << "'s challenge " << challenge.id << " needs its tries in Tries()";
        }
    }
    for (const Try& t : tries) {
        Found found = FindChallenge(t.challenge);
        EXPECT_TRUE(found.challenge != nullptr && !found.challenge->impossible.empty())
            << t.label << ": " << t.challenge << " is no challenge that cannot be reached";
    }
}

class ImpossibleChallenge : public testing::TestWithParam<Try> {};

TEST_P(ImpossibleChallenge, ATryDoesNotReachIt) {
    const Try& t = GetParam();
    Found found = FindChallenge(t.challenge);
    ASSERT_TRUE(found.challenge != nullptr) << t.challenge;
    SteppedDemo demo(found.program->name, t.schedule, true, kQuick);
    ASSERT_TRUE(demo.Ok());
    ASSERT_TRUE(demo.WaitUntilPlayed());
    EXPECT_EQ(LineOf(demo, found), found.challenge->goal) << Lines(demo.Challenges());
    EXPECT_EQ(demo.News().find("Challenge reached: " + found.challenge->goal), std::string::npos)
        << demo.News();
    // What the schedule did: its steps were taken, to the try that was refused, if any.
    std::string news = demo.News();
    if (t.refusedLine > 0) {
        std::string refused = "Line " + std::to_string(t.refusedLine) + " cannot be taken: ";
        EXPECT_EQ(news.rfind(refused, 0), 0u) << news;
        EXPECT_NE(news.find(" is blocked: waits for "), std::string::npos) << news;
    } else {
        EXPECT_EQ(news.find("cannot be taken"), std::string::npos) << news;
    }
    EXPECT_EQ(demo.Panes(), t.panes) << "the panes show:" << Describe(demo.Panes());
    std::vector<std::string> threads = demo.Threads();
    for (const std::string& part : t.threads) {
        EXPECT_TRUE(std::any_of(
            threads.begin(), threads.end(),
            [&](const std::string& line) { return line.find(part) != std::string::npos; }))
            << "no \"" << part << "\" in" << Lines(threads);
    }
}

INSTANTIATE_TEST_SUITE_P(Tries, ImpossibleChallenge, testing::ValuesIn(Tries()),
                         [](const testing::TestParamInfo<Try>& info) { return info.param.label; });

}  // namespace
