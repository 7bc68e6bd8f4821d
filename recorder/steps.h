// The steps of a recording as the command line gives them: a button's caption, or a pause such
// as "+1.5s" during which the recorder only samples.
#pragma once

#include <string>
#include <vector>

namespace recorder {

struct Step {
    std::string button;  // the caption to press; empty for a pause
    double pauseMs = 0;  // how long a pause lasts
};

// Reads "+<seconds>s" (e.g. "+1.5s", "+2s") into *ms; false when the text is not of that form.
bool ParsePause(const std::string& text, double* ms);

// Reads one step: a pause when it starts with '+', else a button caption (checked later,
// against the program). False, with *error saying why, for a malformed pause.
bool ParseStep(const std::string& text, Step* step, std::string* error);

}  // namespace recorder
