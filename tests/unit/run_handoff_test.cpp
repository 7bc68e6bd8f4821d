// Handing each click's value to exactly the writers that click starts, by their threads' ids,
// however late and in whatever order their threads begin.
#include "run_handoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "fake_platform.h"
#include "writer_core.h"

namespace {

constexpr int kWritersPerClick = 3;

TEST(RunHandoff, EachThreadTakesWhatWasGivenForItsIdOnce) {
    RunHandoff<int> handoff;
    handoff.Give(7, 1);
    handoff.Give(9, 2);  // a second click before the first click's writer has run
    EXPECT_EQ(handoff.Outstanding(), 2u);
    EXPECT_EQ(handoff.Take(9), 2);  // the later click's writer runs first: still its own value
    EXPECT_EQ(handoff.Take(8), 0);  // nothing given for this id: the default value
    EXPECT_EQ(handoff.Take(7), 1);
    EXPECT_EQ(handoff.Take(7), 0);  // taken once, then forgotten
    EXPECT_EQ(handoff.Outstanding(), 0u);
}

// One writer of one click: what it took, written on its own thread and read once it has ended.
struct Seat {
    RunHandoff<int>* handoff;
    int taken = -1;
};

unsigned TakeOnOwnThread(void* pane) {
    Seat& seat = *static_cast<Seat*>(pane);
    seat.taken = seat.handoff->Take(FakePlatform::CurrentThreadId());
    FakePlatform::current->roster.Discharge();
    return 0;
}

// Many clicks, each starting three writers through the core's StartWriter and giving the click's
// value to each before it runs; the threads are then resumed in a random order and run at once.
// Every writer took its own click's value, whichever thread began first.
TEST(RunHandoff, EveryWriterTakesItsOwnClicksValueWhateverOrderTheyBeginIn) {
    constexpr int kClicks = 100;
    for (unsigned seed : {1u, 2u, 3u}) {
        FakePlatform platform;
        platform.holdResumes = true;
        RunHandoff<int> handoff;
        std::vector<Seat> seats(kClicks * kWritersPerClick, Seat{&handoff});
        for (int click = 0; click < kClicks; ++click) {
            for (int w = 0; w < kWritersPerClick; ++w) {
                bool started = writer::StartWriter(
                    platform, &TakeOnOwnThread, &seats[click * kWritersPerClick + w],
                    [&](unsigned long threadId) { handoff.Give(threadId, click); });
                ASSERT_TRUE(started);
            }
        }
        std::vector<size_t> order(seats.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        platform.ResumeHeld(order);
        platform.JoinAll();

        for (size_t n = 0; n < seats.size(); ++n) {
            ASSERT_EQ(seats[n].taken, static_cast<int>(n / kWritersPerClick))
                << "writer " << n << ", seed " << seed;
        }
        EXPECT_EQ(handoff.Outstanding(), 0u);
    }
}

}  // namespace
