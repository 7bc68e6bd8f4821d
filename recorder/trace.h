// A run's story in the Trace Event Format (the JSON object with "traceEvents"), for Perfetto's
// UI or chrome://tracing: one thread track per pane, top pane first, named like "top pane: O";
// per pass a "waiting" slice from its press to the first sample that shows it and a "writing"
// slice from there to the last; one global instant event per press, named after its button; one
// instant "cannot tell" event on a pane's track per note. Times in microseconds from the first
// press.
#pragma once

#include <string>

#include "timeline.h"

namespace recorder {

std::string TraceJson(const Story& story);

}  // namespace recorder
