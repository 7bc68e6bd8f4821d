// What recording costs: a pass timed by its writer thread's life, alone and while the recorder's
// readers run beside it.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "results_table.h"

// A pass timed from the system alone: the life of the first writer thread that the program's
// start button starts to end, from its creation to its exit, against the Sleep(10) period
// measured meanwhile. With sampling, the recorder's sampler reads every pane meanwhile.
struct LifeResult {
    double lifeMs = NAN;
    double sleepMs = NAN;
    double Ratio() const { return lifeMs / (256 * sleepMs); }
};
LifeResult TimedLife(int program, bool sampling, const std::string& captureFlag);

// While the recorder's sampler runs, the file named by captureFlag (if any) exists and names the
// program, so that ./bench takes the recorder's frame captures meanwhile.
std::vector<Row> RecordingCostRows(const std::string& captureFlag);
