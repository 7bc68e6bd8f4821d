// Input latency: how soon a person's click or key, which the program takes only once no sent
// message waits for it, has its effect while N writers run. Every measured press is real input
// (the harness's ClickAsPerson and PressEscapeAsPerson); the set-up clicks are BM_CLICK.
#pragma once

#include "results_table.h"

struct InputLatencyRows {
    Row close, escape;  // CLOSE clicked, Esc pressed: to process exit, exit code checked
    Row refresh;        // REFRESH clicked: to a pane it clears seen empty
    Row start;          // the start button clicked: to its writers' threads existing
};

// Every program with about n writers.
InputLatencyRows MeasureInputLatency(int writers);
