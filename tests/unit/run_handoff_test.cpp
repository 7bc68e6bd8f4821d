// Handing each click's value to the writers that click starts, however late their threads run.
#include "run_handoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kRoles = 3;

TEST(RunHandoff, EachRoleTakesTheClicksValuesInClickOrder) {
    RunHandoff<int, kRoles> handoff;
    handoff.Publish(1);
    handoff.Publish(2);  // the second click comes before any writer of the first has run
    // The second click's writer of role 0 runs first; it still gets the first click's value.
    EXPECT_EQ(handoff.Take(0), 1);
    EXPECT_EQ(handoff.Take(2), 1);
    EXPECT_EQ(handoff.Take(2), 2);
    handoff.Publish(3);
    EXPECT_EQ(handoff.Take(1), 1);
    EXPECT_EQ(handoff.Take(0), 2);
    EXPECT_EQ(handoff.Take(1), 2);
    EXPECT_EQ(handoff.Take(1), 3);
    EXPECT_EQ(handoff.Take(0), 3);
    EXPECT_EQ(handoff.Take(2), 3);
    EXPECT_EQ(handoff.Outstanding(), 0u);  // every run taken by every role: none is kept
    EXPECT_EQ(handoff.Take(2), 0);         // nothing published for it: the default value
}

TEST(RunHandoff, EveryValueReachesExactlyOneWriterOfEachRole) {
    constexpr int kClicks = 200;
    RunHandoff<int, kRoles> handoff;
    std::vector<int> taken[kRoles];
    std::mutex takenMutex;
    std::vector<std::thread> writers;
    for (int click = 1; click <= kClicks; ++click) {
        handoff.Publish(click);
        for (int role = 0; role < kRoles; ++role) {
            writers.emplace_back([&, role] {
                int value = handoff.Take(role);
                std::lock_guard lock(takenMutex);
                taken[role].push_back(value);
            });
        }
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(handoff.Outstanding(), 0u);

    std::vector<int> all(kClicks);
    for (int i = 0; i < kClicks; ++i) all[i] = i + 1;
    for (auto& values : taken) {
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, all);
    }
}

}  // namespace
