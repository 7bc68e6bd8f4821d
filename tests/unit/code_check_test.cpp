// The table's code held to hand-made logs of free runs: each press's writers follow the table's
// own code, and the same log fails against a row with a line missing, two lines out of order
// (two releases of different objects too), a line too many, no time-out line for a back-off, or
// a pause longer than the log has, unless a learner scheduled the run, which skips the pauses.
// Steps after the dialog is asked to close are no part of the code.
#include <gtest/gtest.h>

#include <functional>

#include "code_check.h"
#include "log_builder.h"

namespace {

using eventlog::Kind;
using programs::CodeLine;
using recorder::LogBuilder;

constexpr uint64_t kGuard = 0x100, kSecond = 0x200;

const programs::Program& Row(const char* name) { return programs::Named(name); }
int Pane(const char* program, int index) { return Row(program).panes[index].control; }

// A writer's begin, then a wait from beginMs + 0.1 that ends at holdsMs.
void BeginAndWait(LogBuilder& log, uint32_t thread, char letter, double beginMs, double holdsMs,
                  uint64_t object, const char* what) {
    log.Add(beginMs, Kind::kWriterBegin, thread, 0, letter)
        .Add(beginMs + 0.1, Kind::kWaitBegin, thread, object, 0, what)
        .Add(holdsMs, Kind::kWaitEnd, thread);
}

// Mutex's LOCK: W holds the mutex first, D waits for it until W releases it.
void MutexLock(LogBuilder& log) {
    const programs::Program& row = Row("Mutex");
    log.Press(0, row.Control("LOCK"), "LOCK", {{11, Pane("Mutex", 0)}, {12, Pane("Mutex", 1)}});
    BeginAndWait(log, 11, 'W', 1, 1.3, kGuard, "the mutex");
    log.Letters(2, 11).Add(2562, Kind::kRelease, 11, kGuard, 0, "the mutex");
    log.Add(2562.5, Kind::kWriterEnd, 11);
    BeginAndWait(log, 12, 'D', 1.1, 2562.2, kGuard, "the mutex");
    log.Letters(2563, 12).Add(5123, Kind::kRelease, 12, kGuard, 0, "the mutex");
    log.Add(5123.5, Kind::kWriterEnd, 12).Add(6000, Kind::kClose, LogBuilder::kUiThread);
}

// Deadlock's BACKOFF, W alone: its wait for B times out once, it backs off, retries and gets
// through. holdingMs: from its first mutex to its wait for the second.
void Backoff(LogBuilder& log, double holdingMs = 100.5) {
    log.Press(0, Row("Deadlock").Control("BACKOFF"), "BACKOFF", {{21, Pane("Deadlock", 0)}});
    BeginAndWait(log, 21, 'W', 1, 1.2, kGuard, "mutex A");
    double second = 1.2 + holdingMs;
    log.Add(second, Kind::kWaitBegin, 21, kSecond, 0, "mutex B")
        .Add(second + 50.2, Kind::kWaitEnd, 21, 0, 1)
        .Add(second + 50.4, Kind::kRelease, 21, kGuard, 0, "mutex A")
        .Add(second + 80, Kind::kRetry, 21)
        .Add(second + 80.1, Kind::kWaitBegin, 21, kGuard, 0, "mutex A")
        .Add(second + 80.2, Kind::kWaitEnd, 21)
        .Add(second + 181, Kind::kWaitBegin, 21, kSecond, 0, "mutex B")
        .Add(second + 181.1, Kind::kWaitEnd, 21)
        .Letters(second + 182, 21)
        .Add(second + 2742, Kind::kRelease, 21, kSecond, 0, "mutex B")
        .Add(second + 2742.1, Kind::kRelease, 21, kGuard, 0, "mutex A")
        .Add(second + 2742.2, Kind::kWriterEnd, 21);
}

// Deadlock's CROSSED, W alone: it holds A and waits for B until the dialog closes, when it stops
// and gives A back.
void CrossedUntilClose(LogBuilder& log) {
    log.Press(0, Row("Deadlock").Control("CROSSED"), "CROSSED", {{31, Pane("Deadlock", 0)}});
    BeginAndWait(log, 31, 'W', 1, 1.2, kGuard, "mutex A");
    log.Add(150, Kind::kWaitBegin, 31, kSecond, 0, "mutex B")
        .Add(3000, Kind::kClose, LogBuilder::kUiThread)
        .Add(3000.5, Kind::kWaitEnd, 31, 0, 2)
        .Add(3000.6, Kind::kRelease, 31, kGuard, 0, "mutex A")
        .Add(3000.7, Kind::kWriterEnd, 31);
}

// Deadlock's ALL: W takes A and B in one wait for both; D waits for B and A until W gives both
// back.
void AllAtOnce(LogBuilder& log) {
    log.Press(0, Row("Deadlock").Control("ALL"), "ALL",
              {{51, Pane("Deadlock", 0)}, {52, Pane("Deadlock", 1)}});
    log.Add(1, Kind::kWriterBegin, 51, 0, 'W')
        .Add(1.1, Kind::kWaitBegin, 51, kGuard, 0, "mutex A and mutex B")
        .Add(1.1, Kind::kWaitAlso, 51, kSecond)
        .Add(1.2, Kind::kWaitEnd, 51);
    log.Add(1.05, Kind::kWriterBegin, 52, 0, 'D')
        .Add(1.15, Kind::kWaitBegin, 52, kSecond, 0, "mutex B and mutex A")
        .Add(1.15, Kind::kWaitAlso, 52, kGuard);
    log.Letters(2, 51)
        .Add(2562, Kind::kRelease, 51, kSecond, 0, "mutex B")
        .Add(2562.1, Kind::kRelease, 51, kGuard, 0, "mutex A")
        .Add(2562.2, Kind::kWriterEnd, 51);
    log.Add(2580, Kind::kWaitEnd, 52)
        .Letters(2581, 52)
        .Add(5141, Kind::kRelease, 52, kGuard, 0, "mutex A")
        .Add(5141.1, Kind::kRelease, 52, kSecond, 0, "mutex B")
        .Add(5141.2, Kind::kWriterEnd, 52);
}

// Abandon's ABANDON: W takes the mutex, stores 128 letters and ends holding it; D's wait ends
// abandoned as W ends, and D's letters begin noticeMs later.
void Abandoned(LogBuilder& log, double noticeMs = 1000.5) {
    log.Press(0, Row("Abandon").Control("ABANDON"), "ABANDON",
              {{51, Pane("Abandon", 0)}, {52, Pane("Abandon", 1)}});
    BeginAndWait(log, 51, 'W', 1, 1.2, kGuard, "the mutex");
    log.Add(1.5, Kind::kWriterBegin, 52, 0, 'D')
        .Add(1.6, Kind::kWaitBegin, 52, kGuard, 0, "the mutex");
    log.Letters(2, 51, 128).Add(1282, Kind::kWriterEnd, 51);
    log.Add(1282.5, Kind::kWaitEnd, 52, 0, 3)
        .Letters(1282.5 + noticeMs, 52)
        .Add(1282.5 + noticeMs + 2560, Kind::kRelease, 52, kGuard, 0, "the mutex")
        .Add(1282.5 + noticeMs + 2561, Kind::kWriterEnd, 52);
}

// ReadWrite's SHARED: R reads under the lock; X begins xBeginMs after it was created.
void ReadWriteShared(LogBuilder& log, double xBeginMs = 500.5) {
    log.Press(0, Row("ReadWrite").Control("SHARED"), "SHARED",
              {{41, Pane("ReadWrite", 0)}, {43, Pane("ReadWrite", 2)}});
    BeginAndWait(log, 41, 0, 1, 1.2, kGuard, "the lock, shared");
    log.Reads(2, 41, 0x300, std::string(256, '.'))
        .Add(5125, Kind::kRelease, 41, kGuard, 0, "the lock")
        .Add(5125.1, Kind::kWriterEnd, 41);
    BeginAndWait(log, 43, 'X', 0.05 + xBeginMs, 5125.2, kGuard, "the lock, exclusive");
    log.Letters(5126, 43)
        .Add(7686, Kind::kRelease, 43, kGuard, 0, "the lock")
        .Add(7686.1, Kind::kWriterEnd, 43);
}

// A copy of the program's row with the code of the button's writer of that letter changed.
programs::Program Changed(const char* name, const char* caption, char letter,
                          const std::function<void(std::vector<CodeLine>&)>& change) {
    programs::Program row = Row(name);
    for (programs::Button& button : row.buttons) {
        if (button.caption != caption) continue;
        for (programs::Writer& writer : button.writers) {
            if (writer.letter == letter) change(writer.code);
        }
    }
    return row;
}

// Append's PLAIN, W alone: 128 times its length, a pause, its store into that cell. Full: the
// text has no cell left from the first, so it stores nothing and stops.
void AppendPlain(LogBuilder& log, bool full = false, bool skipsALength = false) {
    log.Press(0, Row("Append").Control("PLAIN"), "PLAIN", {{31, Pane("Append", 0)}});
    log.Add(1, Kind::kWriterBegin, 31, 0, 'W');
    double ms = 2;
    for (int n = 0; n < (full ? 1 : 128); ++n, ms += 11) {
        if (!(skipsALength && n == 5)) {
            log.Add(ms, Kind::kLength, 31, 0, full ? 256 : n);
        }
        if (!full) log.Add(ms + 10.5, Kind::kStore, 31, 0, n);
    }
    log.Add(ms, Kind::kWriterEnd, 31).Add(ms + 100, Kind::kClose, LogBuilder::kUiThread);
}

struct Case {
    const char* name;
    std::function<void(LogBuilder&)> log;
    std::function<programs::Program()> row;
    const char* error;  // what the check says, in part; null: it passes
};

const Case kCases[] = {
    {"MutexLockFollowsItsCode", MutexLock, [] { return Row("Mutex"); }, nullptr},
    {"MutexLockWithoutItsRelease", MutexLock,
     [] { return Changed("Mutex", "LOCK", 'W', [](auto& code) { code.pop_back(); }); },
     "W of press #1 LOCK: its step 259, a release at 2562.0 ms, follows no line of its code from "
     "line 2"},
    {"MutexLockWaitAfterItsLetters", MutexLock,
     [] { return Changed("Mutex", "LOCK", 'D', [](auto& code) { std::swap(code[1], code[2]); }); },
     "D of press #1 LOCK: its step 2, a wait at 1.2 ms, follows no line"},
    {"MutexLockWithAReleaseTooMany", MutexLock,
     [] { return Changed("Mutex", "LOCK", 'W', [](auto& code) { code.push_back(code.back()); }); },
     "W of press #1 LOCK: its step 260, its end at 2562.5 ms, follows no line of its code from "
     "line 3 (ReleaseMutex(mutex))"},
    {"MutexUnlockCodeForLock", MutexLock,
     [] {
         programs::Program row = Row("Mutex");
         row.buttons[0].writers[1].code = row.buttons[1].writers[1].code;
         return row;
     },
     "D of press #1 LOCK: its step 2, a wait"},
    {"BackoffRetriesThroughItsLoop", [](LogBuilder& log) { Backoff(log); },
     [] { return Row("Deadlock"); }, nullptr},
    {"BackoffWithoutItsTimeoutLine", [](LogBuilder& log) { Backoff(log); },
     [] {
         return Changed("Deadlock", "BACKOFF", 'W',
                        [](auto& code) { code.erase(code.begin() + 4); });
     },
     "W of press #1 BACKOFF: its step 4, a release at 152.1 ms, follows no line of its code from "
     "line 3"},
    {"BackoffReleasingInTheOtherOrder", [](LogBuilder& log) { Backoff(log); },
     [] {
         return Changed("Deadlock", "BACKOFF", 'W',
                        [](auto& code) { std::swap(code[6], code[7]); });
     },
     "W of press #1 BACKOFF: its step 264, a release at 2843.7 ms, of another object than the one "
     "line 6 (ReleaseMutex(mutexA)) names"},
    {"BackoffWithAShorterHold", [](LogBuilder& log) { Backoff(log, 60); },
     [] { return Row("Deadlock"); },
     "W of press #1 BACKOFF: its step 3, a wait that timed out at 61.2 ms, began 60.0 ms after the "
     "step before "
     "ended, under the 100 ms of pause before line 3"},
    {"CrossedIsCheckedUntilTheClose", CrossedUntilClose, [] { return Row("Deadlock"); }, nullptr},
    {"AllTakesBothInOneWait", AllAtOnce, [] { return Row("Deadlock"); }, nullptr},
    {"AllReleasingInTheOtherOrder", AllAtOnce,
     [] {
         return Changed("Deadlock", "ALL", 'D', [](auto& code) { std::swap(code[3], code[4]); });
     },
     "D of press #1 ALL: its step 259, a release at 5141.0 ms, of another object than the one "
     "line 3 (ReleaseMutex(mutexB)) names"},
    {"ReadWriteSharedFollowsItsCode", [](LogBuilder& log) { ReadWriteShared(log); },
     [] { return Row("ReadWrite"); }, nullptr},
    {"ReadWriteSharedWithXStartingEarly", [](LogBuilder& log) { ReadWriteShared(log, 300); },
     [] { return Row("ReadWrite"); },
     "X of press #1 SHARED: its step 1, its begin at 300.1 ms, began 300.0 ms after the step "
     "before ended, under the 500 ms of pause before line 1"},
    {"ReadWriteScheduledSkipsThePause",
     [](LogBuilder& log) {
         ReadWriteShared(log, 300);
         log.Add(0.2, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "run X#1");
     },
     [] { return Row("ReadWrite"); }, nullptr},
    {"AbandonFollowsItsCode", [](LogBuilder& log) { Abandoned(log); },
     [] { return Row("Abandon"); }, nullptr},
    {"AbandonWithAShorterNotice", [](LogBuilder& log) { Abandoned(log, 500); },
     [] { return Row("Abandon"); },
     "D of press #1 ABANDON: its step 3, a store in cell 0 at 1782.5 ms, began 500.0 ms after the "
     "step before ended, under the 1000 ms of pause before line 3"},
    {"ReadWriteSharedReaderWithoutItsRead", [](LogBuilder& log) { ReadWriteShared(log); },
     [] {
         return Changed("ReadWrite", "SHARED", 'R',
                        [](auto& code) { code.erase(code.begin() + 2); });
     },
     "R of press #1 SHARED: its step 3, a reading at 2.0 ms, follows no line"},
    {"AppendPlainFollowsItsCode", [](LogBuilder& log) { AppendPlain(log); },
     [] { return Row("Append"); }, nullptr},
    {"AppendPlainFindingTheTextFull", [](LogBuilder& log) { AppendPlain(log, true); },
     [] { return Row("Append"); }, nullptr},
    {"AppendPlainStoringWithoutItsLength", [](LogBuilder& log) { AppendPlain(log, false, true); },
     [] { return Row("Append"); }, "W of press #1 PLAIN: its step 12, a store in cell 5"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CodeCheckTest : public testing::TestWithParam<Case> {};

TEST_P(CodeCheckTest, SaysWhetherTheStepsFollowTheCode) {
    const Case& c = GetParam();
    LogBuilder builder;
    c.log(builder);
    recorder::RunLog log = builder.Decode();
    ASSERT_TRUE(log.Ok()) << log.error;
    recorder::CodeCheck check = recorder::CheckCode(log, c.row());
    if (c.error == nullptr) {
        EXPECT_EQ(check.error, "");
        EXPECT_EQ(check.writers, int(log.writers.size()));
        EXPECT_GT(check.steps, 0);
    } else {
        EXPECT_NE(check.error.find(c.error), std::string::npos) << check.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CodeCheckTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
