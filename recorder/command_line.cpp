#include "command_line.h"

#include "program_facts.h"
#include "schedule_file.h"

namespace recorder {
namespace {

// "A, B and C".
std::string InWords(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

// The captions a step may press: every button but CLOSE, which ends every recording anyway.
std::vector<std::string> Steppable(const programs::Program& program) {
    std::vector<std::string> captions;
    for (const programs::Button& button : program.buttons) {
        if (button.caption != "CLOSE") captions.push_back(button.caption);
    }
    return captions;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// The rest of a line with --schedule FILE: the program alone, whose schedule holds the presses.
bool ScheduledLine(const std::vector<std::string>& args, size_t next, CommandLine* line,
                   std::string* error) {
    if (args.size() != next + 1) {
        *error = args.size() == next
                     ? "usage: record.exe [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] "
                       "--schedule FILE <Program>"
                     : "with --schedule, the schedule holds the presses: no steps after the "
                       "program";
        return false;
    }
    line->program = args[next];
    if (programs::Find(line->program) == nullptr) {
        std::vector<std::string> names;
        for (const programs::Program& known : programs::All()) names.push_back(known.name);
        *error = "no program \"" + line->program + "\"; the programs are " + InWords(names);
        return false;
    }
    const std::string name = ScheduleName(line->schedule);
    line->title = line->program + " --schedule " + name;
    if (line->folder.empty()) line->folder = name;
    return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& given, CommandLine* line,
                      std::string* error) {
    *line = CommandLine{};
    // --schedule FILE may stand anywhere; the rest is read without it.
    std::vector<std::string> args;
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] != "--schedule") {
            args.push_back(given[i]);
        } else if (i + 1 < given.size() && line->schedule.empty()) {
            line->schedule = given[++i];
        } else {
            *error = i + 1 < given.size() ? "--schedule is given twice"
                                          : "--schedule needs a FILE: the schedule to play";
            return false;
        }
    }
    size_t next = 0;
    for (; next < args.size() && args[next].rfind("--", 0) == 0; ++next) {
        if (args[next] == "--no-open") {
            line->open = false;
        } else if (args[next] == "--into" && next + 1 < args.size()) {
            line->folder = args[++next];
        } else if (args[next] == "--exe" && next + 1 < args.size()) {
            line->exe = args[++next];
        } else {
            *error = "unknown option \"" + args[next] +
                     "\"; the options are --no-open, --into FOLDER and --exe PROGRAM.EXE";
            return false;
        }
    }
    if (!line->schedule.empty()) return ScheduledLine(args, next, line, error);
    if (args.size() < next + 2) {
        *error =
            "usage: record.exe [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] <Program> "
            "<step>... (a button's caption, or a pause such as +1.5s)";
        return false;
    }
    line->program = args[next++];
    const programs::Program* program = programs::Find(line->program);
    if (program == nullptr) {
        std::vector<std::string> names;
        for (const programs::Program& known : programs::All()) names.push_back(known.name);
        *error = "no program \"" + line->program + "\"; the programs are " + InWords(names);
        return false;
    }
    const std::vector<std::string> captions = Steppable(*program);
    const std::string buttons = Joined(captions);
    std::string name = line->program;
    line->title = line->program;
    int presses = 0;
    for (; next < args.size(); ++next) {
        const std::string& text = args[next];
        Step step;
        if (!text.empty() && text.front() == '+') {
            if (!ParsePause(text, &step.pauseMs)) {
                *error = "malformed pause \"" + text + "\": write a pause as +1.5s (seconds)";
                return false;
            }
            name += "-" + text.substr(1);
        } else if (text == "CLOSE") {
            *error = "CLOSE is pressed after the last step anyway; " + program->name +
                     "'s buttons are " + buttons;
            return false;
        } else if (program->FindButton(text) != nullptr) {
            step.button = text;
            name += "-" + text;
            ++presses;
        } else {
            *error = program->name + " has no button \"" + text + "\"; its buttons are " + buttons;
            return false;
        }
        line->steps.push_back(step);
        line->title += " " + text;
    }
    if (presses == 0) {
        *error = "no button among the steps; " + program->name + "'s buttons are " + buttons;
        return false;
    }
    if (line->folder.empty()) line->folder = name;
    return true;
}

}  // namespace recorder
