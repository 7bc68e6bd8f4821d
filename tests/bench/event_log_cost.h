// What the programs' event log costs: a pass timed by its writer thread with the log on against
// off, and one record appended, alone and with threads appending at once.
#pragma once

#include <string>
#include <vector>

#include "results_table.h"

std::vector<Row> EventLogCostRows();

// What one record costs on one thread, and how often 4 threads at once append one between them:
// a sentence for the report, measured in this process with the programs' own appender and clock
// reading.
std::string EventLogRecordCost();
