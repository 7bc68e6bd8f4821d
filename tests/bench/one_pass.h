// One pass of a writer that runs alone, against the Sleep(10) limit and against the baseline's.
#pragma once

#include <vector>

#include "results_table.h"

struct OnePassFigures {
    std::vector<Row> rows;
    double sleepMs;  // the mean Sleep(10) period over all the passes
};

// Four rounds of every program in turn.
OnePassFigures MeasureOnePass();
