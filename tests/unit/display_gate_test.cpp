// The display gate: writer threads stand in for the writers, and a mutex that each step holds
// while it is "served" stands in for the one user-interface thread that serves them all.
#include "display_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "bounded_wait.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct Clock : std::chrono::steady_clock {
    static void Pause(duration length) { std::this_thread::sleep_for(length); }
};
using Gate = writer::DisplayGate<Clock>;

constexpr auto kMaxBusy = milliseconds(5);
constexpr auto kBreath = milliseconds(1);

// When the user-interface thread served each display step.
struct Served {
    Clock::time_point start, end;
};

class ServingThread {
public:
    void Serve() {
        std::lock_guard lock(m_mutex);
        Served step{Clock::now(), {}};
        std::this_thread::sleep_for(microseconds(100));
        step.end = Clock::now();
        m_served.push_back(step);
    }

    // The moments of at least `length` in which no step was being served.
    int PausesOfAtLeast(Clock::duration length) {
        std::lock_guard lock(m_mutex);
        int pauses = 0;
        for (std::size_t i = 1; i < m_served.size(); ++i) {
            if (m_served[i].start - m_served[i - 1].end >= length) ++pauses;
        }
        return pauses;
    }

private:
    std::mutex m_mutex;
    std::vector<Served> m_served;  // in the order served, which the mutex makes one at a time
};

TEST(DisplayGate, NeverHoldsStepsWhileTheUserInterfaceThreadHasMoments) {
    Gate gate(kMaxBusy, kBreath);
    ServingThread ui;
    for (int letter = 0; letter < 50; ++letter) {
        gate.Pass([&] { ui.Serve(); });
        std::this_thread::sleep_for(2 * kBreath);  // the writer's pause: a moment for the thread
    }
    EXPECT_EQ(gate.Breaths(), 0u);
}

TEST(DisplayGate, GivesASaturatedUserInterfaceThreadBreathsWithNothingInFlight) {
    Gate gate(kMaxBusy, kBreath);
    ServingThread ui;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    // Steps with no pause between them: one is always in flight unless the gate holds them.
    for (int i = 0; i < 8; ++i) {
        writers.emplace_back([&] {
            while (!stop.load()) gate.Pass([&] { ui.Serve(); });
        });
    }
    bounded::WaitUntil([&] { return gate.Breaths() >= 3; }, "the gate to be held three times");
    stop.store(true);
    for (std::thread& writer : writers) writer.join();
    // Each breath follows the last step in flight by kBreath at least before the next is served.
    EXPECT_GE(gate.Breaths(), 3u);
    EXPECT_GE(ui.PausesOfAtLeast(kBreath), static_cast<int>(gate.Breaths()));
}

}  // namespace
