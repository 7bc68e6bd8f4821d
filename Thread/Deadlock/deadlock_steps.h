// The steps that Deadlock's writers take before and after their letters. Each writer takes its
// first mutex, says in its pane what it holds and what it waits for, pauses, and takes its
// second; after its pass it gives both back. How it waits for its second is its click's lesson:
// for ever (ORDERED, CROSSED), or for a moment before it backs off and starts again (BACKOFF).
// ALL's writers take both in one wait for all, and so never hold one while they wait for the other.
// Every wait here also ends at the stop request (stoppable_wait.h), since a deadlock never does.
#pragma once

#include <windows.h>

#include <string>

#include "../common/event_log.h"
#include "../common/logged_sync.h"
#include "../common/own_random.h"
#include "../common/step/step_mode.h"
#include "../common/stoppable_wait.h"
#include "../common/writer.h"

// One of the program's two mutexes, with the name its writers' panes give it; a copy for each
// writer thread.
struct NamedMutex {
    HANDLE handle;
    char name;
};

// Where CROSSED's two writers meet: each, holding its first mutex, waits until the other holds
// its own first as well, so that the deadlock is certain and not a matter of timing. A CROSSED
// writer that holds its first mutex keeps it until the program stops (it waits for the other's
// for ever), so in the program's life one writer of each side ever arrives, and the meeting is
// never reset. Made before any writer and closed after the last; its writer threads use it.
class Rendezvous {
public:
    Rendezvous() {
        for (HANDLE& arrived : m_arrived) arrived = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~Rendezvous() {
        for (HANDLE arrived : m_arrived) ::CloseHandle(arrived);
    }
    Rendezvous(const Rendezvous&) = delete;
    Rendezvous& operator=(const Rendezvous&) = delete;

    // Says that this side (0 or 1) has arrived and waits for the other; false when the writers
    // were asked to stop first. Writer threads.
    bool Meet(int side) {
        ::SetEvent(m_arrived[side]);
        return WaitUnlessStopped(m_arrived[1 - side]) == WaitResult::kTaken;
    }

private:
    HANDLE m_arrived[2];
};

// How a writer waits for its second mutex.
enum class SecondWait {
    kForever,            // ORDERED
    kMeetThenForever,    // CROSSED: first the rendezvous
    kBackOffAfterAWhile  // BACKOFF
};

// A Deadlock writer's BEFORE and AFTER steps: its two mutexes in the order it takes them, and
// which of them it holds. Made and used on the writer's own thread.
class TwoMutexes {
public:
    static constexpr DWORD kHoldingPauseMs = 100;  // between the first mutex and the second
    static constexpr DWORD kBackOffAfterMs = 50;   // BACKOFF's longest wait for the second
    static constexpr unsigned kRetryPauseMs[2] = {10, 60};  // BACKOFF's pause before a retry

    TwoMutexes(void* pane, NamedMutex first, NamedMutex second, SecondWait wait,
               Rendezvous* meeting = nullptr, int side = 0)
        : m_pane(pane),
          m_first(first),
          m_second(second),
          m_wait(wait),
          m_meeting(meeting),
          m_side(side),
          m_firstWhat(std::string("mutex ") + first.name),
          m_secondWhat(std::string("mutex ") + second.name) {}

    // Returns holding both mutexes, or at the stop request holding what it then holds.
    void Before() {
        while (TakeFirst()) {
            ShowInPane("holds " + std::string(1, m_first.name) + ", waits for " + m_second.name);
            // A writer whose order a learner chooses (step mode) never meets: the deadlock is
            // the learner's to make or avoid.
            if (m_wait == SecondWait::kMeetThenForever && !stepmode::Scheduled() &&
                !m_meeting->Meet(m_side)) {
                return;
            }
            if (!PauseUnlessStopped(kHoldingPauseMs)) return;
            bool backsOff = m_wait == SecondWait::kBackOffAfterAWhile;
            if (TakeSecond(backsOff ? kBackOffAfterMs : INFINITE) != WaitResult::kTimedOut) return;
            BackOff();
            if (!PauseUnlessStopped(m_random.Between(kRetryPauseMs[0], kRetryPauseMs[1]))) return;
            eventlog::Retrying();
        }
    }

    void After() {
        if (m_holdsSecond) ReleaseMutexLogged(m_second.handle, m_secondWhat.c_str());
        if (m_holdsFirst) ReleaseMutexLogged(m_first.handle, m_firstWhat.c_str());
    }

private:
    // The writer's waits for its mutexes: for ever for the first, for the time given for the
    // second; both end at the stop request too.
    bool TakeFirst() {
        m_holdsFirst =
            WaitUnlessStopped(m_first.handle, INFINITE, m_firstWhat.c_str()) == WaitResult::kTaken;
        return m_holdsFirst;
    }
    WaitResult TakeSecond(DWORD timeoutMs) {
        WaitResult second = WaitUnlessStopped(m_second.handle, timeoutMs, m_secondWhat.c_str());
        m_holdsSecond = second == WaitResult::kTaken;
        return second;
    }

    // BACKOFF's retry: gives the first mutex back, so that the other writer can take both.
    // In step mode all of it, the release and the pause after, is the time-out's step.
    void BackOff() {
        ReleaseMutexLoggedWithinStep(m_first.handle, m_firstWhat.c_str());
        m_holdsFirst = false;
        ShowInPane("backs off");
    }

    void ShowInPane(const std::string& text) { Win32Writers().ShowMessage(m_pane, text.c_str()); }

    void* m_pane;
    NamedMutex m_first, m_second;
    SecondWait m_wait;
    Rendezvous* m_meeting;
    int m_side;
    OwnRandom m_random;  // seeded on the writer's own thread, where the steps are made
    bool m_holdsFirst = false, m_holdsSecond = false;
    std::string m_firstWhat, m_secondWhat;  // "mutex A", for the event log
};

// ALL's BEFORE and AFTER steps: the writer's two mutexes, taken together in one wait for all of
// them, which either takes both or neither; after its pass it gives both back. Made and used on
// the writer's own thread.
class BothAtOnce {
public:
    static constexpr DWORD kPollMs = 50;  // each wait for both, then a look for the stop request

    BothAtOnce(void* pane, NamedMutex first, NamedMutex second)
        : m_pane(pane),
          m_first(first),
          m_second(second),
          m_firstWhat(std::string("mutex ") + first.name),
          m_secondWhat(std::string("mutex ") + second.name),
          m_bothWhat(m_firstWhat + " and " + m_secondWhat) {}

    // Returns holding both mutexes, or at the stop request holding neither.
    void Before() {
        Win32Writers().ShowMessage(
            m_pane,
            ("waits for " + std::string(1, m_first.name) + " and " + m_second.name).c_str());
        HANDLE both[2] = {m_first.handle, m_second.handle};
        const char* names[2] = {m_firstWhat.c_str(), m_secondWhat.c_str()};
        m_holdsBoth = WaitForAllUnlessStopped(2, both, kPollMs, m_bothWhat.c_str(), names) ==
                      WaitResult::kTaken;
    }

    void After() {
        if (!m_holdsBoth) return;
        ReleaseMutexLogged(m_second.handle, m_secondWhat.c_str());
        ReleaseMutexLogged(m_first.handle, m_firstWhat.c_str());
    }

private:
    void* m_pane;
    NamedMutex m_first, m_second;
    std::string m_firstWhat, m_secondWhat, m_bothWhat;  // "mutex A", "mutex A and mutex B"
    bool m_holdsBoth = false;
};
