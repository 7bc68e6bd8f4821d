// The replay page's run from a program's event log: a hand-made Mutex log (LOCK, REFRESH, CLOSE)
// through the programs' own appender, decoded as record.exe decodes one, then made into what the
// page shows.
#include "replay_from_log.h"

#include <gtest/gtest.h>

#include "log_builder.h"
#include "program_facts.h"
#include "replay_page.h"
#include "thread_names.h"

namespace {

using eventlog::Kind;
using recorder::LogBuilder;
using recorder::ReplayRun;

// Thread ids as the log records carry them. The Press record ties each id to a pane's control, and
// the later records of that thread are gathered under the same id, so the two must differ.
constexpr uint32_t kW = 21, kD = 22;
// Identifies the mutex in wait and release records. Both threads' records carry this one value,
// which is why the run ends up with a single object that both waits point to as index 0.
constexpr uint64_t kMutex = 0x4000;

// LOCK at 100 ms: W takes the mutex at once and writes 3 letters, D waits for it until W
// releases it and writes 2; REFRESH at 120 ms empties both panes; CLOSE at 200 ms.
ReplayRun LockRun() {
    const programs::Program& mutex = programs::Named("Mutex");
    const int top = mutex.panes[0].control, bottom = mutex.panes[1].control;
    LogBuilder log;
    // The list pairs each started thread with the control of the pane it writes to; that is how W
    // comes out as "top" and D as "bottom". This press is also the run's zero: a record at 100.2
    // ms becomes 200 us.
    log.Press(100, mutex.Control("LOCK"), "LOCK", {{kW, top}, {kD, bottom}});
    log.Add(100.2, Kind::kWriterBegin, kW, 0, 'W');
    log.Add(100.3, Kind::kWaitBegin, kW, kMutex, 0, "the mutex");
    log.Add(100.4, Kind::kWaitEnd, kW);
    log.Add(100.5, Kind::kWriterBegin, kD, 0, 'D');
    log.Add(100.6, Kind::kWaitBegin, kD, kMutex, 0, "the mutex");
    // Letters spaces the stores 10 ms apart, here at 101, 111 and 121 ms, so the third is expected
    // at 21000 us. It logs a display with each store as well: the first begins 10 us after its
    // store and lasts 50 us.
    log.Letters(101, kW, 3);
    // W's release has to come before the end of D's wait, 0.1 ms later, and name the same mutex,
    // for D's wait to count as handed over by W.
    log.Add(131, Kind::kRelease, kW, kMutex, 0, "the mutex");
    log.Add(131.1, Kind::kWaitEnd, kD);
    log.Add(131.2, Kind::kWriterEnd, kW);
    // This press is added after records of 131 ms although it happened at 120 ms. Records stay in
    // time order within each thread, but not across threads, and the run must still place the
    // press at 20000 us.
    log.Press(120, mutex.Control("REFRESH"), "REFRESH");
    // One cleared pane is enough to mark the press before it as one that clears: REFRESH gets the
    // flag and LOCK, with no such record after it and before REFRESH, does not.
    log.Add(120.05, Kind::kCleared, LogBuilder::kUiThread, 0, top);
    log.Letters(132, kD, 2);
    log.Add(152, Kind::kRelease, kD, kMutex, 0, "the mutex");
    log.Add(152.1, Kind::kWriterEnd, kD);
    // CLOSE's handler ends the dialog.
    log.Add(200, Kind::kButton, LogBuilder::kUiThread, 0, mutex.Control("CLOSE"), "CLOSE");
    // The run's close is taken from this record and not from the button's, 0.05 ms earlier: 200.05
    // - 100 ms gives the expected 100050 us, where the button would give 100000.
    log.Add(200.05, Kind::kClose, LogBuilder::kUiThread, 0, 0);
    log.Add(200.1, Kind::kButtonDone, LogBuilder::kUiThread);
    recorder::RunLog decoded = log.Decode();
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a ReplayRun. A log that fails to decode is reported here, and the
    // caller's own checks still run.
    EXPECT_TRUE(decoded.Ok()) << decoded.error;
    return recorder::ReplayFromLog(decoded, mutex, "Mutex LOCK +0.02s REFRESH");
}

// Three buttons are logged but two presses are kept: CLOSE shows up as closeUs alone. Listing it
// as a press too would tell the end of the run twice.
TEST(ReplayFromLog, PressesFromTheFirstWithoutTheClose) {
    ReplayRun run = LockRun();
    EXPECT_EQ(run.title, "Mutex LOCK +0.02s REFRESH");
    ASSERT_EQ(run.presses.size(), 2u);
    EXPECT_EQ(run.presses[0].us, 0);
    EXPECT_EQ(run.presses[0].caption, "LOCK");
    EXPECT_FALSE(run.presses[0].clears);
    EXPECT_EQ(run.presses[1].us, 20000);
    EXPECT_TRUE(run.presses[1].clears);
    EXPECT_EQ(run.closeUs, 100050);
}

TEST(ReplayFromLog, ChallengesReachedInTheOrderLogged) {
    const programs::Program& mutex = programs::Named("Mutex");
    LogBuilder log;
    log.Press(100, mutex.Control("UNLOCK"), "UNLOCK");
    log.Add(140.5, Kind::kChallenge, LogBuilder::kUiThread, 0, 0, "mutex-unlock-alternate");
    // The id must come back whole, however the appender stores a text of this length. The check on
    // the run's second challenge compares the full string, so a cut or a lost piece would fail.
    log.Add(150, Kind::kChallenge, LogBuilder::kUiThread, 0, 0,
            "an-id-longer-than-one-records-text");
    recorder::RunLog decoded = log.Decode();
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    ASSERT_EQ(decoded.challenges.size(), 2u);
    // Decoded times are still milliseconds on the log's own clock. ReplayFromLog is what subtracts
    // the first press and changes the unit: 140.5 - 100 = 40.5 ms, hence 40500 us below.
    EXPECT_EQ(decoded.challenges[0].ms, 140.5);
    ReplayRun run = recorder::ReplayFromLog(decoded, mutex, "Mutex UNLOCK");
    ASSERT_EQ(run.challenges.size(), 2u);
    EXPECT_EQ(run.challenges[0].us, 40500);
    EXPECT_EQ(run.challenges[0].id, "mutex-unlock-alternate");
    EXPECT_EQ(run.challenges[1].us, 50000);
    EXPECT_EQ(run.challenges[1].id, "an-id-longer-than-one-records-text");
    // A run that reached none has none.
    EXPECT_TRUE(LockRun().challenges.empty());
}

TEST(ReplayFromLog, WritersWithTheirPanesWaitsAndReleases) {
    ReplayRun run = LockRun();
    ASSERT_EQ(run.objects.size(), 1u);
    EXPECT_EQ(run.objects[0].kind, "mutex");
    EXPECT_EQ(run.objects[0].name, "the mutex");
    ASSERT_EQ(run.writers.size(), 2u);
    const recorder::ReplayWriter& w = run.writers[0];
    EXPECT_EQ(w.letter, 'W');
    EXPECT_EQ(w.pane, "top");
    // Presses are numbered from 1 here, while objects, writers and releases are referred to by
    // indexes from 0.
    EXPECT_EQ(w.press, 1);
    EXPECT_EQ(w.threadId, kW);
    EXPECT_EQ(w.startUs, 200);
    ASSERT_EQ(w.waits.size(), 1u);
    EXPECT_EQ(w.waits[0].begunUs, 300);
    EXPECT_EQ(w.waits[0].endedUs, 400);
    // The braces make a vector of one element, index 0 into run.objects; parentheses would make an
    // empty vector and change what is checked.
    EXPECT_EQ(w.waits[0].objects, std::vector<int>{0});
    EXPECT_TRUE(w.waits[0].handedBy.empty());  // the mutex was free
    ASSERT_EQ(w.stores.size(), 3u);
    EXPECT_EQ(w.stores[2].us, 21000);
    EXPECT_EQ(w.stores[2].cell, 2);
    ASSERT_EQ(w.displays.size(), 3u);
    EXPECT_EQ(w.displays[0].beginUs, 1010);
    EXPECT_EQ(w.displays[0].endUs, 1060);
    EXPECT_EQ(w.displays[2].length, 3);
    ASSERT_EQ(w.releases.size(), 1u);
    EXPECT_EQ(w.releases[0].us, 31000);
    EXPECT_EQ(w.endUs, 31200);
    const recorder::ReplayWriter& d = run.writers[1];
    EXPECT_EQ(d.pane, "bottom");
    EXPECT_EQ(d.waits[0].endedUs, 31100);
    // W's release of the mutex handed it over.
    ASSERT_EQ(d.waits[0].handedBy.size(), 1u);
    // Both numbers are indexes: writer 0 is W in run.writers, and release 0 is the first entry in
    // W's own releases, the one at 31000 us.
    EXPECT_EQ(d.waits[0].handedBy[0].writer, 0);
    EXPECT_EQ(d.waits[0].handedBy[0].release, 0);
    EXPECT_EQ(d.endUs, 52100);
}

// NONE at 100 ms: the reader R reads two dots and then an X that the writer stored meanwhile.
TEST(ReplayFromLog, AReaderIsNamedByItsPaneAndKeepsTheLettersItRead) {
    const programs::Program& readWrite = programs::Named("ReadWrite");
    const int top = readWrite.panes[0].control, bottom = readWrite.panes[2].control;
    constexpr uint32_t kR = 31, kX = 33;
    constexpr uint64_t kBuffer = 0x5000, kLock = 0x6000;
    LogBuilder log;
    log.Press(100, readWrite.Control("NONE"), "NONE", {{kR, top}, {kX, bottom}});
    // The last argument is 0 where a writer gives its letter, so the log alone does not say what
    // to call this thread.
    log.Add(100.2, Kind::kWriterBegin, kR, 0, 0);
    // The reads come 20 ms apart, the third 40.01 ms after the time given here, which makes 40310
    // us on the page. Its X is therefore read after the writer's letters, which start at 110 ms.
    log.Reads(100.3, kR, kBuffer, "..X");
    log.Add(100.4, Kind::kWriterBegin, kX, 0, 'X');
    log.Add(100.5, Kind::kWaitBegin, kX, kLock, 0, "the lock, exclusive");
    log.Add(100.6, Kind::kWaitEnd, kX);
    log.Letters(110, kX, 3);
    log.Add(141, Kind::kRelease, kX, kLock, 0, "the lock");
    log.Add(141.1, Kind::kWriterEnd, kX);
    log.Add(170, Kind::kWriterEnd, kR);
    recorder::RunLog decoded = log.Decode();
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    // Has to run between decoding and ReplayFromLog: it changes the decoded log in place, and the
    // run copies its letters from there. The reader's thread was tied to the top pane by the
    // press, and that pane yields the 'R' expected below.
    recorder::NameThreadsByTheirPanes(&decoded, readWrite);
    ReplayRun run = recorder::ReplayFromLog(decoded, readWrite, "ReadWrite NONE");

    ASSERT_EQ(run.writers.size(), 2u);
    const recorder::ReplayWriter& r = run.writers[0];
    EXPECT_EQ(r.letter, 'R');
    EXPECT_TRUE(r.reader);
    EXPECT_TRUE(r.stores.empty());
    ASSERT_EQ(r.reads.size(), 3u);
    std::string read;
    for (const recorder::ReplayCellRead& cell : r.reads) read += cell.letter;
    EXPECT_EQ(read, "..X");
    EXPECT_EQ(r.reads[2].cell, 2);
    EXPECT_EQ(r.reads[2].us, 40310);
    EXPECT_EQ(r.displays.size(), 3u);
    const recorder::ReplayWriter& x = run.writers[1];
    EXPECT_FALSE(x.reader);
    ASSERT_EQ(x.waits.size(), 1u);
    // The wait keeps its full wording, with the way the lock was asked for, while the object it
    // shares with the release goes by the plain name. The buffer of the reads is no object of the
    // run, so the count stays at one.
    EXPECT_EQ(x.waits[0].what, "the lock, exclusive");
    ASSERT_EQ(run.objects.size(), 1u);
    EXPECT_EQ(run.objects[0].name, "the lock");
}

// AUTO at 100 ms starts O, which waits for its run's event until SIGNAL's handler sets it.
TEST(ReplayFromLog, AReleaseByAPressIsThePresssOwn) {
    const programs::Program& broadcast = programs::Named("Broadcast");
    constexpr uint32_t kO = 41;
    constexpr uint64_t kEvent = 0x7000;
    LogBuilder log;
    log.Press(100, broadcast.Control("AUTO"), "AUTO", {{kO, broadcast.panes[0].control}});
    log.Add(100.2, Kind::kWriterBegin, kO, 0, 'O');
    log.Add(100.3, Kind::kWaitBegin, kO, kEvent, 0, "this press's auto-reset event");
    log.Press(600, broadcast.Control("SIGNAL"), "SIGNAL");
    // Logged by the UI thread, so there is no writer to own this release. It goes into
    // run.releases with the number of the press whose handler made it, 2 for SIGNAL.
    log.Add(600.05, Kind::kRelease, LogBuilder::kUiThread, kEvent, 0,
            "this press's auto-reset event");
    log.Add(600.2, Kind::kWaitEnd, kO);
    log.Letters(601, kO, 2);
    log.Add(625, Kind::kWriterEnd, kO);
    recorder::RunLog decoded = log.Decode();
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    ReplayRun run = recorder::ReplayFromLog(decoded, broadcast, "Broadcast AUTO +0.5s SIGNAL");

    ASSERT_EQ(run.releases.size(), 1u);
    EXPECT_EQ(run.releases[0].us, 500050);
    EXPECT_EQ(run.releases[0].object, 0);
    EXPECT_EQ(run.releases[0].press, 2);
    ASSERT_EQ(run.writers.size(), 1u);
    EXPECT_TRUE(run.writers[0].releases.empty());
    EXPECT_EQ(run.writers[0].waits[0].objects, std::vector<int>{0});
    // SIGNAL's handler handed the event over.
    ASSERT_EQ(run.writers[0].waits[0].handedBy.size(), 1u);
    // A writer of -1 says that the release index counts in run.releases and not in some writer's
    // list. Code that follows handedBy must test for it before indexing run.writers.
    EXPECT_EQ(run.writers[0].waits[0].handedBy[0].writer, -1);
    EXPECT_EQ(run.writers[0].waits[0].handedBy[0].release, 0);
}

// A learner's LOCK: W stepped to its second letter, D blocked on the mutex W holds; the schedule
// is played out at 150 ms, CLOSE at 200 ms.
TEST(ReplayFromLog, AScheduledRunKeepsTheChoicesAndWhoWasLeftWaiting) {
    const programs::Program& mutex = programs::Named("Mutex");
    const int top = mutex.panes[0].control, bottom = mutex.panes[1].control;
    LogBuilder log;
    log.Add(99, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "press LOCK");
    log.Press(100, mutex.Control("LOCK"), "LOCK", {{kW, top}, {kD, bottom}});
    log.Add(101, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step W#1 4");
    log.Add(101.1, Kind::kWriterBegin, kW, 0, 'W');
    log.Add(101.2, Kind::kWaitBegin, kW, kMutex, 0, "the mutex");
    log.Add(101.3, Kind::kWaitEnd, kW);
    log.Letters(102, kW, 2);
    log.Add(130, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "step D #1 2");
    log.Add(130.1, Kind::kWriterBegin, kD, 0, 'D');
    log.Add(130.2, Kind::kWaitBegin, kD, kMutex, 0, "the mutex");
    // The final 1 marks the hold at which the schedule is played out, and its time gives
    // playedOutUs: 150 - 100 ms is 50000 us.
    log.Add(150, Kind::kHeld, LogBuilder::kUiThread, 0, 1);
    log.Add(199, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "press CLOSE");
    log.Press(200, mutex.Control("CLOSE"), "CLOSE");
    log.Add(200.05, Kind::kClose, LogBuilder::kUiThread, 0, 0);
    // D's wait and thread end only after the dialog has closed. The run leaves these two records
    // out, so D keeps -1 for both ends and is shown as left waiting.
    log.Add(200.2, Kind::kWaitEnd, kD, 0, 2);
    log.Add(200.3, Kind::kWriterEnd, kD);
    recorder::RunLog decoded = log.Decode();
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    ReplayRun run = recorder::ReplayFromLog(decoded, mutex, "Mutex crossed");
    EXPECT_TRUE(run.scheduled);
    // Four choices are logged and three kept, because "press CLOSE" is told as the close. The
    // first was logged at 99 ms, before the run's zero, and would otherwise have a time of -1000
    // us.
    ASSERT_EQ(run.choices.size(), 3u);
    EXPECT_EQ(run.choices[0].us, 0);  // at the press it made
    EXPECT_EQ(run.choices[0].line, "press LOCK");
    EXPECT_EQ(run.choices[0].letter, 0);
    EXPECT_EQ(run.choices[0].press, 1);
    EXPECT_EQ(run.choices[1].letter, 'W');
    EXPECT_EQ(run.choices[1].press, 1);
    EXPECT_EQ(run.choices[2].line, "step D #1 2");
    EXPECT_EQ(run.choices[2].letter, 'D');
    EXPECT_EQ(run.playedOutUs, 50000);
    ASSERT_EQ(run.writers.size(), 2u);
    // W counts as left waiting too, though its wait for the mutex ended at 101.3 ms: it has logged
    // no end of its own when the schedule is played out.
    EXPECT_TRUE(run.writers[0].leftWaiting);
    EXPECT_TRUE(run.writers[1].leftWaiting);
    EXPECT_EQ(run.writers[1].endUs, -1);
    ASSERT_EQ(run.writers[1].waits.size(), 1u);
    EXPECT_EQ(run.writers[1].waits[0].endedUs, -1);

    const std::string data = recorder::ReplayData(run, "{}", "{}");
    // The times of the choices are counted from the first press, not from the choice before: the
    // third is 30000, where a delta would be 29000. A letter of 0 is written as an empty string.
    EXPECT_NE(data.find(",\"scheduled\":{\"choices\":[[0,\"press LOCK\",\"\",1],"
                        "[1000,\"step W#1 4\",\"W\",1],[30000,\"step D #1 2\",\"D\",1]],"
                        "\"playedOut\":50000}"),
              std::string::npos)
        << data;
    EXPECT_NE(data.find(",\"left\":1}"), std::string::npos) << data;
}

// After free the recorder's CLOSE is logged as a choice too: the page tells it as the close.
TEST(ReplayFromLog, TheClosingPressIsNoChoice) {
    const programs::Program& mutex = programs::Named("Mutex");
    LogBuilder log;
    log.Add(99, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "press UNLOCK");
    log.Press(100, mutex.Control("UNLOCK"), "UNLOCK");
    log.Add(101, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "free");
    log.Add(199, Kind::kChoice, LogBuilder::kUiThread, 0, 0, "press CLOSE");
    log.Press(200, mutex.Control("CLOSE"), "CLOSE");
    log.Add(200.05, Kind::kClose, LogBuilder::kUiThread, 0, 0);
    ReplayRun run = recorder::ReplayFromLog(log.Decode(), mutex, "Mutex free");
    ASSERT_EQ(run.choices.size(), 2u);
    EXPECT_EQ(run.choices[1].line, "free");
    // With no hold logged as the end of the schedule there is no such moment, and -1 stands for
    // none.
    EXPECT_EQ(run.playedOutUs, -1);
}

// The page's data carries these keys just for scheduled runs, so a free run's data must lack them
// altogether and not hold them empty.
TEST(ReplayFromLog, AFreeRunsDataHasNoSchedule) {
    ReplayRun run = LockRun();
    EXPECT_FALSE(run.scheduled);
    const std::string data = recorder::ReplayData(run, "{}", "{}");
    EXPECT_EQ(data.find("scheduled"), std::string::npos);
    EXPECT_EQ(data.find("\"left\""), std::string::npos);
}

// The kind is found from words within the logged text, as in "a unit of its press's semaphore". A
// new wording for an object has to keep such a word.
TEST(ReplayFromLog, KindsOfObjectsFromTheirNames) {
    EXPECT_EQ(recorder::ObjectKind("the mutex"), "mutex");
    EXPECT_EQ(recorder::ObjectKind("the critical section"), "critical section");
    EXPECT_EQ(recorder::ObjectKind("a unit of its press's semaphore"), "semaphore");
    EXPECT_EQ(recorder::ObjectKind("its press's event"), "event");
    EXPECT_EQ(recorder::ObjectKind("the lock"), "lock");
}

// IF at 100 ms: C sleeps on the queue's condition variable, P puts 'a' and wakes every sleeper;
// C wakes and takes it, and K, which found the queue empty, takes nothing.
TEST(ReplayFromLog, AQueuesStepsInTheOrderTheirThreadsTookThem) {
    const programs::Program& queue = programs::Named("Queue");
    constexpr uint32_t kP = 41, kC = 42, kK = 43;
    constexpr uint64_t kQueue = 0x7000, kNotEmpty = 0x7100;
    LogBuilder log;
    log.Press(
        100, queue.Control("IF"), "IF",
        {{kP, queue.panes[0].control}, {kC, queue.panes[1].control}, {kK, queue.panes[2].control}});
    log.Add(100.2, Kind::kWriterBegin, kC, 0, 'C');
    log.Add(100.3, Kind::kSleep, kC, kNotEmpty, 0, "notEmpty");
    log.Add(100.4, Kind::kWriterBegin, kP, 0, 'P');
    log.Add(100.5, Kind::kPut, kP, kQueue, 'a');
    // The value 1 tells that all sleepers are woken, and becomes the step's "all" flag.
    log.Add(100.6, Kind::kWake, kP, kNotEmpty, 1, "notEmpty");
    // Closes the sleep that C began at 100.3 ms: both records make one step, from 300 to 700 us.
    log.Add(100.7, Kind::kAwake, kC);
    log.Add(100.8, Kind::kTake, kC, kQueue, 'a');
    log.Add(100.9, Kind::kWriterBegin, kK, 0, 'K');
    // A take with the value 0 found the queue empty. It stays a step of its own, with letter 0,
    // and is written to the data as an empty string.
    log.Add(101, Kind::kTake, kK, kQueue, 0);
    recorder::RunLog decoded = log.Decode();
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    ReplayRun run = recorder::ReplayFromLog(decoded, queue, "Queue IF");

    using Step = recorder::ReplayQueueStep::Kind;
    ASSERT_EQ(run.writers.size(), 3u);
    // Looks writers up by letter so that the checks do not hang on their order. When the letter is
    // missing it falls back to the first writer, so each caller asserts the letter before it uses
    // the result.
    auto lettered = [&](char letter) -> const recorder::ReplayWriter& {
        for (const recorder::ReplayWriter& writer : run.writers)
            if (writer.letter == letter) return writer;
        return run.writers[0];
    };
    const recorder::ReplayWriter& c = lettered('C');
    ASSERT_EQ(c.letter, 'C');
    ASSERT_EQ(c.queueSteps.size(), 2u);
    EXPECT_EQ(c.queueSteps[0].kind, Step::kSleep);
    EXPECT_EQ(c.queueSteps[0].us, 300);
    EXPECT_EQ(c.queueSteps[0].endUs, 700);
    EXPECT_EQ(c.queueSteps[0].what, "notEmpty");
    EXPECT_EQ(c.queueSteps[1].kind, Step::kTake);
    EXPECT_EQ(c.queueSteps[1].letter, 'a');
    const recorder::ReplayWriter& p = lettered('P');
    ASSERT_EQ(p.letter, 'P');
    ASSERT_EQ(p.queueSteps.size(), 2u);
    EXPECT_EQ(p.queueSteps[0].kind, Step::kPut);
    EXPECT_EQ(p.queueSteps[0].letter, 'a');
    EXPECT_EQ(p.queueSteps[1].kind, Step::kWake);
    EXPECT_TRUE(p.queueSteps[1].all);
    const recorder::ReplayWriter& k = lettered('K');
    ASSERT_EQ(k.letter, 'K');
    ASSERT_EQ(k.queueSteps.size(), 1u);
    EXPECT_EQ(k.queueSteps[0].kind, Step::kTake);
    EXPECT_EQ(k.queueSteps[0].letter, 0);
    // The page's data: when (delta, the first from the thread's start), what, the letter (a
    // sleep's or a wake-up's condition variable), and a sleep's length or whether a wake-up wakes
    // all.
    const std::string data = recorder::ReplayData(run, "{}", "{}");
    // C starts at 200 us, sleeps at 300 (delta 100) for 400, and takes at 800, a delta of 500 from
    // the start of the sleep and not from its end at 700.
    EXPECT_NE(data.find(R"("queue":[100,"sleep","notEmpty",400,500,"take","a",0])"),
              std::string::npos);
    EXPECT_NE(data.find(R"("queue":[100,"put","a",0,100,"wake","notEmpty",1])"), std::string::npos);
    EXPECT_NE(data.find(R"("queue":[100,"take","",0])"), std::string::npos);
}

}  // namespace
