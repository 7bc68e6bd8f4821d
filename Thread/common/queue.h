// The queue core (queue_core.h) bound to the program's platform: a click's queue with its
// critical section and two condition variables, the producer's and the consumers' threads, and
// the stop request's wake-up of every sleeper.
#pragma once

#include <windows.h>

#include "../afx/wnd.h"
#include "queue_core.h"

// One click's queue, its lock and the two condition variables its threads sleep on. Made by the
// click on the user-interface thread; the run's three threads use it. Runs stay until the
// process ends, so a thread never outlives its run; the critical section is never deleted.
struct QueueRun {
    explicit QueueRun(letterqueue::Check check);
    QueueRun(const QueueRun&) = delete;
    QueueRun& operator=(const QueueRun&) = delete;

    const letterqueue::Check check;
    letterqueue::Queue queue;
    CRITICAL_SECTION section;
    CONDITION_VARIABLE notEmpty = CONDITION_VARIABLE_INIT;  // the consumers sleep on it
    CONDITION_VARIABLE notFull = CONDITION_VARIABLE_INIT;   // the producer sleeps on it
};

// Starts a click's run: a fresh queue, the producer P with the queue's pane, and the consumers C1
// and C2 with theirs. User-interface thread.
void StartQueueRun(letterqueue::Check check, CStatic* queuePane, CStatic* firstPane,
                   CStatic* secondPane);
