// The steps that Abandon's writers take before and after their letters. Each click makes its own
// guard, a mutex (RELEASE, ABANDON) or a critical section (SECTION), for its two writers W and D.
// Under ABANDON and SECTION, W's pass ends at its 128th letter and its routine returns without
// giving the guard back. The system then hands the mutex to D's wait as abandoned; a critical
// section has no notion of an owner that ended, and D's EnterCriticalSection never returns.
#pragma once

#include <windows.h>

#include <string>

#include "../afx/sync.h"
#include "../common/event_log.h"
#include "../common/logged_sync.h"
#include "../common/run_handoff.h"
#include "../common/step/step_mode.h"
#include "../common/stoppable_wait.h"
#include "../common/writer.h"

// What one click's two writers share. Made by the click and never freed: D may wait in the
// critical section until the process ends, so that section is never deleted either.
struct Click {
    explicit Click(bool section)
        : mutex(section ? nullptr : ::CreateMutexA(nullptr, FALSE, nullptr)),
          section(section ? new CCriticalSection : nullptr),
          wHolds(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

    HANDLE mutex;               // RELEASE, ABANDON
    CCriticalSection* section;  // SECTION
    HANDLE wHolds;              // set once W holds the mutex (ABANDON)
    HANDLE wThread = nullptr;   // W's thread, opened before it runs (SECTION)
};

// Each click's Click, for exactly the two writers it starts (run_handoff.h).
extern RunHandoff<Click*> g_clicks;

// The half of a pass after which an abandoning W returns, and the cell D names then.
constexpr int kAbandonedAtCell = writer::kCells / 2;
constexpr DWORD kAbandonedNoticeMs = 1000;  // how long D says that the mutex was abandoned

inline void ShowInPane(void* pane, const char* text) { Win32Writers().ShowMessage(pane, text); }

// W and D under RELEASE, and W under ABANDON: each holds the click's mutex for its pass. An
// abandoning W returns after half its pass still holding it (unless a stop cuts the pass short:
// then it gives the mutex back, as every writer does).
class MutexWriter {
public:
    explicit MutexWriter(bool abandons) : m_abandons(abandons) {}

    void Before() {
        m_click = g_clicks.Take(::GetCurrentThreadId());
        if (m_click == nullptr) return;
        m_holds = eventlog::Holds(WaitUnlessStopped(m_click->mutex, INFINITE, "the mutex"));
        if (m_holds && m_abandons) ::SetEvent(m_click->wHolds);
    }
    writer::PassEnd Pass() const {
        return m_abandons ? writer::PassEnd{kAbandonedAtCell, false} : writer::PassEnd{};
    }
    void After() {
        if (m_holds) ReleaseMutexLogged(m_click->mutex, "the mutex");
    }

private:
    bool m_abandons;
    Click* m_click = nullptr;
    bool m_holds = false;
};

// D under ABANDON: once W holds the mutex, it waits for it. Its wait ends abandoned when W's
// thread ends, and D says so for a moment before it writes over W's half of the buffer.
class AbandonedMutexHeir {
public:
    explicit AbandonedMutexHeir(void* pane) : m_pane(pane) {}

    void Before() {
        m_click = g_clicks.Take(::GetCurrentThreadId());
        if (m_click == nullptr) return;
        // In step mode, who holds the mutex first is the learner's choice.
        if (!stepmode::Scheduled() && WaitUnlessStopped(m_click->wHolds) != WaitResult::kTaken) {
            return;
        }
        WaitResult waited = WaitUnlessStopped(m_click->mutex, INFINITE, "the mutex");
        m_holds = eventlog::Holds(waited);
        if (waited != WaitResult::kAbandoned) return;
        ShowInPane(m_pane, ("the mutex was abandoned: W stopped at cell " +
                            std::to_string(kAbandonedAtCell))
                               .c_str());
        if (!stepmode::SkipsPauses()) PauseUnlessStopped(kAbandonedNoticeMs);
    }
    void After() {
        if (m_holds) ReleaseMutexLogged(m_click->mutex, "the mutex");
    }

private:
    void* m_pane;
    Click* m_click = nullptr;
    bool m_holds = false;
};

// W under SECTION: enters the click's critical section and returns after half its pass without
// leaving it (a stop that cuts the pass short leaves it).
class SectionOwner {
public:
    void Before() {
        m_click = g_clicks.Take(::GetCurrentThreadId());
        if (m_click != nullptr) LockLogged(*m_click->section, "the critical section");
    }
    writer::PassEnd Pass() const { return {kAbandonedAtCell, false}; }
    void After() {
        if (m_click != nullptr) UnlockLogged(*m_click->section, "the critical section");
    }

private:
    Click* m_click = nullptr;
};

// D under SECTION: once W's thread has ended, enters the critical section that W never left.
// EnterCriticalSection cannot also wait for the stop request, and this wait never ends, so D
// leaves the roster first: the close does not wait for it.
class SectionHeir {
public:
    explicit SectionHeir(void* pane) : m_pane(pane) {}

    void Before() {
        m_click = g_clicks.Take(::GetCurrentThreadId());
        if (m_click == nullptr) return;
        // In step mode, the learner chooses when D tries; the scheduler refuses it for good once
        // W's thread has ended inside.
        if (!stepmode::Scheduled()) WaitForW();
        CCriticalSection& section = *m_click->section;
        auto waited = stepmode::Wait(
            [&] {
                return stepmode::WaitStep{
                    {{stepmode::Id(&section), stepping::ObjectKind::kSection}},
                    "",
                    "the critical section"};
            },
            [&] { return logged::TryTake(section); },
            [&] { eventlog::WaitsFor(&section, "the critical section"); });
        if (waited == stepmode::Waited::kUnscheduled) {
            WaitForW();
            if (!logged::TryTake(section)) {
                ShowInPane(m_pane, "waits for the critical section; its owner has ended");
                Win32Writers().Writers().WaitsForEver();
                section.Lock();  // never returns: nothing is left to leave it
            }
        }
        eventlog::WaitEnded();
        m_holds = true;
    }
    void After() {
        if (m_holds) UnlockLogged(*m_click->section, "the critical section");
    }

private:
    // W's pass is bounded, and a stop request ends it at its next letter, so this ends.
    void WaitForW() {
        if (m_click->wThread != nullptr) ::WaitForSingleObject(m_click->wThread, INFINITE);
    }

    void* m_pane;
    Click* m_click = nullptr;
    bool m_holds = false;
};
