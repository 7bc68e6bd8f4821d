// Shutdown: the time from the CLOSE click (BM_CLICK) to process exit while N writers run, and
// how long after the click the panes still changed.
#pragma once

#include <string>
#include <vector>

#include "run.h"

constexpr int kShutdownSamples = 3;

struct ShutdownSamples {
    std::vector<double> shutdownMs;  // CLOSE click to process exit while the writers run
    std::vector<double> writingMs;   // how long after the click the panes still changed
    int failedExits = 0;             // exits with a code other than 0

    // Closes the run, whose writers run, and adds what it took.
    void Close(const Run& run);
    // Starts that close 0.3 s into the writers' pass, until there are kShutdownSamples; false
    // when one failed.
    bool Complete(int p, int writers);
    // "median / worst (writing, worst)", and how many exit codes were not 0.
    std::string Cell() const;
};
