// The event log's appender under many threads at once, also while a decoder reads the log, a full
// log and a record cut off by a kill, and the decoding of what the records say into presses,
// writers, waits and hand-overs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "log_builder.h"

namespace {

using eventlog::Kind;
using recorder::LogBuilder;
using recorder::RunLog;

constexpr int kPane = 1006;

// Writers 2..threads+1 are started by the user-interface thread, then each appends its letter,
// `stores` stores (cell = its count modulo 256) and its end, all at once on threads of their own.
RunLog ManyWriters(LogBuilder& log, int threads, int stores) {
    for (int t = 0; t < threads; ++t) log.Start(0, 2 + t, kPane);
    eventlog::Appender& appender = log.Appender();
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&appender, t, stores] {
            const uint32_t thread = 2 + t;
            appender.Append(Kind::kWriterBegin, thread, 1, 0, 'A' + t);
            for (int i = 0; i < stores; ++i) {
                appender.Append(Kind::kStore, thread, 2 + i, 0, i % 256);
            }
            appender.Append(Kind::kWriterEnd, thread, 2 + stores);
        });
    }
    for (std::thread& thread : running) thread.join();
    return log.Decode();
}

TEST(EventLog, ManyThreadsAppendWholeRecordsEachInItsOwnOrder) {
    constexpr int kThreads = 16, kStores = 4000;
    LogBuilder log(kThreads * (kStores + 3));
    RunLog run = ManyWriters(log, kThreads, kStores);
    ASSERT_TRUE(run.Ok()) << run.error;
    EXPECT_FALSE(run.truncated);
    EXPECT_EQ(run.incomplete, 0);
    ASSERT_EQ(run.writers.size(), size_t(kThreads));
    for (int t = 0; t < kThreads; ++t) {
        const recorder::LoggedWriter& writer = run.writers[t];
        EXPECT_EQ(writer.letter, 'A' + t);
        EXPECT_EQ(writer.paneControl, kPane);
        ASSERT_EQ(writer.stores.size(), size_t(kStores));
        for (int i = 0; i < kStores; ++i) {
            ASSERT_EQ(writer.stores[i].cell, i % 256) << "writer " << t << ", store " << i;
            ASSERT_DOUBLE_EQ(writer.stores[i].ms, (2 + i) / 1000.0);
        }
        EXPECT_GE(writer.endMs, 0);
    }
    EXPECT_TRUE(run.WritersEnded());
}

// A decoder that reads the log while many threads append (as record.exe reads a program's) takes
// no record for whole before all its fields are in: every release it finds is one a thread
// appended, with that release's time and thread. Threads outnumber the cores, so that some are
// stopped part way through an append while the decoder reads.
TEST(EventLog, ADecoderReadingWhileThreadsAppendTakesOnlyWholeRecords) {
    constexpr int kThreads = 48, kReleases = 2000;
    LogBuilder log(kThreads * (kReleases + 2));
    for (int t = 0; t < kThreads; ++t) log.Start(0, 2 + t, kPane);
    eventlog::Appender& appender = log.Appender();
    std::atomic<int> appending{kThreads};
    std::vector<std::thread> running;
    for (int t = 0; t < kThreads; ++t) {
        running.emplace_back([&appender, &appending, t] {
            const uint32_t thread = 2 + t;
            appender.Append(Kind::kWriterBegin, thread, 1, 0, 'A');
            for (uint64_t i = 0; i < kReleases; ++i) {
                appender.Append(Kind::kRelease, thread, 1000 + i, uint64_t(thread) << 32 | i);
            }
            appending.fetch_sub(1);
        });
    }
    int decoded = 0;
    size_t seen = 0;
    while (seen < size_t(kThreads) * kReleases) {
        const bool last = appending.load() == 0;
        RunLog run = recorder::DecodeRunLog(log.Block(), log.Bytes());
        ASSERT_TRUE(run.Ok()) << run.error;
        for (const recorder::LoggedRelease& release : run.releases) {
            const uint64_t thread = release.object >> 32, i = release.object & 0xFFFFFFFF;
            ASSERT_TRUE(thread >= 2 && thread < 2 + kThreads && i < kReleases)
                << "decode " << decoded << ": a release of object " << release.object;
            ASSERT_EQ(release.writer, int(thread) - 2) << "decode " << decoded;
            ASSERT_DOUBLE_EQ(release.ms, (1000 + i) / 1000.0) << "decode " << decoded;
        }
        seen = run.releases.size();
        ++decoded;
        if (last) break;
    }
    for (std::thread& thread : running) thread.join();
    EXPECT_EQ(seen, size_t(kThreads) * kReleases);
}

TEST(EventLog, AFullLogKeepsWhatItHasAndIsMarkedTruncated) {
    constexpr int kThreads = 8, kStores = 500, kCapacity = 1000;
    LogBuilder log(kCapacity);
    RunLog run = ManyWriters(log, kThreads, kStores);
    ASSERT_TRUE(run.Ok()) << run.error;
    EXPECT_TRUE(run.truncated);
    EXPECT_EQ(run.incomplete, 0);
    ASSERT_EQ(run.writers.size(), size_t(kThreads));
    size_t records = kThreads;  // the starts
    for (const recorder::LoggedWriter& writer : run.writers) {
        records += (writer.letter != 0) + writer.stores.size() + (writer.endMs >= 0);
        // Once the log is full nothing more goes in, so each thread kept the start of its own.
        for (size_t i = 0; i < writer.stores.size(); ++i)
            ASSERT_EQ(writer.stores[i].cell, int(i % 256));
        if (writer.endMs >= 0) EXPECT_EQ(writer.stores.size(), size_t(kStores));
        if (writer.stores.size() > 0) EXPECT_NE(writer.letter, 0);
    }
    EXPECT_EQ(records, size_t(kCapacity));
    EXPECT_FALSE(run.WritersEnded());
}

TEST(EventLog, ARecordCutOffByAKillIsCountedAndSkipped) {
    LogBuilder log;
    log.Start(1, 7, kPane).Add(2, Kind::kWriterBegin, 7, 0, 'W');
    // A thread claimed the next record and was killed before it sealed it.
    static_cast<eventlog::Header*>(log.Block())->next.fetch_add(1);
    log.Add(3, Kind::kStore, 7, 0, 0).Add(4, Kind::kStore, 7, 0, 1);
    RunLog run = log.Decode();
    ASSERT_TRUE(run.Ok()) << run.error;
    EXPECT_EQ(run.incomplete, 1);
    ASSERT_EQ(run.writers.size(), 1u);
    EXPECT_EQ(run.writers[0].stores.size(), 2u);
    EXPECT_EQ(run.writers[0].endMs, -1);
}

TEST(EventLog, BytesThatAreNoLogSaySo) {
    std::vector<char> zeros(4096);
    EXPECT_FALSE(recorder::DecodeRunLog(zeros.data(), zeros.size()).Ok());
    EXPECT_FALSE(recorder::DecodeRunLog(zeros.data(), 10).Ok());
}

TEST(EventLog, DecodingTiesWritersToTheirPressesAndWaitsToTheReleasesThatEndedThem) {
    const uint64_t mutex = 0x4000, other = 0x5000;
    const std::string longName = "a name longer than one text record holds";
    const std::string message = "holds the mutex, waits for nothing";  // longer than a record
    LogBuilder log;
    log.Add(0, Kind::kOpen, LogBuilder::kUiThread, 42, 0, "Mutex.exe");
    log.Add(1, Kind::kButton, LogBuilder::kUiThread, 0, 1003, "LOCK")
        .Start(1.1, 7, 1007)
        .Start(1.2, 8, 1006)
        .Add(1.3, Kind::kButtonDone, LogBuilder::kUiThread);
    log.Add(2, Kind::kWriterBegin, 7, 0, 'W').Add(2.1, Kind::kWaitBegin, 7, mutex, 0, "the mutex");
    log.Add(2.2, Kind::kWriterBegin, 8, 0, 'D')
        .Add(2.3, Kind::kWaitBegin, 8, mutex, 0, "the mutex");
    log.Add(2.4, Kind::kWaitEnd, 7)
        .Add(2.5, Kind::kDisplayBegin, 7, 0, uint32_t(message.size()), message.c_str())
        .Add(2.6, Kind::kDisplayEnd, 7)
        .Letters(3, 7, 2)
        .Add(30, Kind::kRelease, 7, mutex, 0, "the mutex");
    log.Add(30.5, Kind::kWaitEnd, 8).Add(31, Kind::kWriterEnd, 7);
    // Thread id 7 again, for a writer of the second press that times out, retries and waits for
    // all of two objects.
    log.Press(40, 1002, "UNLOCK", {{7, 1007}});
    log.Add(41, Kind::kWriterBegin, 7, 0, 'W')
        .Add(42, Kind::kWaitBegin, 7, other, 0, longName.c_str())
        .Add(43, Kind::kWaitEnd, 7, 0, 1)
        .Add(44, Kind::kRetry, 7)
        .Add(44.1, Kind::kWaitBegin, 7, other, 0, longName.c_str())
        .Add(44.2, Kind::kWaitAlso, 7, mutex)
        .Add(45, Kind::kRelease, LogBuilder::kUiThread, other, 0, "the other")
        .Add(46, Kind::kWaitEnd, 7);
    log.Add(50, Kind::kClose, LogBuilder::kUiThread, 0, 0);
    // D, still waiting for the mutex, gives up at the stop request.
    log.Add(51, Kind::kWaitBegin, 8, mutex, 0, "the mutex").Add(52, Kind::kWaitEnd, 8, 0, 2);

    RunLog run = log.Decode();
    ASSERT_TRUE(run.Ok()) << run.error;
    EXPECT_EQ(run.program, "Mutex.exe");
    ASSERT_EQ(run.presses.size(), 2u);
    EXPECT_EQ(run.presses[0].caption, "LOCK");
    EXPECT_EQ(run.presses[1].number, 2);
    EXPECT_EQ(run.presses[1].control, 1002);
    ASSERT_EQ(run.writers.size(), 3u);
    const auto& w1 = run.writers[0];
    const auto& d1 = run.writers[1];
    const auto& w2 = run.writers[2];
    EXPECT_EQ(w1.letter, 'W');
    EXPECT_EQ(d1.letter, 'D');
    EXPECT_EQ(w2.letter, 'W');
    EXPECT_EQ(w1.press, 0);
    EXPECT_EQ(w2.press, 1);
    EXPECT_EQ(d1.paneControl, 1006);
    ASSERT_EQ(w1.waits.size(), 1u);
    EXPECT_TRUE(w1.waits[0].releasedBy.empty());  // the mutex was free
    ASSERT_GE(d1.waits.size(), 1u);
    ASSERT_EQ(d1.waits[0].releasedBy.size(), 1u);
    EXPECT_EQ(run.releases[d1.waits[0].releasedBy[0]].writer, 0);
    EXPECT_EQ(d1.endMs, -1);
    ASSERT_EQ(d1.waits.size(), 2u);
    EXPECT_TRUE(d1.waits[1].stopped);
    EXPECT_EQ(d1.waits[1].endMs, -1);
    EXPECT_EQ(w1.stores.size(), 2u);
    EXPECT_DOUBLE_EQ(w1.LastDisplayEndMs(), 13.06);
    ASSERT_EQ(w1.displays.size(), 3u);
    EXPECT_EQ(w1.displays[0].message, message);  // the text shown, not the buffer's
    EXPECT_EQ(w1.displays[0].length, int(message.size()));
    EXPECT_EQ(w1.displays[1].message, "");  // the buffer's text
    ASSERT_EQ(w2.waits.size(), 2u);
    EXPECT_EQ(w2.waits[0].what, longName);
    EXPECT_TRUE(w2.waits[0].timedOut);
    EXPECT_TRUE(w2.waits[0].releasedBy.empty());
    EXPECT_TRUE(w2.waits[1].retry);
    EXPECT_EQ(w2.waits[1].objects, (std::vector<uint64_t>{other, mutex}));
    // Only the other is handed over: the mutex was released before the wait began, so free.
    ASSERT_EQ(w2.waits[1].releasedBy.size(), 1u);
    EXPECT_EQ(run.releases[w2.waits[1].releasedBy[0]].writer, -1);
    EXPECT_DOUBLE_EQ(run.closeMs, 50);
    EXPECT_EQ(run.closedMs, -1);
}

}  // namespace
