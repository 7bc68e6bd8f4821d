// The step that Broadcast's writers take before their letters: each waits for its own run's event.
// No SIGNAL may ever come, so the wait also ends at the stop request (stoppable_wait.h).
#pragma once

#include <windows.h>

#include <atomic>

#include "../common/stoppable_wait.h"

// One click's event, and how many of the writers that the click started are still waiting for it.
// Made by the click on the user-interface thread, which reads the count for SIGNAL; each of the
// run's writers counts itself out on its own thread as its wait returns.
struct BroadcastRun {
    BroadcastRun(HANDLE event, const char* what) : event(event), what(what) {}

    const HANDLE event;
    const char* const what;  // the event in words, for the event log
    // The run's writers whose thread started and whose wait has not returned yet.
    std::atomic<int> waiting{0};
};

// A Broadcast writer's BEFORE step, on its own thread: the wait for its run's event, after which
// it no longer counts as waiting.
struct WaitForRunEvent {
    BroadcastRun* run;
    void Before() {
        WaitUnlessStopped(run->event, INFINITE, run->what);
        run->waiting.fetch_sub(1);
    }
    void After() {}
};
