// The cross-check of what a person saw against what the threads logged: every sampled pane text
// must be possible by the log. A text is possible when it is empty (REFRESH, or a writer
// emptying its pane), or when its length is that of a display step of one of the pane's writers
// begun by then, and each of its cells shows the background or a letter that the log says was
// stored in that cell by then. Nothing stricter holds: a display copies the buffer while other
// writers store into it, so which of their letters a text shows is not fixed. A text with a
// character that is neither a writer's letter nor the background is a message a writer shows in
// its pane (such as what it holds and waits for): it must be a message the log has one of the
// pane's writers showing by then, word for word.
#pragma once

#include <string>

#include "recording.h"

namespace recorder {

// Empty when every sample is possible; else what the first impossible one showed and why.
std::string ImpossibleSample(const Recording& recording);

}  // namespace recorder
