// record.exe's command line, checked against the program facts table as ./record checks its
// own, so that both refuse the same mistakes with the same words and exit code 2:
//
//   record.exe [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] <Program> <step>...
//   record.exe [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] --schedule FILE <Program>
//
// The options may stand anywhere, before, between or after the rest (`--` ends them); --help or
// -h asks for the usage (HelpText). A step is a button's caption or a pause such as +1.5s. The
// recording goes into FOLDER, by default <Program>-<steps> (a pause +1.5s spelled 1.5s there,
// and a long one shortened, RecordingName) in the current folder; the program run is
// PROGRAM.EXE, by default <Program>.exe beside record.exe. With --schedule there are no steps:
// the program plays the schedule FILE itself (step mode), presses included, and the folder is by
// default the file's name without its extension. Free of Windows; record.exe's main thread.
#pragma once

#include <string>
#include <vector>

#include "steps.h"

namespace recorder {

struct CommandLine {
    bool help = false;   // --help or -h: the usage is asked for, and nothing else is read
    bool open = true;    // open the replay page in the default browser when done
    std::string folder;  // where the recording goes
    std::string exe;     // the program to run; empty: <Program>.exe beside record.exe
    std::string program;
    std::vector<Step> steps;
    std::string title;     // "Mutex LOCK +1s UNLOCK", the steps as given
    std::string schedule;  // --schedule FILE: the program plays FILE in step mode; no steps
};

// Reads the arguments after the program's own name; false, with *error in one line, when they
// are not a recording's (a mistake in their form includes the usage line).
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

// What --help prints: the usage, the options, and the programs with their buttons.
std::string HelpText();

// A recording's folder name from its parts ("Mutex", "LOCK", "1s", ...), joined by '-'. A name
// longer than 64 characters keeps as many whole parts as fit in 55, then '-' and the 8 hex digits
// of the whole name's FNV-1a hash, so that it fits a path and still differs from another's
// (./record names its folders alike: tools/programs.sh, recording_name).
std::string RecordingName(const std::vector<std::string>& parts);

}  // namespace recorder
