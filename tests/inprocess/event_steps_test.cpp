// Event's writer steps, run on a thread of their own: WriteH's wait holds it back while only one
// event of its pair is set and lets it go once both are; WriteO's and WriteT's signal comes only
// after their letters, in the AFTER step.
#include <gtest/gtest.h>

#include "../../Thread/Event/event_steps.h"

namespace {

// Long enough for a wait that does not hold to have returned.
constexpr DWORD kStillWaitingMs = 500;
constexpr DWORD kEndsWithinMs = 10000;

DWORD WINAPI RunWaitStep(LPVOID step) {
    static_cast<WaitForBoth*>(step)->Before();
    return 0;
}

struct Pair {
    Pair() {
        for (HANDLE& event : events) event = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    ~Pair() {
        for (HANDLE event : events) ::CloseHandle(event);
    }
    HANDLE events[2];
};

class WaitForBothStep : public testing::TestWithParam<int> {};

TEST_P(WaitForBothStep, WaitsUntilBothEventsAreSet) {
    const int first = GetParam();
    Pair pair;
    WaitForBoth step{{{pair.events[0], pair.events[1]}}};
    HANDLE thread = ::CreateThread(nullptr, 0, RunWaitStep, &step, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    ::SetEvent(pair.events[first]);
    EXPECT_EQ(::WaitForSingleObject(thread, kStillWaitingMs), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the wait ended with only event " << first << " set";
    ::SetEvent(pair.events[1 - first]);
    EXPECT_EQ(::WaitForSingleObject(thread, kEndsWithinMs), WAIT_OBJECT_0)
        << "the wait did not end with both events set";
    ::CloseHandle(thread);
}

INSTANTIATE_TEST_SUITE_P(FirstSet, WaitForBothStep, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Event" + std::to_string(info.param) + "First";
                         });

TEST(SignalWhenDoneStep, SetsItsEventInTheAfterStepOnly) {
    Pair pair;
    SignalWhenDone step{pair.events[0]};
    step.Before();
    EXPECT_EQ(::WaitForSingleObject(pair.events[0], 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the event was set before the letters";
    step.After();
    EXPECT_EQ(::WaitForSingleObject(pair.events[0], 0), WAIT_OBJECT_0)
        << "the event was not set after the letters";
}

}  // namespace
