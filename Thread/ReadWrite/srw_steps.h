// The steps that ReadWrite's readers and its writer take before and after their pass: the
// program's one slim reader/writer lock, taken shared or exclusive and given back after the pass,
// and the writer's late start. The lock's waits are not stoppable: a holder stops at its next
// cell and gives the lock back, which ends them.
#pragma once

#include <windows.h>

#include "../common/event_log.h"
#include "../common/stoppable_wait.h"

// A reader's or the writer's BEFORE and AFTER steps, on its own thread: the lock held shared, or
// exclusive, for the whole pass. A wait says how it takes the lock; a release names the lock
// alone, since the replay names an object by its release and the lock is one object either way.
struct SharedHold {
    SRWLOCK* lock;
    void Before() {
        eventlog::WaitsFor(lock, "the lock, shared");
        ::AcquireSRWLockShared(lock);
        eventlog::WaitEnded();
    }
    void After() {
        eventlog::Releasing(lock, "the lock");
        ::ReleaseSRWLockShared(lock);
    }
};

struct ExclusiveHold {
    SRWLOCK* lock;
    void Before() {
        eventlog::WaitsFor(lock, "the lock, exclusive");
        ::AcquireSRWLockExclusive(lock);
        eventlog::WaitEnded();
    }
    void After() {
        eventlog::Releasing(lock, "the lock");
        ::ReleaseSRWLockExclusive(lock);
    }
};

// The writer starts this long after its click's readers, so that they hold the lock before it
// asks: a lock may make new shared requests wait behind a waiting exclusive one (Wine's does),
// and the lesson must not depend on that. The pause is on the writer's own thread, so the click
// returns at once, every click gets its own, and the stop request ends it.
constexpr DWORD kWriterStartsAfterMs = 500;

// Called on the writer's thread, before its routine proper begins.
inline void StartLater() { PauseUnlessStopped(kWriterStartsAfterMs); }
