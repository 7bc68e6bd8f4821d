// The reader core (reader_core.h) bound to the program's platform, as writer.h binds the writer
// core: a reader is started with StartWriter, counts as a writer for the shutdown, and stops at
// the stop request as a writer does.
#pragma once

#include "reader_core.h"
#include "writer.h"

// The body of every reader routine, run on the reader's thread; always returns 0.
template <class Steps = writer::NoSteps>
UINT RunReader(LPVOID pane, Steps steps = {}) {
    Win32Writers platform;
    return writer::RunReader(platform, pane, steps);
}
