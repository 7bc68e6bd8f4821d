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
        case WAIT_ABANDONED_0:  // an abandoned mutex is owned too
            return WaitResult::kTaken;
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
        [&] { return Wait(object, 0) == WaitResult::kTaken; },
        [&] { eventlog::WaitsFor(object, what); });
    WaitResult result = WaitResult::kTaken;
    if (waited == stepmode::Waited::kTimedOut) {
        result = WaitResult::kTimedOut;
    } else if (waited == stepmode::Waited::kUnscheduled) {
        result = Wait(object, timeoutMs);
    }
    eventlog::WaitEnded(result);
    return result;
}

bool PauseUnlessStopped(DWORD milliseconds) {
    return ::WaitForSingleObject(StopEvent(), milliseconds) == WAIT_TIMEOUT;
}

void StopStoppableWaits() { ::SetEvent(StopEvent()); }
