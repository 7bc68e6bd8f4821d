// Waits of writer threads that the stop request ends as well: for a wait that may last for ever by
// design (two writers deadlocked on each other's mutex, a writer whose event nobody sets), the
// writer waits for its object and the stop event together. RequestWritersStop sets the stop
// event, once, and it stays set until the process ends.
#pragma once

#include <windows.h>

#include "event_log.h"

// How a stoppable wait ended: taken, taken abandoned, timed out or stopped, as the event log
// tells it.
using WaitResult = eventlog::WaitOutcome;

// Waits until object (a mutex, an event) is signalled, timeoutMs pass or the writers are asked to
// stop. When both are signalled, the object is taken, so that a mutex the caller now owns is
// known to it; a mutex whose owner ended holding it is taken as abandoned. Writer threads.
// what names the object in words for the event log (event_log.h), which then logs the wait; a wait
// that is no part of the lesson (none given) is not logged.
WaitResult WaitUnlessStopped(HANDLE object, DWORD timeoutMs = INFINITE, const char* what = nullptr);

// Waits until every one of count objects (mutexes) can be taken, and takes them all at once, or
// until the writers are asked to stop: kTaken or kStopped, never holding some and not others. A
// wait for all cannot also end at the stop event (it would wait for that as well), so it waits
// pollMs at a time and looks for the stop request in between. Writer threads.
// what names the wait in words for the event log, which logs it as one wait for all of them;
// names[i] names objects[i], for the scheduler's account in step mode, where it is one step.
WaitResult WaitForAllUnlessStopped(DWORD count, const HANDLE* objects, DWORD pollMs,
                                   const char* what, const char* const* names);

// Pauses for milliseconds; false when the writers were asked to stop before the pause ended,
// which ends it at once. Writer threads.
bool PauseUnlessStopped(DWORD milliseconds);

// Ends every stoppable wait, now and later. Any thread; RequestWritersStop calls it.
void StopStoppableWaits();
