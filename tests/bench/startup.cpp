/*
 * Makes two rows from the recorded starts: each program's median, and that median divided by
 * program 0's. Without starts the cells show dashes.
 */
#include "startup.h"

#include "run.h"

std::vector<Row> StartupRows() {
    Row startup{"Start-up to visible dialog, median ms", ""};
    Row startupBaseline{"Start-up ÷ baseline's", ""};
    double baselineStartup = Median(StartupMs(0));
    for (int p = 0; p < kPrograms; ++p) {
        double ms = Median(StartupMs(p));
        startup.cells.push_back(Format("%.0f", ms));
        startupBaseline.cells.push_back(Format("%.2f", ms / baselineStartup));
    }
    return {startup, startupBaseline};
}
