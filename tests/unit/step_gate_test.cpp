// The step gate with the writer core's fake platform: writers stop at their gates through the
// platform's hooks, and the test is the controller that lets them go, as the scheduler window is.
// LOCK writers take a fake lock that refuses (Refused) while another holds it.
#include "step/step_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "fake_platform.h"
#include "writer_core.h"

namespace {

using stepping::Gate;
using stepping::Grant;
using stepping::State;
using stepping::Step;
using stepping::StepKind;

// The lock the LOCK writers share, modelled as a step mode sees a real one: asked without
// blocking while the run is scheduled, waited for once it is free.
class FakeLock {
public:
    bool TryTake(int slot) {
        std::lock_guard lock(m_mutex);
        if (m_holder >= 0) return false;
        m_holder = slot;
        return true;
    }
    void Take(int slot) {
        std::unique_lock lock(m_mutex);
        m_free.wait(lock, [&] { return m_holder < 0; });
        m_holder = slot;
    }
    void Release() {
        {
            std::lock_guard lock(m_mutex);
            m_holder = -1;
        }
        m_free.notify_all();
    }
    int Holder() {
        std::lock_guard lock(m_mutex);
        return m_holder;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    int m_holder = -1;
};

// A run of scheduled fake writers: each enlists at the gate before its thread runs, and its slot
// is its thread's number less one (the fake platform counts threads from 1).
class SteppedRun {
public:
    static inline SteppedRun* current = nullptr;

    SteppedRun() {
        current = this;
        platform.beforeStart = [this](char letter) { Stop(letter, Step{StepKind::kStart}); };
        platform.beforeCell = [this](bool, int cell) {
            if (cell == interruptAt) {
                gate.Interrupt();
                if (onInterrupt) onInterrupt();
            }
            Stop(0, Step{StepKind::kLetter, cell});
            if (locked[Slot()] && lock.Holder() != Slot()) {
                platform.Note("a letter without the lock");
            }
        };
    }
    ~SteppedRun() {
        gate.Free();  // a test that failed early leaves no writer held
        platform.JoinAll();
        current = nullptr;
    }

    // Starts a writer of this letter, guarded by the lock or not, as press number press.
    int Start(char letter, bool locked, int press = 1) {
        int slot = -1;
        writer::StartWriter(platform, locked ? &Locked : &Unlocked, &panes[letter],
                            [&](unsigned long id) {
                                slot = gate.Enlist(press, "PRESS", 0);
                                EXPECT_EQ(slot, int(id) - 1);
                                letters[slot] = letter;
                                this->locked[slot] = locked;
                            });
        return slot;
    }

    // Waits until every writer is stopped at its gate or done.
    bool Settle() {
        return bounded::WaitUntil([&] { return gate.Settled(); }, "the run to settle");
    }

    // Lets the thread go and waits until it stops again.
    void Let(int slot, int steps = 1, bool untilWaitOrRelease = false) {
        ASSERT_TRUE(gate.Let(slot, Grant::kTake, steps, untilWaitOrRelease));
        ASSERT_TRUE(Settle());
    }

    State StateOf(int slot) const { return gate.Thread(slot).state; }
    const std::vector<std::string>& Shown(char letter) { return platform.texts[&panes[letter]]; }

    FakePlatform platform;
    Gate gate{[] {}};
    FakeLock lock;
    std::atomic<int> running{0}, mostRunning{0};
    std::map<char, int> panes;  // stand-ins: only their addresses matter
    char letters[8] = {};
    bool locked[8] = {};
    int interruptAt = -1;  // the cell before which the run is interrupted, as a press does
    std::function<void()> onInterrupt;  // what else happens then, on the running thread

private:
    static int Slot() { return int(FakePlatform::CurrentThreadId()) - 1; }

    // Every stop but the first ends a stretch during which the thread ran.
    Grant Stop(char letter, const Step& step) {
        if (step.kind != StepKind::kStart) running.fetch_sub(1);
        Grant grant = gate.Stop(Slot(), letter, step);
        Ran();
        return grant;
    }
    void Ran() {
        int now = running.fetch_add(1) + 1;
        for (int most = mostRunning.load();
             now > most && !mostRunning.compare_exchange_weak(most, now);) {
        }
    }
    void Done() {
        running.fetch_sub(1);
        gate.Done(Slot());
    }

    struct LockSteps {
        SteppedRun& run;
        void Before() {
            int slot = Slot();
            for (;;) {
                Grant grant = run.Stop(0, Step{StepKind::kWait, -1, "take the lock"});
                if (grant == Grant::kFree) return run.lock.Take(slot);
                if (run.lock.TryTake(slot)) {
                    run.platform.Note(
                        (std::string(1, run.letters[slot]) + " takes the lock").c_str());
                    return;
                }
                run.gate.Refused(slot, "waits for the lock, held by " +
                                           run.gate.Thread(run.lock.Holder()).Name());
            }
        }
        void After() {
            run.Stop(0, Step{StepKind::kRelease, -1, "release the lock"});
            run.platform.Note((std::string(1, run.letters[Slot()]) + " releases the lock").c_str());
            run.lock.Release();
        }
    };

    static unsigned Locked(void* pane) {
        SteppedRun& run = *current;
        char letter = run.letters[Slot()];
        writer::RunWriter(run.platform, pane, letter, LockSteps{run});
        run.Done();
        return 0;
    }
    static unsigned Unlocked(void* pane) {
        SteppedRun& run = *current;
        writer::RunWriter(run.platform, pane, run.letters[Slot()], writer::NoSteps{});
        run.Done();
        return 0;
    }
};

TEST(StepGate, ANewThreadStopsBeforeItsStartAndDoesNothingUntilLetGo) {
    SteppedRun run;
    int w = run.Start('W', false);
    ASSERT_TRUE(run.Settle());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time enough to do something

    EXPECT_TRUE(run.platform.log.empty());
    stepping::ThreadView view = run.gate.Thread(w);
    EXPECT_EQ(view.state, State::kReady);
    EXPECT_EQ(view.next.kind, StepKind::kStart);
    EXPECT_EQ(view.Name(), "W #1");
    EXPECT_EQ(view.taken, 0);

    run.Let(w);  // its start: the pane emptied, and the first letter is next
    EXPECT_EQ(run.platform.log, std::vector<std::string>{"text:"});
    view = run.gate.Thread(w);
    EXPECT_EQ(view.state, State::kReady);
    EXPECT_EQ(view.next.kind, StepKind::kLetter);
    EXPECT_EQ(view.next.cell, 0);
    EXPECT_EQ(view.taken, 1);
}

TEST(StepGate, LetForStepsTakesThatManyAndStopsBeforeTheNext) {
    SteppedRun run;
    int w = run.Start('W', false);
    ASSERT_TRUE(run.Settle());
    run.Let(w, 4);  // its start and three letters
    EXPECT_EQ(run.Shown('W'), (std::vector<std::string>{"", "W", "WW", "WWW"}));
    EXPECT_EQ(run.gate.Thread(w).next.cell, 3);
    EXPECT_EQ(run.gate.Thread(w).taken, 4);

    run.Let(w, INT_MAX);  // to its end: an unguarded writer has no wait or release
    EXPECT_EQ(run.StateOf(w), State::kDone);
    EXPECT_EQ(run.gate.Thread(w).taken, 1 + writer::kCells);
    EXPECT_EQ(run.Shown('W').back(), std::string(writer::kCells, 'W'));
}

TEST(StepGate, AnInterruptedRunStopsAtItsNextGate) {
    SteppedRun run;
    int w = run.Start('W', false);
    ASSERT_TRUE(run.Settle());
    run.interruptAt = 5;
    run.Let(w, INT_MAX);
    EXPECT_EQ(run.StateOf(w), State::kReady);
    EXPECT_EQ(run.gate.Thread(w).next.cell, 5);
    EXPECT_EQ(run.gate.Thread(w).taken, 6);  // its start and five letters

    run.interruptAt = -1;
    run.Let(w, 2);  // the interrupt is spent: a later choice is taken whole
    EXPECT_EQ(run.gate.Thread(w).next.cell, 7);
}

// A press's new threads reach their first gates while the running thread is still on its way:
// its run must end at its next gate all the same.
TEST(StepGate, AnInterruptOutlastsNewThreadsReachingTheirGates) {
    SteppedRun run;
    int w = run.Start('W', false);
    ASSERT_TRUE(run.Settle());
    int d = -1;
    run.interruptAt = 5;
    run.onInterrupt = [&] {
        d = run.Start('D', false, 2);
        bounded::WaitUntil([&] { return run.StateOf(d) == State::kReady; }, "D at its gate");
    };
    run.Let(w, INT_MAX);
    EXPECT_EQ(run.StateOf(w), State::kReady);
    EXPECT_EQ(run.gate.Thread(w).next.cell, 5);
    EXPECT_EQ(run.StateOf(d), State::kReady);
    run.interruptAt = -1;  // before the run is freed, with every thread at its gate
}

TEST(StepGate, UntilWaitOrReleaseStopsBeforeTheLockAndBeforeItsRelease) {
    SteppedRun run;
    int w = run.Start('W', true);
    ASSERT_TRUE(run.Settle());
    run.Let(w, INT_MAX, true);  // its start; stops before the lock
    EXPECT_EQ(run.gate.Thread(w).next.kind, StepKind::kWait);
    EXPECT_EQ(run.gate.Thread(w).taken, 1);

    run.Let(w, INT_MAX, true);  // the wait itself is taken, then every letter
    EXPECT_EQ(run.gate.Thread(w).next.kind, StepKind::kRelease);
    EXPECT_EQ(run.gate.Thread(w).taken, 2 + writer::kCells);
    EXPECT_EQ(run.lock.Holder(), w);

    run.Let(w);
    EXPECT_EQ(run.StateOf(w), State::kDone);
    EXPECT_EQ(run.lock.Holder(), -1);
    stepping::ThreadView view = run.gate.Thread(w);
    EXPECT_EQ(view.stores, writer::kCells);
    EXPECT_EQ(view.waits, 1);
    EXPECT_EQ(view.releases, 1);
}

TEST(StepGate, ARefusedWaitLeavesTheThreadBlockedUntilItsObjectIsFree) {
    SteppedRun run;
    int w = run.Start('W', true), d = run.Start('D', true);
    ASSERT_TRUE(run.Settle());
    run.Let(w, 3);  // its start, the lock, one letter
    run.Let(d, 2);  // its start; the lock refuses
    EXPECT_EQ(run.StateOf(d), State::kBlocked);
    EXPECT_EQ(run.gate.Thread(d).why, "waits for the lock, held by W #1");
    EXPECT_EQ(run.gate.Thread(d).taken, 1);
    EXPECT_EQ(run.gate.Thread(d).next.kind, StepKind::kWait);

    run.Let(d);  // tried again: still refused, and nothing taken
    EXPECT_EQ(run.StateOf(d), State::kBlocked);
    EXPECT_EQ(run.gate.Thread(d).taken, 1);
    EXPECT_EQ(run.gate.Thread(d).waits, 0);
    EXPECT_EQ(run.Shown('D'), std::vector<std::string>{""});

    run.Let(w, INT_MAX, true);
    run.Let(w);     // its release
    run.Let(d, 2);  // the lock, and a letter over W's
    EXPECT_EQ(run.StateOf(d), State::kReady);
    EXPECT_TRUE(run.gate.Thread(d).why.empty());
    EXPECT_EQ(run.gate.Thread(d).taken, 3);
    EXPECT_EQ(run.gate.Thread(d).waits, 1);
    EXPECT_EQ(run.gate.Thread(d).stores, 1);
    EXPECT_EQ(run.Shown('D').back(), "D" + std::string(writer::kCells - 1, 'W'));
}

// A thread let go for a sleep sleeps with no gate: the gate counts it settled, and no Let reaches
// it; a wake-up lets it run on to its next gate, as if let go.
TEST(StepGate, ASleeperIsSettledUntilWokenAndThenRunsToItsNextGate) {
    Gate gate([] {});
    int slot = gate.Enlist(1, "IF", 1);
    std::atomic<bool> woken{false};
    std::thread sleeper([&] {
        Step sleep;
        sleep.kind = StepKind::kSleep;
        gate.Stop(slot, 'C', sleep);
        gate.Sleeps(slot, "asleep on notEmpty");
        bounded::WaitUntil([&] { return !gate.Asleep(slot); }, "the wake-up");
        woken = true;
        Step take;
        take.kind = StepKind::kTake;
        gate.Stop(slot, 0, take);
        gate.Done(slot);
    });
    ASSERT_TRUE(bounded::WaitUntil([&] { return gate.Settled(); }, "the sleeper's first gate"));
    ASSERT_TRUE(gate.Let(slot, Grant::kTake));
    ASSERT_TRUE(bounded::WaitUntil([&] { return gate.Thread(slot).state == State::kAsleep; },
                                   "the sleep"));
    EXPECT_TRUE(gate.Settled());
    EXPECT_FALSE(gate.Let(slot, Grant::kTake));
    EXPECT_EQ(gate.Thread(slot).why, "asleep on notEmpty");
    EXPECT_FALSE(woken);

    gate.Wakes(slot);  // on its way now: the system's part
    ASSERT_TRUE(bounded::WaitUntil(
        [&] { return gate.Settled() && gate.Thread(slot).state == State::kReady; },
        "the sleeper's next gate"));
    EXPECT_EQ(gate.Thread(slot).next.kind, StepKind::kTake);
    EXPECT_EQ(gate.Thread(slot).history, "z");
    EXPECT_EQ(gate.Thread(slot).taken, 1);
    gate.Free();
    sleeper.join();
}

TEST(StepGate, FreeLetsEveryThreadRunToItsEnd) {
    SteppedRun run;
    int w = run.Start('W', true), d = run.Start('D', true), x = run.Start('X', false);
    ASSERT_TRUE(run.Settle());
    run.Let(w, 3);
    run.Let(d, 2);  // blocked
    ASSERT_EQ(run.StateOf(d), State::kBlocked);

    run.gate.Free();
    EXPECT_TRUE(run.gate.Freed());
    run.platform.JoinAll();
    for (int slot : {w, d, x}) EXPECT_EQ(run.StateOf(slot), State::kDone);
    EXPECT_EQ(run.platform.roster.Live(), 0);
    // Each wrote its whole pass, so each last showed a full buffer.
    for (char letter : {'W', 'D', 'X'}) {
        EXPECT_EQ(run.Shown(letter).back().size(), size_t(writer::kCells)) << letter;
    }
    EXPECT_FALSE(run.gate.Let(w, Grant::kTake));  // done: nothing to let go
}

// One schedule chosen at random from seed over two guarded writers and one unguarded: returns the
// platform's log with each choice in it. Only a settled run is let go, as the scheduler does.
std::vector<std::string> RandomRun(unsigned seed, int* mostRunning) {
    SteppedRun run;
    std::vector<int> slots = {run.Start('W', true), run.Start('D', true), run.Start('O', false, 2)};
    std::mt19937 random(seed);
    std::vector<std::string> log;
    for (int choices = 0; choices < 5000; ++choices) {
        EXPECT_TRUE(run.Settle());
        std::vector<int> stopped;
        for (const stepping::ThreadView& view : run.gate.Threads()) {
            if (view.state == State::kReady || view.state == State::kBlocked) {
                stopped.push_back(view.slot);
            }
        }
        if (stopped.empty()) break;
        int slot = stopped[random() % stopped.size()];
        bool untilWaitOrRelease = random() % 4 == 0;
        int steps = untilWaitOrRelease ? INT_MAX : 1 + int(random() % 40);
        run.platform.Note(
            ("let " + run.gate.Thread(slot).Name() + " " + std::to_string(steps)).c_str());
        EXPECT_TRUE(run.gate.Let(slot, Grant::kTake, steps, untilWaitOrRelease));
    }
    run.platform.JoinAll();
    for (int slot : slots) EXPECT_EQ(run.StateOf(slot), State::kDone);
    *mostRunning = run.mostRunning.load();
    return run.platform.log;
}

TEST(StepGate, RandomSchedulesRunOneThreadAtATimeAndPlayTheSameTwice) {
    std::vector<std::string> earlier;
    for (unsigned seed : {1u, 2u, 3u}) {
        int mostRunning = 0, mostRunningAgain = 0;
        std::vector<std::string> log = RandomRun(seed, &mostRunning);
        EXPECT_EQ(RandomRun(seed, &mostRunningAgain), log) << "seed " << seed;
        EXPECT_EQ(mostRunning, 1) << "seed " << seed;
        EXPECT_EQ(mostRunningAgain, 1) << "seed " << seed;
        EXPECT_NE(log, earlier) << "seed " << seed << " chose as the seed before it";
        for (const std::string& event : log) {
            EXPECT_NE(event, "a letter without the lock") << "seed " << seed;
        }
        earlier = log;
    }
}

}  // namespace
