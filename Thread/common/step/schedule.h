// A schedule: every choice of a scheduled run, one a line, as a text file that plays the run
// again. `#` starts a comment; blank lines are nothing.
//
//   program Mutex      the first line: the program it is for
//   press LOCK         a button, by its caption
//   step W#1           one step of the thread of letter W started by press #1 (or "W #1")
//   step W#1 37        37 steps
//   run W#1            until its next wait or release
//   timeout D#1        a blocked timed wait gives up
//   free               the rest runs freely
//
// Presses are counted from 1 over all presses, REFRESH and CLOSE too, as the trace counts them.
// Free of Windows.
#pragma once

#include <string>
#include <vector>

namespace stepping {

struct Choice {
    enum class Kind { kProgram, kPress, kStep, kRun, kTimeOut, kFree };
    Kind kind = Kind::kStep;
    std::string word;  // a program's name, a press's caption
    char letter = 0;   // a thread's
    int press = 0;
    int steps = 1;

    // The choice as its schedule line.
    std::string Line() const;
};

// Reads one line; false with why in words when it is no choice. A comment or a blank line is
// read as nothing (true, and *isChoice false).
bool ParseLine(const std::string& line, Choice* choice, bool* isChoice, std::string* why);

// A schedule file's lines that say something, in order, with their numbers (from 1): each a
// choice, or the reason it is none.
struct Entry {
    int line = 0;
    bool ok = false;
    Choice choice;
    std::string why;
};
std::vector<Entry> ParseSchedule(const std::string& text);

}  // namespace stepping
