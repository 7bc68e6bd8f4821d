// The queue core against a lock and condition variables of the standard library, and against
// guards that decide when a sleeper wakes, with the writer core's test doubles for the rest.
#include "queue_core.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace {

using letterqueue::Check;
using letterqueue::kCells;
using letterqueue::kLetters;

// The writer core's double, with the queue's points: what was put and taken, in order.
struct QueuePlatform : FakePlatform {
    void ShowMessage(void* pane, const char* text) { SetText(pane, text); }
    void Putting(char letter) {
        std::lock_guard lock(m_queueMutex);
        puts += letter;
    }
    void BeforeTake() {}
    void Taking(char letter) {
        std::lock_guard lock(m_queueMutex);
        takes += letter == 0 ? '0' : letter;
    }
    std::string puts, takes;

private:
    std::mutex m_queueMutex;
};

// A real lock and two real condition variables.
struct StandardGuard {
    std::mutex mutex;
    std::condition_variable_any notEmpty, notFull;
    void Enter() { mutex.lock(); }
    void Leave() { mutex.unlock(); }
    void SleepWhileFull() { notFull.wait(mutex); }
    void SleepWhileEmpty() { notEmpty.wait(mutex); }
    void WakeConsumers() { notEmpty.notify_all(); }
    void WakeProducer() { notFull.notify_one(); }
};

// One thread alone, so no lock is needed: each sleep returns at once, as a wake-up that finds
// nothing changed would, and asks the threads to stop once it has happened `sleeps` times.
struct WakingAtOnce {
    FakePlatform& platform;
    int sleeps;
    int slept = 0;
    void Enter() {}
    void Leave() {}
    void SleepWhileFull() { Slept(); }
    void SleepWhileEmpty() { Slept(); }
    void WakeConsumers() { platform.Note("wake consumers"); }
    void WakeProducer() { platform.Note("wake producer"); }

private:
    void Slept() {
        platform.Note("sleep");
        if (++slept == sleeps) platform.roster.RequestStop();
    }
};

int g_queuePane, g_firstPane, g_secondPane;  // stand-ins for panes; only their addresses matter

std::string PutOrder() {
    std::string order;
    for (int i = 0; i < kLetters; ++i) order += letterqueue::LetterAt(i);
    return order;
}

TEST(Queue, ShowsItsLettersFromTheFirstThenItsFreeCells) {
    letterqueue::Queue queue;
    EXPECT_EQ(queue.TakeText(), "........");
    for (char letter : std::string("abcdefgh")) queue.Put(letter);
    EXPECT_TRUE(queue.Full());
    EXPECT_EQ(queue.Take(1), 'a');
    EXPECT_EQ(queue.Take(2), 'b');
    queue.Put('i');  // into the first cell, freed
    EXPECT_EQ(queue.TakeText(), "cdefghi.");
}

// The note tells who took nothing last, once.
TEST(Queue, ATakeFromTheEmptyQueueTakesNothingAndSaysWhoOnce) {
    letterqueue::Queue queue;
    EXPECT_EQ(queue.Take(1), letterqueue::kNothing);
    EXPECT_EQ(queue.Take(2), letterqueue::kNothing);
    EXPECT_FALSE(queue.Over());
    queue.Put('a');
    EXPECT_EQ(queue.TakeText(), "a....... empty: C2 took nothing");
    EXPECT_EQ(queue.TakeText(), "a.......");
}

}  // namespace

namespace letterqueue {
void PrintTo(Check check, std::ostream* out) { *out << (check == Check::kWhile ? "WHILE" : "IF"); }
}  // namespace letterqueue

namespace {

// Each check, with real threads: every letter is taken once, in the order put, between the two
// consumers, and every thread ends. Under WHILE no take finds the queue empty.
class QueueRun : public testing::TestWithParam<Check> {};

TEST_P(QueueRun, EveryLetterIsTakenOnceInOrderAndEveryThreadEnds) {
    QueuePlatform platform;
    StandardGuard guard;
    letterqueue::Queue queue;
    std::vector<std::thread> threads;
    platform.roster.Enlist();
    platform.roster.Enlist();
    platform.roster.Enlist();
    threads.emplace_back([&] { letterqueue::RunProducer(platform, guard, queue, &g_queuePane); });
    threads.emplace_back([&] {
        letterqueue::RunConsumer(platform, guard, queue, &g_firstPane, 'C', 1, GetParam());
    });
    threads.emplace_back([&] {
        letterqueue::RunConsumer(platform, guard, queue, &g_secondPane, 'K', 2, GetParam());
    });
    ASSERT_TRUE(bounded::WaitUntil([&] { return platform.roster.Live() == 0; },
                                   "the producer and both consumers to end"));
    for (auto& t : threads) t.join();

    EXPECT_EQ(platform.puts, PutOrder());
    std::string taken = platform.takes;
    std::erase(taken, '0');
    EXPECT_EQ(taken, PutOrder());  // the log's order is the order of the takes
    if (GetParam() == Check::kWhile) EXPECT_EQ(platform.takes, PutOrder());
    std::string first = platform.texts[&g_firstPane].back();
    std::string second = platform.texts[&g_secondPane].back();
    std::erase(first, letterqueue::kNothing);
    std::erase(second, letterqueue::kNothing);
    EXPECT_EQ(first.size() + second.size(), size_t(kLetters));
}

INSTANTIATE_TEST_SUITE_P(Checks, QueueRun, testing::Values(Check::kWhile, Check::kIf),
                         [](const testing::TestParamInfo<Check>& info) {
                             return std::string(info.param == Check::kWhile ? "While" : "If");
                         });

// A consumer woken to an empty queue, as when the other took the letter first: under IF it
// takes nothing and shows a ?; under WHILE it sleeps again.
TEST(RunConsumer, WokenToAnEmptyQueueTakesNothingUnderIfAndSleepsAgainUnderWhile) {
    for (Check check : {Check::kIf, Check::kWhile}) {
        QueuePlatform platform;
        WakingAtOnce guard{platform, 3};
        letterqueue::Queue queue;
            platform.roster.Enlist();
        letterqueue::RunConsumer(platform, guard, queue, &g_secondPane, 'K', 2, check);
        if (check == Check::kIf) {
            EXPECT_EQ(platform.takes, "00");  // the third sleep ends at the stop request
            EXPECT_EQ(platform.texts[&g_secondPane],
                      (std::vector<std::string>{"", "?", "??"}));
        } else {
            EXPECT_EQ(platform.takes, "");
            EXPECT_EQ(platform.texts[&g_secondPane], std::vector<std::string>{""});
        }
        EXPECT_EQ(guard.slept, 3);
        EXPECT_EQ(platform.roster.Live(), 0);
    }
}

// Once the last letter has been taken, a consumer ends before it would sleep or take.
TEST(RunConsumer, EndsWithoutTakingOnceTheLastLetterIsTaken) {
    QueuePlatform platform;
    WakingAtOnce guard{platform, 1};
    letterqueue::Queue queue;
    for (int i = 0; i < kLetters; ++i) {
        queue.Put(letterqueue::LetterAt(i));
        queue.Take(1);
    }
    platform.roster.Enlist();
    letterqueue::RunConsumer(platform, guard, queue, &g_firstPane, 'C', 1, Check::kIf);
    EXPECT_EQ(platform.takes, "");
    EXPECT_EQ(guard.slept, 0);
    EXPECT_EQ(platform.texts[&g_firstPane], std::vector<std::string>{""});
}

// The producer puts until the queue is full, then sleeps; each put wakes the consumers and is
// shown, and a pause follows it.
TEST(RunProducer, SleepsOnceTheQueueIsFull) {
    QueuePlatform platform;
    WakingAtOnce guard{platform, 1};
    letterqueue::Queue queue;
    platform.roster.Enlist();
    letterqueue::RunProducer(platform, guard, queue, &g_queuePane);
    EXPECT_EQ(platform.puts, "abcdefgh");
    EXPECT_TRUE(queue.Full());
    EXPECT_EQ(platform.texts[&g_queuePane].front(), "");
    EXPECT_EQ(platform.texts[&g_queuePane].back(), "abcdefgh");
    std::vector<std::string> expected = {"text:"};
    for (int put = 1; put <= kCells; ++put) {
        expected.push_back("wake consumers");
        expected.push_back("text:" + std::string("abcdefgh").substr(0, put) +
                           std::string(kCells - put, '.'));
        expected.push_back("sleep:10");
    }
    expected.push_back("sleep");  // the stop request ends it
    EXPECT_EQ(platform.log, expected);
}

}  // namespace
