// Where a thread is in its code (the table's lines, program_facts.h): the line of its next step.
// A thread's lines are walked in order as its steps are taken; a letter's or a read's line repeats
// for every cell, and a loop's last line may lead back to the line it names.
//
// Free of Windows.
#pragma once

#include <vector>

#include "program_facts.h"
#include "step_gate.h"

namespace stepping {

// The line (from 0) of next, the thread's next step, when its step before was at line from (-1
// before its first); -1 when no line fits.
int LineOf(const std::vector<programs::CodeLine>& code, int from, const Step& next);

// The line of next, after the steps of history (ThreadView::history) taken from the start.
int NextLine(const std::vector<programs::CodeLine>& code, const std::string& history,
             const Step& next);

}  // namespace stepping
