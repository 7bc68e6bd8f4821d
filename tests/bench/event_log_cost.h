// What the programs' event log costs: a pass timed by its writer thread with the log on against
// off, and one record appended, alone and with threads appending at once.
#pragma once

#include <string>
#include <vector>

#include "results_table.h"

std::vector<Row> EventLogCostRows();

// "one record: X ns alone, Y ns with 4 threads at once", measured in this process with the
// programs' own appender and clock reading.
std::string EventLogRecordCost();
