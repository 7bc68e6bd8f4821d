// Waits and releases that tell the event log what they wait for and release, in words (such as
// "the mutex"), and otherwise do exactly what the calls they wrap do. The thread that waits or
// releases calls them: writer threads, and the user-interface thread when it sets an event. In
// step mode (step/step_mode.h), each is a step of its thread: it waits at its gate first, and a
// wait asks its objects without blocking.
#pragma once

#include <windows.h>

#include "../afx/sync.h"
#include "event_log.h"
#include "step/step_mode.h"

namespace logged {
inline bool Took(DWORD result, DWORD count = 1) {
    return result < WAIT_OBJECT_0 + count ||
           (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count);
}
inline bool TryTake(CMutex& mutex) { return Took(::WaitForSingleObject(mutex.m_hObject, 0)); }
inline bool TryTake(CCriticalSection& section) {
    return ::TryEnterCriticalSection(&section.m_sect) != FALSE;
}
inline stepping::ObjectKind KindOf(CMutex&) { return stepping::ObjectKind::kMutex; }
inline stepping::ObjectKind KindOf(CCriticalSection&) { return stepping::ObjectKind::kSection; }
}  // namespace logged

// Takes guard (a CMutex or a CCriticalSection), waiting for as long as another thread holds it.
template <class Guard>
void LockLogged(Guard& guard, const char* what) {
    auto waited = stepmode::Wait(
        [&] {
            return stepmode::WaitStep{{{stepmode::Id(&guard), logged::KindOf(guard)}}, "", what};
        },
        [&] { return logged::TryTake(guard); }, [&] { eventlog::WaitsFor(&guard, what); });
    if (waited == stepmode::Waited::kUnscheduled) guard.Lock();
    eventlog::WaitEnded();
}

template <class Guard>
void UnlockLogged(Guard& guard, const char* what) {
    stepmode::BeforeRelease(stepmode::Id(&guard));
    eventlog::Releasing(&guard, what);
    guard.Unlock();
}

// Waits for a semaphore's unit (the only object waited for so).
inline DWORD WaitLogged(HANDLE object, const char* what, DWORD timeoutMs = INFINITE) {
    auto waited = stepmode::Wait(
        [&] {
            return stepmode::WaitStep{{{stepmode::Id(object), stepping::ObjectKind::kSemaphore}}};
        },
        [&] { return logged::Took(::WaitForSingleObject(object, 0)); },
        [&] { eventlog::WaitsFor(object, what); });
    DWORD result = WAIT_OBJECT_0;
    if (waited == stepmode::Waited::kUnscheduled) result = ::WaitForSingleObject(object, timeoutMs);
    eventlog::WaitEnded(result == WAIT_TIMEOUT);
    return result;
}

// Waits until every one of the objects (events) is signalled.
inline DWORD WaitForAllLogged(DWORD count, const HANDLE* objects, const char* what,
                              DWORD timeoutMs = INFINITE) {
    auto waited = stepmode::Wait(
        [&] {
            stepmode::WaitStep step;
            for (DWORD i = 0; i < count; ++i) {
                step.wants.push_back({stepmode::Id(objects[i]), stepping::ObjectKind::kEvent});
            }
            return step;
        },
        [&] { return logged::Took(::WaitForMultipleObjects(count, objects, TRUE, 0), count); },
        [&] {
            eventlog::WaitsFor(objects[0], what);
            for (DWORD i = 1; i < count; ++i) eventlog::WaitAlsoFor(objects[i]);
        });
    DWORD result = WAIT_OBJECT_0;
    if (waited == stepmode::Waited::kUnscheduled) {
        result = ::WaitForMultipleObjects(count, objects, TRUE, timeoutMs);
    }
    eventlog::WaitEnded(result == WAIT_TIMEOUT);
    return result;
}

inline BOOL SetEventLogged(HANDLE event, const char* what) {
    stepmode::BeforeRelease(stepmode::Id(event));
    eventlog::Releasing(event, what);
    return ::SetEvent(event);
}

// Releases a mutex known by its handle.
inline BOOL ReleaseMutexLogged(HANDLE mutex, const char* what) {
    stepmode::BeforeRelease(stepmode::Id(mutex));
    eventlog::Releasing(mutex, what);
    return ::ReleaseMutex(mutex);
}

// As ReleaseMutexLogged, for a release that is part of the step before it (a back-off, which
// belongs to the time-out that caused it), not a step of its own.
inline BOOL ReleaseMutexLoggedWithinStep(HANDLE mutex, const char* what) {
    stepmode::ReleasedWithinStep(stepmode::Id(mutex));
    eventlog::Releasing(mutex, what);
    return ::ReleaseMutex(mutex);
}

// Gives one unit back.
inline BOOL ReleaseSemaphoreLogged(HANDLE semaphore, const char* what) {
    stepmode::BeforeRelease(stepmode::Id(semaphore));
    eventlog::Releasing(semaphore, what);
    return ::ReleaseSemaphore(semaphore, 1, nullptr);
}
