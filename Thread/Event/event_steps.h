// The steps that Event's writers take before and after their letters: WriteO and WriteT each
// set an event of their run once they are done; WriteH waits for both of its run's events.
#pragma once

#include <windows.h>

#include "../common/logged_sync.h"

struct EventPair {
    HANDLE events[2];
};

struct SignalWhenDone {
    HANDLE event;
    void Before() {}
    void After() { SetEventLogged(event, "this press's event"); }
};

struct WaitForBoth {
    EventPair pair;
    void Before() {
        WaitForAllLogged(2, pair.events, "the events that this press's O and T set when done");
    }
    void After() {}
};
