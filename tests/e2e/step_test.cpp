// Every program in step mode (/step FILE), one schedule per button that starts threads, played
// back from a file: once it is played, the panes show what that order of steps makes, the
// scheduler says who waits for what, and a second run of the same schedule shows the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pane_text.h"
#include "program_facts.h"
#include "stepped_demo.h"
#include "table_coverage.h"

namespace {

using stepped::SteppedDemo;

struct StepCase {
    const char* label;
    const char* program;
    std::string schedule;            // the lines after "program NAME"
    std::vector<std::string> panes;  // what each pane shows once it is played, top first
    // Parts of the scheduler's lines: each found in the thread list, or in its status.
    std::vector<std::string> threads;
    std::string status;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.label; }

const std::string kDots = Repeat('.', kCells), kIs = Repeat('I', kCells);

// The first cells over what the buffer held.
std::string Over(const std::string& first, const std::string& buffer) {
    return first + buffer.substr(first.size());
}

// Each writer stores into the cells from 0 on, so a cell keeps the letter stored there last.
const char kAlternating[] =
    "press UNLOCK\n"
    "step W#1\n"
    "step D#1\n"
    "step D#1\n"
    "step W#1 2\n"
    "step D#1 2\n"
    "step W#1 2\n"
    "step D#1 2\n"
    "step W#1 2\n"
    "step D#1 2\n"
    "step W#1 2\n"
    "step D#1 2\n"
    "step W#1 2\n"
    "step D#1\n";

// W takes the lock and writes ten letters; D's try for the lock is refused.
const char kTenThenBlocked[] =
    "press LOCK\n"
    "step W#1 2  # its start and the lock\n"
    "step W #1 10\n"
    "step D#1\n"
    "step D#1  # refused: blocked\n";

const StepCase kCases[] = {
    {"MutexLockTenLettersThenDBlocked",
     "Mutex",
     kTenThenBlocked,
     {Repeat('W', 10), ""},
     {"W #1 LOCK (top pane): ready, next: store W in cell 10",
      "D #1 LOCK (bottom pane): blocked, waits for the mutex, held by W #1"},
     "Your turn"},
    {"MutexUnlockAlternating",
     "Mutex",
     kAlternating,
     {"WDWDWDWDWW", "WDWDWDWDWD"},
     {"W #1 UNLOCK (top pane): ready, next: store W in cell 10",
      "D #1 UNLOCK (bottom pane): ready, next: store D in cell 10"},
     "Your turn"},
    // REFRESH counts as a press: the second LOCK's writers are #3.
    {"MutexRefreshIsAPressToo",
     "Mutex",
     "press LOCK\nstep W#1 5\npress REFRESH\npress LOCK\nstep D#3\nstep W#1\n",
     {"WWWW", ""},
     {"W #3 LOCK (top pane): ready, next: empty its pane",
      "D #3 LOCK (bottom pane): ready, next: take the mutex"},
     "Your turn"},
    {"VestrelLockTenLettersThenDBlocked",
     "Vestrel",
     kTenThenBlocked,
     {Over(Repeat('W', 10), kIs), ""},
     {"D #1 LOCK (bottom pane): blocked, waits for the critical section, held by W #1"},
     "Your turn"},
    {"VestrelUnlockAlternating",
     "Vestrel",
     kAlternating,
     {Over("WDWDWDWDWW", kIs), Over("WDWDWDWDWD", kIs)},
     {},
     "Your turn"},
    {"SemaphoreThreeAllWriteAtOnce",
     "Semaphore",
     "press THREE\nstep O#1 2\nstep T#1 2\nstep H#1 2\nstep O#1 3\nstep T#1 2\nstep H#1\n",
     {"OOO", "TTO", "HTO"},
     {"H #1 THREE (bottom pane): ready, next: store H in cell 1"},
     "Your turn"},
    {"SemaphoreTwoThirdBlocked",
     "Semaphore",
     "press TWO\nstep O#1 2\nstep T#1 2\nstep H#1\nstep H#1\nstep O#1 4\nstep T#1 2\n",
     {"OOOO", "TTOO", ""},
     {"H #1 TWO (bottom pane): blocked, waits for the semaphore of #1: no unit free, held by "
      "O #1 and T #1"},
     "Your turn"},
    {"SemaphoreOneOthersBlocked",
     "Semaphore",
     "press ONE\nstep T#1 2\nstep O#1\nstep O#1\nstep H#1\nstep H#1\nstep T#1 3\n",
     {"", "TTT", ""},
     {"O #1 ONE (top pane): blocked, waits for the semaphore of #1: no unit free, held by T #1"},
     "Your turn"},
    {"EventHWaitsForBoth",
     "Event",
     "press START\nstep H#1\nstep H#1\nstep O#1 4\nstep T#1 3\n",
     {"OOO", "TTO", ""},
     {"H #1 START (bottom pane): blocked, waits for "},
     "Your turn"},
    {"DeadlockOrderedDWaitsForA",
     "Deadlock",
     "press ORDERED\nstep W#1 3\nstep W#1 5\nstep D#1\nstep D#1\n",
     {"WWWWW", ""},
     {"D #1 ORDERED (bottom pane): blocked, waits for mutex A, held by W #1"},
     "Your turn"},
    {"DeadlockCrossedIntoTheDeadlock",
     "Deadlock",
     "press CROSSED\nstep W#1 2\nstep D#1 2\nstep W#1\nstep D#1\n",
     {"holds A, waits for B", "holds B, waits for A"},
     {"W #1 CROSSED (top pane): blocked, waits for mutex B, held by D #1",
      "D #1 CROSSED (bottom pane): blocked, waits for mutex A, held by W #1"},
     "No thread can go on: W #1 holds mutex A and waits for mutex B; D #1 holds mutex B and "
     "waits for mutex A. This is a deadlock."},
    {"DeadlockCrossedBothGetThrough",
     "Deadlock",
     "press CROSSED\nstep W#1 3\nrun W#1\nstep W#1 2\nstep D#1 3\nstep D#1 10\n",
     {Repeat('W', kCells), Over(Repeat('D', 10), Repeat('W', kCells))},
     {"W #1 CROSSED (top pane): done",
      "D #1 CROSSED (bottom pane): ready, next: store D in cell 10"},
     "Your turn"},
    {"DeadlockBackoffGivesAToD",
     "Deadlock",
     // The time-out's step gives A back too: "backs off" and the pause are part of it.
     "press BACKOFF\nstep W#1 2\nstep D#1 2\nstep W#1\ntimeout W#1\nstep D#1\n"
     "step D#1 5\nstep W#1\n",
     {"backs off", "DDDDD"},
     {"W #1 BACKOFF (top pane): blocked, waits for mutex A, held by D #1"},
     "Your turn"},
    // W takes both mutexes in one step; D's wait for both is refused, and it takes neither.
    {"DeadlockAllDWaitsForBoth",
     "Deadlock",
     "press ALL\nstep W#1 2\nstep W#1 5\nstep D#1\nstep D#1\n",
     {"WWWWW", "waits for B and A"},
     {"D #1 ALL (bottom pane): blocked, waits for mutex B and mutex A: mutex B and mutex A are "
      "held by W #1"},
     "Your turn"},
    // Behind CROSSED's deadlock ALL's writers wait too, holding nothing: the ring is CROSSED's.
    {"DeadlockAllBehindTheDeadlock",
     "Deadlock",
     "press CROSSED\nstep W#1 2\nstep D#1 2\nstep W#1\nstep D#1\n"
     "press ALL\nstep W#2 2\nstep D#2 2\n",
     {"waits for A and B", "waits for B and A"},
     {"W #2 ALL (top pane): blocked, waits for mutex A and mutex B: mutex A is held by W #1 and "
      "mutex B is held by D #1"},
     "No thread can go on: W #1 holds mutex A and waits for mutex B; D #1 holds mutex B and "
     "waits for mutex A. This is a deadlock."},
    // Two SIGNALs before any writer took the event count once: one writer gets through.
    {"BroadcastAutoTwoSignalsOneThrough",
     "Broadcast",
     "press AUTO\nstep O#1\nstep T#1\nstep H#1\nstep O#1\nstep T#1\nstep H#1\n"
     "press SIGNAL\npress SIGNAL\nstep T#1 6\n",
     {"", "TTTTT", ""},
     {"O #1 AUTO (top pane): blocked, waits for the auto-reset event of #1, not set",
      "H #1 AUTO (bottom pane): blocked, waits for the auto-reset event of #1, not set"},
     "Your turn"},
    {"BroadcastManualOneSignalAllThrough",
     "Broadcast",
     "press MANUAL\nstep O#1\nstep T#1\nstep H#1\nstep O#1\nstep T#1\nstep H#1\n"
     "press SIGNAL\nstep O#1 4\nstep T#1 3\nstep H#1 2\n",
     {"OOO", "TTO", "HTO"},
     {"O #1 MANUAL (top pane): ready, next: store O in cell 3"},
     "Your turn"},
    {"ReadWriteNoneTornRead",
     "ReadWrite",
     "press NONE\nstep X#1 3\nstep X#1 5\nstep R#1 11\n",
     {"XXXXX.....", "", Over("XXXXX", kDots)},
     {"R #1 NONE (top pane): ready, next: read cell 10"},
     "Your turn"},
    {"ReadWriteNoneNoTornRead",
     "ReadWrite",
     "press NONE\nstep R#1 11\nstep X#1 3\nstep X#1 5\n",
     {"..........", "", Over("XXXXX", kDots)},
     {"X #1 NONE (bottom pane): ready, next: store X in cell 5"},
     "Your turn"},
    {"ReadWriteSharedWriterWaitsForBoth",
     "ReadWrite",
     "press SHARED\nstep R#1 2\nstep S#1 2\nstep R#1 3\nstep S#1 2\nstep X#1 2\nstep X#1\n",
     {"...", "..", ""},
     {"X #1 SHARED (bottom pane): blocked, waits for the lock, shared by R #1 and S #1"},
     "Your turn"},
    {"ReadWriteExclusiveOneAtATime",
     "ReadWrite",
     "press EXCLUSIVE\nstep R#1 2\nstep R#1 3\nstep S#1\nstep S#1\n",
     {"...", "", ""},
     {"S #1 EXCLUSIVE (middle pane): blocked, waits for the lock, held exclusive by R #1"},
     "Your turn"},
    // Both read the length 0 before either stores: D's letter overwrites W's in cell 0.
    {"AppendPlainBothReadTheSameLength",
     "Append",
     "press PLAIN\nstep W#1 2\nstep D#1 2\nstep W#1\nstep D#1\n",
     {"W", "D"},
     {"W #1 PLAIN (top pane): ready, next: read the length",
      "D #1 PLAIN (bottom pane): ready, next: read the length"},
     "Your turn"},
    // D claims cell 1 and stores first: the text up to its first empty cell is empty until W
    // stores cell 0.
    {"AppendInterlockedEachClaimsACellOfItsOwn",
     "Append",
     "press INTERLOCKED\nstep W#1 2\nstep D#1 2\nstep D#1\nstep W#1\n",
     {"WD", ""},
     {"W #1 INTERLOCKED (top pane): ready, next: claim a cell: increment the length"},
     "Your turn"},
    {"AppendLockedDWaitsForTheSection",
     "Append",
     "press LOCKED\nstep W#1 3\nstep D#1\nstep D#1\n",
     {"", ""},
     {"W #1 LOCKED (top pane): ready, next: store W in cell 0",
      "D #1 LOCKED (bottom pane): blocked, waits for the critical section, held by W #1"},
     "Your turn"},
    {"AbandonReleaseDWaits",
     "Abandon",
     "press RELEASE\nstep W#1 2\nstep W#1 5\nstep D#1\nstep D#1\n",
     {"WWWWW", ""},
     {"D #1 RELEASE (bottom pane): blocked, waits for the mutex, held by W #1"},
     "Your turn"},
    // W ends holding the mutex: D's next try takes it, as abandoned, over W's half.
    {"AbandonAbandonDTakesItAbandoned",
     "Abandon",
     "press ABANDON\nstep W#1 2\nrun W#1\nstep D#1 2\nstep D#1 3\n",
     {Repeat('W', kCells / 2), Over("DDD", Repeat('W', kCells / 2))},
     {"W #1 ABANDON (top pane): done",
      "D #1 ABANDON (bottom pane): ready, next: store D in cell 3"},
     "Your turn"},
    // W ends inside the critical section: D's try is refused, for good.
    {"AbandonSectionDRefusedForEver",
     "Abandon",
     "press SECTION\nstep W#1 2\nrun W#1\nstep D#1 2\n",
     {Repeat('W', kCells / 2), ""},
     {"W #1 SECTION (top pane): done",
      "D #1 SECTION (bottom pane): blocked, waits for the critical section; its owner has ended"},
     ""},
    // Both consumers asleep, P puts a and wakes both; C1 takes a. Under WHILE, C2 checks again
    // and sleeps on; under IF it takes from the empty queue. The queue's pane shows the queue
    // after P's put.
    {"QueueWhileTheSecondSleepsAgain",
     "Queue",
     "press WHILE\nstep P#1\nstep C#1 3\nstep K#1 3\nstep P#1 4\nstep C#1 4\nstep K#1 2\n",
     {"a.......", "a", ""},
     {"K #1 WHILE (bottom pane): asleep on notEmpty of #1",
      "P #1 WHILE (top pane): ready, next: enter the critical section of #1"},
     "Your turn"},
    {"QueueIfTheSecondTakesNothing",
     "Queue",
     "press IF\nstep P#1\nstep C#1 3\nstep K#1 3\nstep P#1 4\nstep C#1 4\nstep K#1 4\n",
     {"a.......", "a", "?"},
     {"K #1 IF (bottom pane): ready, next: enter the critical section of #1"},
     "Your turn"},
};

TEST(StepCases, CoverEveryButtonThatStartsThreads) {
    for (const programs::Program& program : programs::All()) {
        for (const programs::Button& button : program.buttons) {
            if (button.writers.empty()) continue;
            bool covered =
                std::any_of(std::begin(kCases), std::end(kCases), [&](const StepCase& c) {
                    return program.name == c.program &&
                           c.schedule.find("press " + button.caption + "\n") != std::string::npos;
                });
            EXPECT_TRUE(covered) << program.name << " " << button.caption << " has no schedule";
        }
    }
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

class StepPlayback : public testing::TestWithParam<StepCase> {};

// Both runs at once: the steps are the schedule's, whatever else the machine does.
TEST_P(StepPlayback, ShowsWhatTheOrderMakesTheSameEachTime) {
    const StepCase& c = GetParam();
    SteppedDemo first(c.program, c.schedule), second(c.program, c.schedule);
    ASSERT_TRUE(first.Ok() && second.Ok());
    for (SteppedDemo* run : {&first, &second}) {
        ASSERT_TRUE(run->WaitUntilPlayed());
        EXPECT_EQ(run->News().find("cannot be taken"), std::string::npos) << run->News();
        EXPECT_EQ(run->Panes(), c.panes) << "the panes show:" << Describe(run->Panes());
        std::vector<std::string> threads = run->Threads();
        for (const std::string& part : c.threads) {
            EXPECT_TRUE(Has(threads, part)) << "no \"" << part << "\" in" << Lines(threads);
        }
        EXPECT_NE(run->Status().find(c.status), std::string::npos) << run->Status();
    }
    EXPECT_EQ(first.Panes(), second.Panes());
    EXPECT_EQ(first.Threads(), second.Threads());
}

INSTANTIATE_TEST_SUITE_P(Schedules, StepPlayback, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.label);
                         });

// A line that cannot be taken stops the playing and says why; the run is the learner's from there.
TEST(StepPlaybackError, NamesTheLineAndItsReason) {
    SteppedDemo demo("Mutex", "press LOCK\nstep W#1 2\nstep D#1\nstep Q#1\nstep W#1\n");
    ASSERT_TRUE(demo.Ok());
    ASSERT_TRUE(demo.WaitUntilPlayed());
    EXPECT_NE(demo.News().find("Line 5 cannot be taken: there is no thread Q #1"),
              std::string::npos)
        << demo.News();
    EXPECT_EQ(demo.Panes(), (Snapshot{"", ""}));  // the line after it was not played
}

// Each program's example schedule, as the download has it: the learner's order makes the lesson's
// outcome, and the run then goes on freely, or to where nobody is left to choose. The end is
// when the panes show what that order must give, however the free rest was scheduled.
struct GalleryCase {
    const char* program;
    const char* file;  // under Thread/PROGRAM/
    bool (*ended)(const Snapshot& panes);
    std::string status;  // a part of the scheduler's status at the end
};

void PrintTo(const GalleryCase& c, std::ostream* out) { *out << c.file; }

const std::string kFree = "The run goes freely";

// Both writers' passes are over, and the first ten cells keep the letters the learner stored.
bool Alternated(const Snapshot& s, char background) {
    for (const std::string& pane : s) {
        if (pane.size() != kCells || Contains(pane, background) ||
            pane.rfind("WDWDWDWDWD", 0) != 0 || !OnlyLetters(pane, "WD")) {
            return false;
        }
    }
    return true;
}

const GalleryCase kGallery[] = {
    {"Mutex", "mutex-unlock-alternate.schedule", [](const Snapshot& s) { return Alternated(s, 0); },
     kFree},
    {"Vestrel", "vestrel-unlock-alternate.schedule",
     [](const Snapshot& s) { return Alternated(s, 'I'); }, kFree},
    // H writes first, and O and T only after it gave back its unit: neither shows an H at the end.
    {"Semaphore", "semaphore-two-h-first.schedule",
     [](const Snapshot& s) {
         return s[2] == Repeat('H', kCells) && s[0].size() == kCells && s[1].size() == kCells &&
                OnlyLetters(s[0], "OT") && OnlyLetters(s[1], "OT");
     },
     kFree},
    // T writes its whole pass over O's first five letters; H writes once both are done.
    {"Event", "event-start-t-early.schedule",
     [](const Snapshot& s) {
         return s == Snapshot{Repeat('T', 5) + Repeat('O', kCells - 5), Repeat('T', kCells),
                              Repeat('H', kCells)};
     },
     kFree},
    {"Deadlock", "deadlock-crossed-deadlock.schedule",
     [](const Snapshot& s) {
         return s == Snapshot{"holds A, waits for B", "holds B, waits for A"};
     },
     "This is a deadlock."},
    // Each writer takes both mutexes, writes its pass and gives both back before the other asks.
    {"Deadlock", "deadlock-crossed-through.schedule",
     [](const Snapshot& s) {
         return s == Snapshot{Repeat('W', kCells), Repeat('D', kCells)};
     },
     "Your turn"},
    // Two SIGNALs let one writer through: the other two wait for a SIGNAL, which is no deadlock.
    {"Broadcast", "broadcast-auto-two-signals-one.schedule",
     [](const Snapshot& s) {
         return s == Snapshot{"", Repeat('T', kCells), ""};
     },
     "This is no deadlock"},
    // R reads three dots, then X's letters: torn, however the rest runs.
    {"ReadWrite", "readwrite-none-torn-early.schedule",
     [](const Snapshot& s) {
         return s[0].size() == kCells && s[0].rfind("...XXXXXXX", 0) == 0 &&
                s[1].size() == kCells && s[2] == Repeat('X', kCells);
     },
     kFree},
    // Both readers read every cell before X writes one.
    {"ReadWrite", "readwrite-none-only-dots.schedule",
     [](const Snapshot& s) {
         return s == Snapshot{Repeat('.', kCells), Repeat('.', kCells), Repeat('X', kCells)};
     },
     kFree},
    // W appends all its letters, then D all of its: none lost, and D, last, says so.
    {"Append", "append-plain-lose-none.schedule",
     [](const Snapshot& s) {
         const std::string text = Repeat('W', 128) + Repeat('D', 128);
         return s == Snapshot{Repeat('W', 128),
                              text + "\r\nthe text has 256 letters of 256 appended: 0 lost"};
     },
     "Your turn"},
    // D's first letter overwrites W's in cell 0; then each appends the rest of its letters.
    {"Append", "append-plain-lose-one.schedule",
     [](const Snapshot& s) {
         const std::string wEnd = "D" + Repeat('W', 127);
         return s == Snapshot{wEnd, wEnd + Repeat('D', 127) +
                                        "\r\nthe text has 255 letters of 256 appended: 1 lost"};
     },
     "Your turn"},
    // D's pass over W's half, after its wait took the mutex that W's end left abandoned.
    {"Abandon", "abandon-abandon-over-half.schedule",
     [](const Snapshot& s) {
         return s == Snapshot{Repeat('W', kCells / 2), Repeat('D', kCells)};
     },
     kFree},
    // C2 takes nothing at the first letter; the rest runs freely, and every letter is taken.
    {"Queue", "queue-if-take-nothing.schedule",
     [](const Snapshot& s) {
         std::string taken = s[1] + s[2];
         std::erase(taken, '?');
         return s[2].rfind("?", 0) == 0 && s[1].rfind("a", 0) == 0 && taken.size() == 128;
     },
     kFree},
};

TEST(GalleryCases, CoverEveryProgramAndEveryScheduleFile) {
    ExpectEveryProgramCovered(
        kGallery, [](const GalleryCase& c) { return c.program; }, "kGallery");
    for (const programs::Program& program : programs::All()) {
        WIN32_FIND_DATAA found;
        std::string pattern = std::string(THREAD_DIR) + "/" + program.name + "/*.schedule";
        HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
        for (bool more = search != INVALID_HANDLE_VALUE; more;
             more = ::FindNextFileA(search, &found)) {
            bool covered =
                std::any_of(std::begin(kGallery), std::end(kGallery), [&](const GalleryCase& c) {
                    return program.name == c.program && std::string(found.cFileName) == c.file;
                });
            EXPECT_TRUE(covered) << program.name << "/" << found.cFileName << " has no case";
        }
        if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
    }
}

class GallerySchedule : public testing::TestWithParam<GalleryCase> {};

TEST_P(GallerySchedule, PlaysToItsLesson) {
    const GalleryCase& c = GetParam();
    std::ifstream in(std::string(THREAD_DIR) + "/" + c.program + "/" + c.file, std::ios::binary);
    ASSERT_TRUE(in) << "no " << c.file;
    std::stringstream text;
    text << in.rdbuf();
    SteppedDemo demo(c.program, text.str(), false);
    ASSERT_TRUE(demo.Ok());
    ASSERT_TRUE(demo.WaitUntil(
        [](const Snapshot&) {},
        [&](const Snapshot& panes) { return c.ended(panes) && !stepped::Busy(demo.Status()); }));
    EXPECT_NE(demo.Status().find(c.status), std::string::npos) << demo.Status();
    EXPECT_EQ(demo.News().find("cannot be taken"), std::string::npos) << demo.News();
}

INSTANTIATE_TEST_SUITE_P(Files, GallerySchedule, testing::ValuesIn(kGallery),
                         [](const testing::TestParamInfo<GalleryCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

}  // namespace
