// Clicks whose writers' threads do not all start, as Semaphore and Event make them: each click
// publishes its value, starts one writer per role and withdraws the value from each role whose
// writer did not start. Later runs must still get their own values, and the hand-off must drain.
#include "run_handoff.h"
#include "writer_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"

namespace {

constexpr int kRoles = 3;
constexpr int kNotTaken = -1;

using Handoff = RunHandoff<int, kRoles>;

// One writer of one click: its pane, as far as the platform knows, and what the writer took.
struct Seat {
    Handoff* handoff;
    int role;
    int taken = kNotTaken;
};

// Takes the value in the BEFORE step, as Semaphore's writers do.
struct TakeRunValue {
    Seat& seat;
    void Before() { seat.taken = seat.handoff->Take(seat.role); }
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
                seats[click].push_back({&handoff, role});
                if (Fails(click, role)) {
                    platform.failingStarts.insert((click - 1) * kRoles + role + 1);
                }
            }
        }
    }

    bool Fails(int click, int role) const { return GetParam().failing.count({click, role}) != 0; }

    void Click(int click) {
        handoff.Publish(click);
        for (int role = 0; role < kRoles; ++role) {
            bool started = writer::StartWriter(platform, &WriteSeat, &seats[click][role]);
            EXPECT_EQ(started, !Fails(click, role));
            if (!started) handoff.Withdraw(role);
        }
    }

    void ClickAll() {
        for (int click = 1; click <= GetParam().clicks; ++click) Click(click);
    }

    // A writer that did not start took nothing, so it never took a unit or waited for an event.
    void ExpectTheWritersThatDidNotStartTookNothing() {
        for (int click = 1; click <= GetParam().clicks; ++click) {
            for (int role = 0; role < kRoles; ++role) {
                if (Fails(click, role)) EXPECT_EQ(seats[click][role].taken, kNotTaken);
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

// Every click comes before any writer runs; then the writers run in the order they started.
TEST_P(FailedStart, EveryLaterWriterTakesItsOwnClicksValue) {
    platform.holdResumes = true;
    ClickAll();
    platform.RunHeldInStartOrder();

    for (int click = 1; click <= GetParam().clicks; ++click) {
        for (int role = 0; role < kRoles; ++role) {
            if (Fails(click, role)) continue;
            EXPECT_EQ(seats[click][role].taken, click) << "click " << click << ", role " << role;
        }
    }
    ExpectTheWritersThatDidNotStartTookNothing();
    ExpectDrained();
}

// The writers run at once, however they are scheduled: each role's writers took, between them,
// the values of exactly the clicks that started a writer of that role.
TEST_P(FailedStart, EachRolesWritersShareTheValuesOfTheClicksThatStartedThem) {
    ClickAll();
    platform.JoinAll();

    for (int role = 0; role < kRoles; ++role) {
        std::vector<int> taken, started;
        for (int click = 1; click <= GetParam().clicks; ++click) {
            if (Fails(click, role)) continue;
            taken.push_back(seats[click][role].taken);
            started.push_back(click);
        }
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(taken, started) << "role " << role;
    }
    ExpectTheWritersThatDidNotStartTookNothing();
    ExpectDrained();
}

INSTANTIATE_TEST_SUITE_P(Clicks, FailedStart, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
