/*
 * Boils a schedule's text down to a few facts and judges from a run's log how far that run has
 * got. ReadSchedule fills the ScheduleFile, and ProgressOf later weighs its presses and endless
 * flag against the logged presses and writers. Nothing is kept between calls: ProgressOf works its
 * answer out anew from the log and nowMs.
 */
#include "schedule_file.h"

#include <algorithm>

#include "step/schedule.h"

namespace recorder {
namespace {

// The line without the spaces around it.
std::string Trimmed(const std::string& line) {
    const char* space = " \t\r\n";
    std::string::size_type first = line.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}

}  // namespace

bool ReadSchedule(const std::string& text, const programs::Program& program, ScheduleFile* file,
                  std::string* error) {
    *file = ScheduleFile{};
    // Read as the program reads it; a line it cannot take is the program's to tell.
    std::vector<stepping::Entry> entries = stepping::ParseSchedule(text);
    if (entries.empty()) {
        *error = "the schedule is empty: it begins with \"program " + program.name + "\"";
        return false;
    }
    const stepping::Entry& first = entries.front();
    const std::string begins = "a schedule begins with \"program " + program.name + "\"";
    if (!first.ok) {
        *error = begins + "; its line " + std::to_string(first.line) + " is none: " + first.why;
        return false;
    }
    if (first.choice.kind != stepping::Choice::Kind::kProgram) {
        *error = begins + ", not \"" + first.choice.Line() + "\"";
        return false;
    }
    file->program = first.choice.word;
    if (file->program != program.name) {
        *error = "the schedule is for " + file->program + ", not " + program.name;
        return false;
    }
    const stepping::Choice* last = nullptr;
    for (const stepping::Entry& entry : entries) {
        // The first entry is told apart by its address, so a schedule of that line alone leaves
        // last null and endsFree false. Entries that did not parse never become last.
        if (!entry.ok || &entry == &first) continue;
        last = &entry.choice;
        if (entry.choice.kind != stepping::Choice::Kind::kPress) continue;
        file->presses.push_back(entry.choice.word);
        const programs::Button* button = program.FindButton(entry.choice.word);
        // One endless button marks the whole schedule; a caption the program lacks changes nothing
        // here.
        file->endless |= button != nullptr && button->rules.endless;
    }
    file->endsFree = last != nullptr && last->kind == stepping::Choice::Kind::kFree;
    return true;
}

std::string ScheduleName(const std::string& path) {
    std::string::size_type slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string::size_type dot = name.find_last_of('.');
    // A name whose only dot comes first, such as ".schedule", stays whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

ScheduledProgress ProgressOf(const RunLog& log, const ScheduleFile& schedule, double nowMs) {
    if (log.playedOutMs >= 0) return ScheduledProgress::kPlayedOut;
    const LoggedChoice* free = nullptr;
    for (const LoggedChoice& choice : log.choices) {
        if (Trimmed(choice.line) == "free") free = &choice;
    }
    if (free == nullptr) {
        // The last held counts only while lastMs has not passed it. With both at 2000, the run is
        // kStopped from nowMs 7000 on.
        const bool held = !log.helds.empty() && log.helds.back().ms >= log.lastMs;
        return held && nowMs - log.helds.back().ms >= kStoppedPlayMs ? ScheduledProgress::kStopped
                                                                     : ScheduledProgress::kPlaying;
    }
    // Fewer logged presses than scheduled ones means some are still to come; a negative handledMs
    // marks a press not handled yet.
    bool handled = log.presses.size() >= schedule.presses.size();
    for (const LoggedPress& press : log.presses) handled &= press.handledMs >= 0;
    if (handled && log.WritersEnded()) return ScheduledProgress::kFreeRunOver;
    if (!schedule.endless) return ScheduledProgress::kPlaying;
    // Writers that may never end: over once none has stored, read or ended for a while.
    double progressMs = free->ms;
    // Takes the latest of the `free` line, each writer's last store, its reads' last cells and its
    // end; back() relies on time order. With `free` at 3000 and the last store at 3400, the run is
    // over from 4400 on.
    for (const LoggedWriter& writer : log.writers) {
        if (!writer.stores.empty()) progressMs = std::max(progressMs, writer.stores.back().ms);
        for (const LoggedRead& read : writer.reads) {
            if (!read.cells.empty()) progressMs = std::max(progressMs, read.cells.back().ms);
        }
        progressMs = std::max(progressMs, writer.endMs);
    }
    return handled && nowMs - progressMs >= kEndlessFreeRestMs ? ScheduledProgress::kFreeRunOver
                                                               : ScheduledProgress::kPlaying;
}

}  // namespace recorder
