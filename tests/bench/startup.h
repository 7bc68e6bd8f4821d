// Start-up: the time from CreateProcess to the dialog being visible, over every start of the run.
#pragma once

#include <vector>

#include "results_table.h"

// Taken last, from the starts that every other figure made.
std::vector<Row> StartupRows();
