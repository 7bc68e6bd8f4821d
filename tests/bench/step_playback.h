// What step mode's playback costs: a schedule of single steps, Mutex's two UNLOCK writers taking
// their letters in turn, played back at its letters' pace (Mutex.exe /step FILE) and timed from
// the program's event log: each choice to the thread's next stop, and the whole schedule against
// its letters' pauses.
#pragma once

#include <string>
#include <vector>

#include "results_table.h"

struct StepPlaybackFigures {
    std::vector<Row> rows;  // a cell for Mutex; the other programs' are left empty
    double sleepMs;         // the mean Sleep(10) period over the playbacks
    std::string note;       // what was played and timed, for below the table
};

StepPlaybackFigures MeasureStepPlayback();
