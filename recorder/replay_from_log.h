// The replay page's run (replay_run.h) from a program's decoded event log (run_log.h) and its
// facts: times from the first press, presses without the closing CLOSE, each writer's pane by
// its place, each reader with the cells it read, and the objects waited on and released (by
// writers, and by the presses' handlers), named as the log names them. A thread without a
// letter is left out: name readers first (thread_names.h). Free of Windows; record.exe calls it
// on its main thread.
#pragma once

#include <string>

#include "program_facts.h"
#include "replay_run.h"
#include "run_log.h"

namespace recorder {

// title is what the page is headed with, e.g. "Mutex LOCK +1s UNLOCK".
ReplayRun ReplayFromLog(const RunLog& log, const programs::Program& program,
                        const std::string& title);

}  // namespace recorder
