// Names the threads of a decoded log (run_log.h) that told no letter of its own: a reader, which
// stores none, or a writer whose thread never ran. Each is named by its pane's letter, as the
// program's facts give it, so that the story, the trace, the chart, the samples' check and the
// replay all name it alike. Free of Windows; record.exe calls it once, on its main thread.
#pragma once

#include "program_facts.h"
#include "run_log.h"

namespace recorder {

void NameThreadsByTheirPanes(RunLog* log, const programs::Program& program);

}  // namespace recorder
