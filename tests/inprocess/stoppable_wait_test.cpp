// The waits that may last for ever by design, run on threads of their own: the stoppable wait
// itself, Deadlock's steps (crossed writers deadlock until the stop request, which ends every wait
// and leaves both mutexes free; writers that back off, or take both at once, both get through),
// and Broadcast's wait for an event that no SIGNAL sets. Each test runs in a process of its own, so
// each has its own stop.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "../../Thread/Broadcast/broadcast_steps.h"
#include "../../Thread/Deadlock/deadlock_steps.h"
#include "stoppable_wait.h"

namespace {

// Long enough for a wait that does not hold to have returned.
constexpr DWORD kStillWaitingMs = 500;
constexpr DWORD kEndsWithinMs = 10000;

// A pane without a window: the steps' texts go nowhere.
CStatic g_noPane;

template <class Body>
DWORD WINAPI RunBody(LPVOID body) {
    (*static_cast<Body*>(body))();
    return 0;
}

// Runs a callable on a thread of its own; the thread's handle, which the caller closes.
template <class Body>
HANDLE Start(Body* body) {
    return ::CreateThread(nullptr, 0, RunBody<Body>, body, 0, nullptr);
}

struct Handles {
    ~Handles() {
        for (HANDLE handle : all) ::CloseHandle(handle);
    }
    std::vector<HANDLE> all;
};

bool AllEnd(const Handles& threads, DWORD ms) {
    return ::WaitForMultipleObjects(DWORD(threads.all.size()), threads.all.data(), TRUE, ms) ==
           WAIT_OBJECT_0;
}

TEST(StoppableWait, TakesTimesOutAndEndsAtTheStopRequest) {
    Handles events;
    HANDLE set = ::CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE unset = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    events.all = {set, unset};
    EXPECT_EQ(WaitUnlessStopped(set), WaitResult::kTaken);
    EXPECT_EQ(WaitUnlessStopped(unset, 20), WaitResult::kTimedOut);
    EXPECT_TRUE(PauseUnlessStopped(20));

    WaitResult waited = WaitResult::kTaken;
    auto wait = [&] { waited = WaitUnlessStopped(unset); };
    Handles threads;
    threads.all.push_back(Start(&wait));
    EXPECT_FALSE(AllEnd(threads, kStillWaitingMs)) << "the wait ended with nothing signalled";
    StopStoppableWaits();
    ASSERT_TRUE(AllEnd(threads, kEndsWithinMs)) << "the wait did not end at the stop request";
    EXPECT_EQ(waited, WaitResult::kStopped);

    // From then on: at once, but a signalled object is still taken, so that a mutex the caller
    // now owns is known to it.
    EXPECT_EQ(WaitUnlessStopped(unset), WaitResult::kStopped);
    EXPECT_EQ(WaitUnlessStopped(set), WaitResult::kTaken);
    EXPECT_FALSE(PauseUnlessStopped(INFINITE));
}

// Two mutexes and two writers' steps, each run on its own thread: BEFORE, a moment for the pass,
// AFTER.
class TwoWriters : public testing::Test {
protected:
    TwoWriters() {
        for (HANDLE& mutex : m_mutexes) mutex = ::CreateMutexA(nullptr, FALSE, nullptr);
    }
    ~TwoWriters() override {
        for (HANDLE mutex : m_mutexes) ::CloseHandle(mutex);
    }

    NamedMutex A() const { return {m_mutexes[0], 'A'}; }
    NamedMutex B() const { return {m_mutexes[1], 'B'}; }

    void Run(TwoMutexes w, TwoMutexes d) {
        m_steps[0] = w;
        m_steps[1] = d;
        for (Writer& writer : m_writers) m_threads.all.push_back(Start(&writer));
    }

    // Whether the test thread can take both mutexes at once: no writer holds one.
    bool BothFree() {
        if (::WaitForMultipleObjects(2, m_mutexes, TRUE, 0) != WAIT_OBJECT_0) return false;
        for (HANDLE mutex : m_mutexes) ::ReleaseMutex(mutex);
        return true;
    }

    Handles m_threads;

private:
    struct Writer {
        TwoMutexes* steps;
        void operator()() const {
            steps->Before();
            PauseUnlessStopped(100);
            steps->After();
        }
    };

    HANDLE m_mutexes[2];
    TwoMutexes m_steps[2] = {{&g_noPane, {}, {}, SecondWait::kForever},
                             {&g_noPane, {}, {}, SecondWait::kForever}};
    Writer m_writers[2] = {{&m_steps[0]}, {&m_steps[1]}};
};

TEST_F(TwoWriters, CrossedDeadlockUntilTheStopRequestAndGiveBothMutexesBack) {
    Rendezvous meeting;
    Run(TwoMutexes(&g_noPane, A(), B(), SecondWait::kMeetThenForever, &meeting, 0),
        TwoMutexes(&g_noPane, B(), A(), SecondWait::kMeetThenForever, &meeting, 1));
    EXPECT_FALSE(AllEnd(m_threads, 2 * kStillWaitingMs)) << "the crossed writers did not deadlock";
    EXPECT_FALSE(BothFree());
    StopStoppableWaits();
    ASSERT_TRUE(AllEnd(m_threads, kEndsWithinMs)) << "a writer still waits after the stop request";
    EXPECT_TRUE(BothFree()) << "a writer kept a mutex";
}

TEST_F(TwoWriters, BackingOffInTheCrossedOrderBothGetThrough) {
    Run(TwoMutexes(&g_noPane, A(), B(), SecondWait::kBackOffAfterAWhile),
        TwoMutexes(&g_noPane, B(), A(), SecondWait::kBackOffAfterAWhile));
    ASSERT_TRUE(AllEnd(m_threads, kEndsWithinMs))
        << "the writers that back off did not get through";
    EXPECT_TRUE(BothFree());
}

// ALL's writers, in the crossed order, each take both mutexes in one wait: both get through, one
// pass at a time.
TEST_F(TwoWriters, TakingBothAtOnceInTheCrossedOrderBothGetThroughInTurn) {
    BothAtOnce w(&g_noPane, A(), B()), d(&g_noPane, B(), A());
    std::atomic<int> writing{0}, mostAtOnce{0};
    auto pass = [&](BothAtOnce& steps) {
        steps.Before();
        int now = ++writing;
        if (now > mostAtOnce) mostAtOnce = now;
        PauseUnlessStopped(100);
        --writing;
        steps.After();
    };
    auto runW = [&] { pass(w); };
    auto runD = [&] { pass(d); };
    m_threads.all = {Start(&runW), Start(&runD)};
    ASSERT_TRUE(AllEnd(m_threads, kEndsWithinMs)) << "the writers did not get through";
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_TRUE(BothFree());
}

// A wait for both while another thread holds one takes neither, and ends at the stop request;
// from then on it takes none, even when both are free.
TEST_F(TwoWriters, AWaitForBothTakesNeitherUntilTheStopRequest) {
    HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    NamedMutex a = A(), b = B();
    auto holdA = [&] {
        ::WaitForSingleObject(a.handle, INFINITE);
        ::WaitForSingleObject(release, INFINITE);
        ::ReleaseMutex(a.handle);
    };
    Handles holder;
    holder.all.push_back(Start(&holdA));
    while (::WaitForSingleObject(a.handle, 0) == WAIT_OBJECT_0) {  // until the holder has A
        ::ReleaseMutex(a.handle);
        ::Sleep(1);
    }
    BothAtOnce waiter(&g_noPane, a, b);
    auto wait = [&] {
        waiter.Before();
        waiter.After();
    };
    m_threads.all.push_back(Start(&wait));
    EXPECT_FALSE(AllEnd(m_threads, kStillWaitingMs)) << "the wait for both ended with A held";
    ASSERT_EQ(::WaitForSingleObject(b.handle, 0), DWORD(WAIT_OBJECT_0)) << "the wait took B";
    ::ReleaseMutex(b.handle);
    StopStoppableWaits();
    ASSERT_TRUE(AllEnd(m_threads, kEndsWithinMs)) << "the wait did not end at the stop request";
    ::SetEvent(release);
    ASSERT_TRUE(AllEnd(holder, kEndsWithinMs));
    EXPECT_TRUE(BothFree());
    const HANDLE both[2] = {a.handle, b.handle};
    const char* names[2] = {"mutex A", "mutex B"};
    EXPECT_EQ(WaitForAllUnlessStopped(2, both, 50, "mutex A and mutex B", names),
              WaitResult::kStopped);
    EXPECT_TRUE(BothFree());
    ::CloseHandle(release);
}

TEST(WaitForRunEventStep, EndsAtTheStopRequestWhenNoSignalComes) {
    BroadcastRun run(::CreateEventA(nullptr, FALSE, FALSE, nullptr), "the event");
    run.waiting = 1;
    WaitForRunEvent step{&run};
    auto wait = [&] { step.Before(); };
    Handles threads;
    threads.all.push_back(Start(&wait));
    EXPECT_FALSE(AllEnd(threads, kStillWaitingMs)) << "the writer did not wait for its event";
    EXPECT_EQ(run.waiting.load(), 1);
    StopStoppableWaits();
    ASSERT_TRUE(AllEnd(threads, kEndsWithinMs)) << "the wait did not end at the stop request";
    EXPECT_EQ(run.waiting.load(), 0);
    ::CloseHandle(run.event);
}

}  // namespace
