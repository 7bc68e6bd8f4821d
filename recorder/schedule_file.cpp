#include "schedule_file.h"

#include <sstream>

namespace recorder {
namespace {

// The line without the spaces around it.
std::string Trimmed(const std::string& line) {
    const char* space = " \t\r\n";
    std::string::size_type first = line.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}

// The choice's word and what follows it ("press", "LOCK").
void Split(const std::string& line, std::string* word, std::string* rest) {
    std::string::size_type space = line.find_first_of(" \t");
    *word = line.substr(0, space);
    *rest = space == std::string::npos ? "" : Trimmed(line.substr(space));
}

}  // namespace

bool ReadSchedule(const std::string& text, const programs::Program& program, ScheduleFile* file,
                  std::string* error) {
    *file = ScheduleFile{};
    std::istringstream lines(text);
    std::string last;
    bool first = true;
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string word, rest;
        Split(line, &word, &rest);
        if (first) {
            first = false;
            if (word != "program" || rest.empty()) {
                *error =
                    "a schedule begins with \"program " + program.name + "\", not \"" + line + "\"";
                return false;
            }
            file->program = rest;
            if (rest != program.name) {
                *error = "the schedule is for " + rest + ", not " + program.name;
                return false;
            }
            continue;
        }
        if (word == "press") {
            file->presses.push_back(rest);
            const programs::Button* button = program.FindButton(rest);
            file->endless |= button != nullptr && button->rules.endless;
        }
        last = line;
    }
    if (first) {
        *error = "the schedule is empty: it begins with \"program " + program.name + "\"";
        return false;
    }
    file->endsFree = last == "free";
    return true;
}

std::string ScheduleName(const std::string& path) {
    std::string::size_type slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string::size_type dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

ScheduledProgress ProgressOf(const RunLog& log, const ScheduleFile& schedule, double nowMs) {
    if (log.playedOutMs >= 0) return ScheduledProgress::kPlayedOut;
    const LoggedChoice* free = nullptr;
    for (const LoggedChoice& choice : log.choices) {
        if (Trimmed(choice.line) == "free") free = &choice;
    }
    if (free == nullptr) return ScheduledProgress::kPlaying;
    if (schedule.endless) {
        return nowMs - free->ms >= kEndlessFreeRestMs ? ScheduledProgress::kFreeRunOver
                                                      : ScheduledProgress::kPlaying;
    }
    bool handled = log.presses.size() >= schedule.presses.size();
    for (const LoggedPress& press : log.presses) handled &= press.handledMs >= 0;
    return handled && log.WritersEnded() ? ScheduledProgress::kFreeRunOver
                                         : ScheduledProgress::kPlaying;
}

}  // namespace recorder
