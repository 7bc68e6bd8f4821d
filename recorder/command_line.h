// record.exe's command line, checked against the program facts table as ./record checks its
// own, so that both refuse the same mistakes with the same words and exit code 2:
//
//   record.exe [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] <Program> <step>...
//   record.exe [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] --schedule FILE <Program>
//
// With --schedule, which may stand anywhere, the program plays the schedule FILE itself (step
// mode), presses included, and the folder is by default the file's name without its extension.
//
// A step is a button's caption or a pause such as +1.5s. The recording goes into FOLDER, by
// default <Program>-<steps> (a pause +1.5s spelled 1.5s there) in the current folder; the
// program run is PROGRAM.EXE, by default <Program>.exe beside record.exe. Free of Windows;
// record.exe's main thread.
#pragma once

#include <string>
#include <vector>

#include "steps.h"

namespace recorder {

struct CommandLine {
    bool open = true;    // open the replay page in the default browser when done
    std::string folder;  // where the recording goes
    std::string exe;     // the program to run; empty: <Program>.exe beside record.exe
    std::string program;
    std::vector<Step> steps;
    std::string title;  // "Mutex LOCK +1s UNLOCK", the steps as given
    // --schedule FILE (anywhere): the program plays FILE in step mode, and there are no steps.
    std::string schedule;
};

// Reads the arguments after the program's own name; false, with *error in one line, when they
// are not a recording's.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

}  // namespace recorder
