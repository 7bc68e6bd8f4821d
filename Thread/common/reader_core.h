// A reader of the shared buffer: the counterpart of the writer routine (writer_core.h) for a
// thread that stores nothing. It reads the buffer one cell at a time from cell 0 and, after every
// cell, shows the cells it has read so far in its own pane, then pauses twice a writer's pause,
// so a writer that starts later on the same cells overtakes it. Free of Windows, like the writer
// core, and run with the same Platform type.
#pragma once

#include "writer_core.h"

namespace writer {

constexpr unsigned kReadPauseMs = 2 * kPauseMs;

// Runs one reader on the calling thread: empty the pane, the BEFORE step, one pass over cells 0
// to 255 showing what it has read and pausing after each cell, the AFTER step. What it shows is
// its own copy: a cell a writer changes after the reader read it stays as it was read. A stop
// request cuts the pass short, but the AFTER step still runs, so a lock taken before is always
// given back. (A zero cell ends the shown text; the reader's program fills the buffer first.)
template <class Platform, class Steps>
unsigned RunReader(Platform& platform, void* pane, Steps steps) {
    const TextBuffer& buffer = platform.Buffer();
    platform.BeforeStart(0);  // named by its pane
    platform.Began(0);  // a reader has no letter of its own
    platform.SetText(pane, "");
    steps.Before();
    platform.ReadingBegins();
    Text read;
    for (int cell = 0; cell < kCells && !platform.Writers().StopRequested(); ++cell) {
        platform.BeforeCell(true, cell);
        read[cell] = buffer.Load(cell);
        read[cell + 1] = 0;
        platform.CellRead(cell, read[cell]);
        platform.SetText(pane, read);
        platform.Sleep(kReadPauseMs);
    }
    platform.ReadingEnds();
    steps.After();
    platform.Ended();
    platform.Writers().Discharge();  // the reader's last use of anything shared
    return 0;
}

}  // namespace writer
