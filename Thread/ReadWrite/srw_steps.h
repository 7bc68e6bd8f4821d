// The steps that ReadWrite's readers and its writer take before and after their pass: the
// program's one slim reader/writer lock, taken shared or exclusive and given back after the pass,
// and the writer's late start. The lock's waits are not stoppable: a holder stops at its next
// cell and gives the lock back, which ends them.
#pragma once

#include <windows.h>

#include "../common/event_log.h"
#include "../common/step/step_mode.h"
#include "../common/stoppable_wait.h"

// Step mode asks the lock without blocking: with TryAcquireSRWLock* where the system has them
// (Windows 7 on; looked up, so that the program still loads on Vista), else as the scheduler's
// account says, which on Vista decides alone.
bool TryLockShared(SRWLOCK* lock);
bool TryLockExclusive(SRWLOCK* lock);

// A reader's or the writer's BEFORE and AFTER steps, on its own thread: the lock held shared, or
// exclusive, for the whole pass. A wait says how it takes the lock; a release names the lock
// alone, since the replay names an object by its release and the lock is one object either way.
struct SharedHold {
    SRWLOCK* lock;
    void Before() {
        auto waited = stepmode::Wait(
            [&] {
                return stepmode::WaitStep{
                    {{stepmode::Id(lock), stepping::ObjectKind::kLock, true}}, "", "the lock"};
            },
            [&] { return TryLockShared(lock); },
            [&] { eventlog::WaitsFor(lock, "the lock, shared"); });
        if (waited == stepmode::Waited::kUnscheduled) ::AcquireSRWLockShared(lock);
        eventlog::WaitEnded();
    }
    void After() {
        stepmode::BeforeRelease(stepmode::Id(lock));
        eventlog::Releasing(lock, "the lock");
        ::ReleaseSRWLockShared(lock);
    }
};

struct ExclusiveHold {
    SRWLOCK* lock;
    void Before() {
        auto waited = stepmode::Wait(
            [&] {
                return stepmode::WaitStep{
                    {{stepmode::Id(lock), stepping::ObjectKind::kLock, false}}, "", "the lock"};
            },
            [&] { return TryLockExclusive(lock); },
            [&] { eventlog::WaitsFor(lock, "the lock, exclusive"); });
        if (waited == stepmode::Waited::kUnscheduled) ::AcquireSRWLockExclusive(lock);
        eventlog::WaitEnded();
    }
    void After() {
        stepmode::BeforeRelease(stepmode::Id(lock));
        eventlog::Releasing(lock, "the lock");
        ::ReleaseSRWLockExclusive(lock);
    }
};

// The writer starts this long after its click's readers, so that they hold the lock before it
// asks: a lock may make new shared requests wait behind a waiting exclusive one (Wine's does),
// and the lesson must not depend on that. The pause is on the writer's own thread, so the click
// returns at once, every click gets its own, and the stop request ends it.
constexpr DWORD kWriterStartsAfterMs = 500;

// Called on the writer's thread, before its routine proper begins. In step mode the pause is the
// writer's first step.
inline void StartLater() {
    stepmode::NameThread('X');  // its first step is this pause, before its start proper
    stepmode::Wait(
        [] {
            return stepmode::WaitStep{{}, "wait half a second"};
        },
        [] { return true; }, [] {});
    if (!stepmode::SkipsPauses()) PauseUnlessStopped(kWriterStartsAfterMs);
}
