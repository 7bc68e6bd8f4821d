// Clicks whose writers' threads do not all start, as Semaphore and Event make them: each click
// starts one writer per role and gives its value to each writer whose thread was created, before
// that thread runs. Writers that started must still take their own click's value, those that did
// not take nothing, and the hand-off must drain.
#include "run_handoff.h"
#include "writer_core.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"

namespace {

constexpr int kRoles = 3;
constexpr int kNotTaken = -1;

using Handoff = RunHandoff<int>;

// One writer of one click: its pane, as far as the platform knows, and what the writer took.
struct Seat {
    Handoff* handoff;
    int taken = kNotTaken;
};

// Takes the value in the BEFORE step, as Semaphore's writers do.
struct TakeRunValue {
    Seat& seat;
    void Before() { seat.taken = seat.handoff->Take(FakePlatform::CurrentThreadId()); }
    void After() {}
};

unsigned WriteSeat(void* pane) {
    Seat& seat = *static_cast<Seat*>(pane);
    return writer::RunWriter(*FakePlatform::current, pane, 'O', TakeRunValue{seat});
}

struct FailedStartCase {
    const char* name;
    int clicks;
    std::set<std::pair<int, int>> failing;  // (click, role) whose thread cannot be created
};

void PrintTo(const FailedStartCase& c, std::ostream* out) { *out << c.name; }

const FailedStartCase kCases[] = {
    {"FirstClicksFirstRole", 4, {{1, 0}}},
    {"MiddleClicksMiddleRole", 4, {{2, 1}}},
    {"MiddleClicksLastRole", 4, {{3, 2}}},
    {"LastClicksFirstRole", 4, {{4, 0}}},
    {"TwoRolesOfOneClick", 4, {{2, 0}, {2, 1}}},
    {"EveryRoleOfOneClick", 4, {{3, 0}, {3, 1}, {3, 2}}},
    {"OneRoleInTwoClicks", 5, {{2, 1}, {4, 1}}},
};

// Click c's value is c; the clicks are numbered from 1, so no value is the default one.
class FailedStart : public testing::TestWithParam<FailedStartCase> {
protected:
    void SetUp() override {
        seats.assign(GetParam().clicks + 1, {});
        for (int click = 1; click <= GetParam().clicks; ++click) {
            for (int role = 0; role < kRoles; ++role) {
                seats[click].push_back({&handoff});
                if (Fails(click, role)) {
                    platform.failingStarts.insert((click - 1) * kRoles + role + 1);
                }
            }
        }
    }

    bool Fails(int click, int role) const { return GetParam().failing.count({click, role}) != 0; }

    void Click(int click) {
        for (int role = 0; role < kRoles; ++role) {
            bool started =
                writer::StartWriter(platform, &WriteSeat, &seats[click][role],
                                    [&](unsigned long threadId) { handoff.Give(threadId, click); });
            EXPECT_EQ(started, !Fails(click, role));
        }
    }

    void ClickAll() {
        for (int click = 1; click <= GetParam().clicks; ++click) Click(click);
    }

    // Every writer that started took its own click's value; one that did not took nothing, so it
    // never took a unit or waited for an event.
    void ExpectEachWriterTookItsOwnClicksValue() {
        for (int click = 1; click <= GetParam().clicks; ++click) {
            for (int role = 0; role < kRoles; ++role) {
                EXPECT_EQ(seats[click][role].taken, Fails(click, role) ? kNotTaken : click)
                    << "click " << click << ", role " << role;
            }
        }
    }

    void ExpectDrained() {
        EXPECT_EQ(handoff.Outstanding(), 0u);
        EXPECT_EQ(platform.roster.Live(), 0);
    }

    FakePlatform platform;
    Handoff handoff;
    std::vector<std::vector<Seat>> seats;  // by click, then role
};

// Every click comes before any writer runs; then the writers run one after another in the order
// they started.
TEST_P(FailedStart, WritersThatRunInStartOrderTakeTheirOwnClicksValue) {
    platform.holdResumes = true;
    ClickAll();
    platform.RunHeldInStartOrder();
    ExpectEachWriterTookItsOwnClicksValue();
    ExpectDrained();
}

// Every click comes before any writer runs; then the later clicks' threads begin first, all at
// once.
TEST_P(FailedStart, WritersThatBeginLastClickFirstTakeTheirOwnClicksValue) {
    platform.holdResumes = true;
    ClickAll();
    std::vector<size_t> order(platform.starts - platform.failingStarts.size());
    std::iota(order.rbegin(), order.rend(), 0);
    platform.ResumeHeld(order);
    platform.JoinAll();
    ExpectEachWriterTookItsOwnClicksValue();
    ExpectDrained();
}

// The writers run as they start, however they are scheduled.
TEST_P(FailedStart, WritersThatRunAtOnceTakeTheirOwnClicksValue) {
    ClickAll();
    platform.JoinAll();
    ExpectEachWriterTookItsOwnClicksValue();
    ExpectDrained();
}

INSTANTIATE_TEST_SUITE_P(Clicks, FailedStart, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
