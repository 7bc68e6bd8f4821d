/*
 * Collects timed closes of runs whose writers are busy and formats them as one cell.
 */
#include "shutdown.h"

#include "results_table.h"

void ShutdownSamples::Close(const Run& run) {
    DWORD exitCode = 0;
    double writing = NAN;
    shutdownMs.push_back(run.WatchedClose(&exitCode, &writing));
    writingMs.push_back(writing);
    failedExits += exitCode != 0;
}

bool ShutdownSamples::Complete(int p, int writers) {
    // Samples already added by Close count: with one there, two more runs are started.
    while (shutdownMs.size() < kShutdownSamples) {
        Run run(p);
        if (!StartWriters(run, writers)) return false;
        ::Sleep(300);
        Close(run);
        if (!run.Ok()) return false;
    }
    return true;
}

std::string ShutdownSamples::Cell() const {
    return MedianWorst("%.0f", shutdownMs) + " (" + Format("%.0f", Worst(writingMs)) + ")" +
           FailedExitsNote(failedExits);
}
