// The program table's code held to a run: each writer's (and reader's) logged steps must follow
// the lines of its code (programs::Writer::code) in order, as a free run takes them. A line
// stands for steps of its kind: the start for the thread's begin, a wait for a wait (taken; or
// timed out, when a time-out line follows), a letter for its stores from cell 0 on, a read for a
// reading, a release for a release, a time-out for the back-off's release and the retry after
// it; the thread's end comes after its last line. A loop's last line may lead back to the line
// it names, and a time-out line is passed over when the wait before it was taken. Lines that
// name one object (the first name among their call's arguments: "mutexA", "&lock") wait for and
// release one object in the log, and lines that name two, two. A pause is not logged: the step
// after it must begin at least its length after the step before ended (its wait's end; for a
// first line, the thread's creation); a scheduled run (step mode) skips its pauses, so there only
// the order is checked. What a thread does once the dialog is asked to close is no part of its
// code (it stops), so the steps from then on are not checked.
#pragma once

#include <string>

#include "program_facts.h"
#include "run_log.h"

namespace recorder {

struct CodeCheck {
    int writers = 0;    // writers whose steps were checked
    int steps = 0;      // their steps checked
    std::string error;  // empty when each writer followed its code; else the first that did not
};

// Checks every writer of the run, which the program logged, against its code in program's row.
CodeCheck CheckCode(const RunLog& log, const programs::Program& program);

}  // namespace recorder
