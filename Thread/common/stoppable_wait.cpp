#include "stoppable_wait.h"

#include "event_log.h"
#include "step/step_mode.h"

namespace {
// Manual-reset, so that one stop request ends every wait, and made at its first use, by whichever
// thread comes first.
HANDLE StopEvent() {
    static const HANDLE event = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event;
}
}  // namespace

namespace {
WaitResult Wait(HANDLE object, DWORD timeoutMs) {
    HANDLE objects[2] = {object, StopEvent()};
    switch (::WaitForMultipleObjects(2, objects, FALSE, timeoutMs)) {
        case WAIT_OBJECT_0:
            return WaitResult::kTaken;
        case WAIT_ABANDONED_0:  // owned too, but told apart: its owner ended holding it
            return WaitResult::kAbandoned;
        case WAIT_TIMEOUT:
            return WaitResult::kTimedOut;
        default:
            return WaitResult::kStopped;
    }
}
}  // namespace

WaitResult WaitUnlessStopped(HANDLE object, DWORD timeoutMs, const char* what) {
    if (what == nullptr) return Wait(object, timeoutMs);
    stepmode::Waited waited = stepmode::Wait(
        [&] {
            // In step mode, an object first met here is a mutex (an event is known from its
            // press).
            return stepmode::WaitStep{{{stepmode::Id(object), stepping::ObjectKind::kMutex}},
                                      "",
                                      what,
                                      timeoutMs != INFINITE};
        },
        // A mutex whose holder's routine has returned is abandoned once its thread is gone,
        // which is a moment later: the try waits for that moment.
        [&] { return eventlog::Holds(Wait(object, stepmode::HolderEnded(object) ? 5000 : 0)); },
        [&] { eventlog::WaitsFor(object, what); });
    WaitResult result = WaitResult::kTaken;
    if (waited == stepmode::Waited::kTimedOut) {
        result = WaitResult::kTimedOut;
    } else if (waited == stepmode::Waited::kAbandoned) {
        result = WaitResult::kAbandoned;
    } else if (waited == stepmode::Waited::kUnscheduled) {
        result = Wait(object, timeoutMs);
    }
    eventlog::WaitEnded(result);
    return result;
}

namespace {
bool TookAll(DWORD result, DWORD count) {
    return result < WAIT_OBJECT_0 + count ||
           (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count);
}

bool StopRequested() { return ::WaitForSingleObject(StopEvent(), 0) == WAIT_OBJECT_0; }

// The mutexes, taken all at once; or stopped, holding none. Mutexes freed by holders that stop
// at the stop request may be taken before the next look for it: they are given back at once,
// and the wait is told as one that never got them, as a wait that ends at the stop event is.
WaitResult WaitForAll(DWORD count, const HANDLE* objects, DWORD pollMs) {
    for (;;) {
        DWORD result = ::WaitForMultipleObjects(count, objects, TRUE, pollMs);
        bool took = TookAll(result, count);
        if (!took && result != WAIT_TIMEOUT) return WaitResult::kStopped;  // the wait failed
        if (StopRequested()) {
            for (DWORD i = 0; took && i < count; ++i) ::ReleaseMutex(objects[i]);
            return WaitResult::kStopped;
        }
        if (took) return WaitResult::kTaken;
    }
}
}  // namespace

WaitResult WaitForAllUnlessStopped(DWORD count, const HANDLE* objects, DWORD pollMs,
                                   const char* what, const char* const* names) {
    stepmode::Waited waited = stepmode::Wait(
        [&] {
            stepmode::WaitStep step;
            for (DWORD i = 0; i < count; ++i) {
                step.wants.push_back({stepmode::Id(objects[i]), stepping::ObjectKind::kMutex});
                step.firstNames.push_back(names[i]);
            }
            return step;
        },
        [&] { return TookAll(::WaitForMultipleObjects(count, objects, TRUE, 0), count); },
        [&] {
            eventlog::WaitsFor(objects[0], what);
            for (DWORD i = 1; i < count; ++i) eventlog::WaitAlsoFor(objects[i]);
        });
    WaitResult result = WaitResult::kTaken;
    if (waited == stepmode::Waited::kUnscheduled) result = WaitForAll(count, objects, pollMs);
    eventlog::WaitEnded(result);
    return result;
}

bool PauseUnlessStopped(DWORD milliseconds) {
    return ::WaitForSingleObject(StopEvent(), milliseconds) == WAIT_TIMEOUT;
}

void StopStoppableWaits() { ::SetEvent(StopEvent()); }
