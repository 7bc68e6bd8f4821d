// The checks of the table's challenges (program_facts.h): what the scheduler sees of a run at a
// moment when every thread stands still, and whether a challenge's goal holds then. The kinds of
// check are these and no others; the table names one for each challenge (programs.md).
//
// Free of Windows.
#pragma once

#include <string>
#include <vector>

#include "program_facts.h"

namespace stepping {

// One scheduled writer or reader, by the steps it has taken.
struct WriterSeen {
    char letter = 0;
    int press = 0;       // the number of the press that started it
    std::string button;  // that press's caption
    std::string pane;    // its pane's place: "top", "middle", "bottom"
    int stores = 0, reads = 0, waits = 0, releases = 0;  // steps taken of each kind (a wait
                                                         // that timed out is none)
    bool blocked = false, done = false;
    bool inRing = false;   // it holds what another waits for, in a ring of such waits
    bool mayGo = false;    // blocked, but what it waits for would be granted now
    bool started = false;  // it has taken a step
};

struct RunSeen {
    std::vector<WriterSeen> writers;
    std::vector<std::pair<int, std::string>> presses;        // number and caption, in order
    std::vector<std::pair<std::string, std::string>> panes;  // place and text
    char background = 0;
};

// Whether the challenge's goal holds in the run as seen.
bool Holds(const programs::Challenge& challenge, const RunSeen& run);

}  // namespace stepping
