// A schedule for the programs' step mode (Thread/common/step/schedule.h), as the recorder reads
// it, with the programs' own reading of its lines. The program plays it (Program.exe /step FILE);
// the recorder needs only whom it is for, what it presses and how it ends, and, from the log, when
// the run it makes is over. Free of Windows; record.exe's main thread.
#pragma once

#include <string>
#include <vector>

#include "program_facts.h"
#include "run_log.h"

namespace recorder {

struct ScheduleFile {
    std::string program;               // as its first line names it
    std::vector<std::string> presses;  // the captions it presses, in order
    bool endsFree = false;             // its last line is `free`: the rest runs freely
    bool endless = false;              // it presses a button whose writers may never end
};

// Reads a schedule's text for the program; false, with *error in one line, when its first line
// does not name that program. Lines the program cannot take are the program's to tell.
bool ReadSchedule(const std::string& text, const programs::Program& program, ScheduleFile* file,
                  std::string* error);

// The recording's name for a schedule at path: the file's name without its folder and its last
// extension ("runs/crossed-through.schedule" -> "crossed-through").
std::string ScheduleName(const std::string& path);

// Where a scheduled run has got by nowMs (on the log's clock), from its log so far.
enum class ScheduledProgress {
    kPlaying,      // the schedule still has lines, or its free rest still runs
    kPlayedOut,    // no line left and every thread waits for the learner: nobody is there
    kFreeRunOver,  // after `free`: every press handled, and every writer ended or, for writers
                   // that may never end, none stored, read or ended for kEndlessFreeRestMs
    kStopped,      // every thread has waited for the learner a while, with lines left: the
                   // program stopped playing at a line it could not take
};
// How long every thread waits, with lines left, before the play is taken to have stopped: a
// played line follows the held before it at once, and no step of a thread lasts this long.
constexpr double kStoppedPlayMs = 5000;
// How long writers that may never end may get nowhere after `free` before the run is over.
constexpr double kEndlessFreeRestMs = 1000;
ScheduledProgress ProgressOf(const RunLog& log, const ScheduleFile& schedule, double nowMs);

}  // namespace recorder
