// What recording costs: a pass timed by its writer thread's life, alone and while the recorder's
// readers run beside it.
#pragma once

#include <string>
#include <vector>

#include "results_table.h"

// While the recorder's sampler runs, the file named by captureFlag (if any) exists and names the
// program, so that ./bench takes the recorder's frame captures meanwhile.
std::vector<Row> RecordingCostRows(const std::string& captureFlag);
