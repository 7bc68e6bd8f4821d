// The replay page's run from a program's event log: a hand-made Mutex log (LOCK, REFRESH, CLOSE)
// through the programs' own appender, decoded as record.exe decodes one, then made into what the
// page shows.
#include "replay_from_log.h"

#include <gtest/gtest.h>

#include "log_builder.h"
#include "program_facts.h"

namespace {

using eventlog::Kind;
using recorder::LogBuilder;
using recorder::ReplayRun;

constexpr uint32_t kW = 21, kD = 22;
constexpr uint64_t kMutex = 0x4000;

// LOCK at 100 ms: W takes the mutex at once and writes 3 letters, D waits for it until W
// releases it and writes 2; REFRESH at 120 ms empties both panes; CLOSE at 200 ms.
ReplayRun LockRun() {
    const programs::Program& mutex = programs::Named("Mutex");
    const int top = mutex.panes[0].control, bottom = mutex.panes[1].control;
    LogBuilder log;
    log.Press(100, mutex.Control("LOCK"), "LOCK", {{kW, top}, {kD, bottom}});
    log.Add(100.2, Kind::kWriterBegin, kW, 0, 'W');
    log.Add(100.3, Kind::kWaitBegin, kW, kMutex, 0, "the mutex");
    log.Add(100.4, Kind::kWaitEnd, kW);
    log.Add(100.5, Kind::kWriterBegin, kD, 0, 'D');
    log.Add(100.6, Kind::kWaitBegin, kD, kMutex, 0, "the mutex");
    log.Letters(101, kW, 3);
    log.Add(131, Kind::kRelease, kW, kMutex, 0, "the mutex");
    log.Add(131.1, Kind::kWaitEnd, kD);
    log.Add(131.2, Kind::kWriterEnd, kW);
    log.Press(120, mutex.Control("REFRESH"), "REFRESH");
    log.Add(120.05, Kind::kCleared, LogBuilder::kUiThread, 0, top);
    log.Letters(132, kD, 2);
    log.Add(152, Kind::kRelease, kD, kMutex, 0, "the mutex");
    log.Add(152.1, Kind::kWriterEnd, kD);
    // CLOSE's handler ends the dialog.
    log.Add(200, Kind::kButton, LogBuilder::kUiThread, 0, mutex.Control("CLOSE"), "CLOSE");
    log.Add(200.05, Kind::kClose, LogBuilder::kUiThread, 0, 0);
    log.Add(200.1, Kind::kButtonDone, LogBuilder::kUiThread);
    recorder::RunLog decoded = log.Decode();
    EXPECT_TRUE(decoded.Ok()) << decoded.error;
    return recorder::ReplayFromLog(decoded, mutex, "Mutex LOCK +0.02s REFRESH");
}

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

TEST(ReplayFromLog, WritersWithTheirPanesWaitsAndReleases) {
    ReplayRun run = LockRun();
    ASSERT_EQ(run.objects.size(), 1u);
    EXPECT_EQ(run.objects[0].kind, "mutex");
    EXPECT_EQ(run.objects[0].name, "the mutex");
    ASSERT_EQ(run.writers.size(), 2u);
    const recorder::ReplayWriter& w = run.writers[0];
    EXPECT_EQ(w.letter, 'W');
    EXPECT_EQ(w.pane, "top");
    EXPECT_EQ(w.press, 1);
    EXPECT_EQ(w.threadId, kW);
    EXPECT_EQ(w.startUs, 200);
    ASSERT_EQ(w.waits.size(), 1u);
    EXPECT_EQ(w.waits[0].begunUs, 300);
    EXPECT_EQ(w.waits[0].endedUs, 400);
    EXPECT_EQ(w.waits[0].objects, std::vector<int>{0});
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
    EXPECT_EQ(d.endUs, 52100);
}

TEST(ReplayFromLog, KindsOfObjectsFromTheirNames) {
    EXPECT_EQ(recorder::ObjectKind("the mutex"), "mutex");
    EXPECT_EQ(recorder::ObjectKind("the critical section"), "critical section");
    EXPECT_EQ(recorder::ObjectKind("a unit of its press's semaphore"), "semaphore");
    EXPECT_EQ(recorder::ObjectKind("its press's event"), "event");
    EXPECT_EQ(recorder::ObjectKind("the lock"), "lock");
}

}  // namespace
