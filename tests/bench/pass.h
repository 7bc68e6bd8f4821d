// A pass timed from the panes: sampled about every millisecond with GetWindowTextA, it runs from
// the first sample that shows one letter to the first that shows 256 letters, that is 255 letter
// periods. Its limit is 255 periods of Sleep(10) as measured in this process while the pass runs,
// so a ratio of 1.00 means no cost beyond the pauses.
#pragma once

#include <functional>
#include <vector>

#include "pane_text.h"
#include "run.h"

struct PassResult {
    double passMs = NAN;   // 256 letter periods
    double sleepMs = NAN;  // one Sleep(10) period, measured meanwhile
    double uiBusy = NAN;   // the user-interface thread's CPU time per wall time meanwhile
    double Ratio() const { return passMs / (kCells * sleepMs); }
};

// Clicks, and meanwhile watches the panes until progress reaches 256 letters: with many clicks,
// the first writers write before the last click.
PassResult Pass(const Run& run, int button, int clicks, const std::vector<int>& panes,
                std::function<size_t(const Snapshot&)> progress);
