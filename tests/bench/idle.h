// Idle cost: the CPU time that guarded writers waiting behind one that writes cost, against one
// writer alone, in windows of 2.1 s inside a pass over a full buffer.
#pragma once

#include "results_table.h"

struct IdleFigures {
    Row row;
    double threadsCpuMs;    // the CPU time of all windows, summed over the threads
    double processTimesMs;  // what GetProcessTimes said of the same windows
};

IdleFigures MeasureIdle();
