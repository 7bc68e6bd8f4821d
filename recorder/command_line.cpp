/*
 * Turns the argument list into a checked CommandLine and builds the help text and default folder
 * names. ParseCommandLine looks for a help request first, then ReadOptions splits options from
 * plain words. With a schedule, ScheduledLine finishes the line from one word. Otherwise the first
 * word is looked up in the programs table and the rest become steps, checked against that
 * program's buttons. Every refusal writes *error and returns false at once, so the fields of *line
 * may then be only partly filled.
 */
#include "command_line.h"

#include <cstdint>
#include <cstdio>

#include "program_facts.h"
#include "schedule_file.h"

namespace recorder {
namespace {

// UsageMistake appends this to its message, HelpText opens with it, and a line with too few words
// gets it alone as its error.
const char kUsage[] =
    "usage: record.exe [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] <Program> <step>... (a "
    "step is a button's caption, or a pause such as +1.5s), or [--schedule FILE] <Program>";

// "A, B and C".
std::string InWords(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        // The last item takes " and ", earlier ones a comma: for three items, i = 1 adds ", " and
        // i = 2 adds " and ". One item comes out bare, and none gives an empty string.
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

// Returns false in every case, so a caller can set the message and fail in one return statement.
bool UsageMistake(const std::string& what, std::string* error) {
    *error = what + "; " + kUsage;
    return false;
}

// Reads the options wherever they stand, and gathers the rest in *words; false, with *error, at
// an option it does not know.
bool ReadOptions(const std::vector<std::string>& args, CommandLine* line,
                 std::vector<std::string>* words, std::string* error) {
    // Turns false at the first "--"; from then on even a word starting with '-' goes to *words.
    bool options = true;
    for (size_t next = 0; next < args.size(); ++next) {
        const std::string& arg = args[next];
        if (!options || arg.empty() || arg.front() != '-') {
            words->push_back(arg);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--no-open") {
            line->open = false;
        } else if (arg == "--schedule" || arg.rfind("--schedule=", 0) == 0) {
            // A second schedule is refused, whereas a repeated --into or --exe simply replaces the
            // value before it.
            if (!line->schedule.empty()) return UsageMistake("--schedule is given twice", error);
            // Checked before ++next below reads the following argument, which would otherwise run
            // past the end of args.
            if (arg == "--schedule" && next + 1 == args.size()) {
                return UsageMistake("--schedule needs a FILE: the schedule to play", error);
            }
            // The separate form takes the next argument whatever it looks like, even one starting
            // with '-', and the loop then skips it. The 11 is the length of "--schedule=", as 7
            // and 6 below are those of "--into=" and "--exe=".
            line->schedule = arg == "--schedule" ? args[++next] : arg.substr(11);
        } else if (arg == "--into" || arg == "--exe") {
            if (next + 1 == args.size()) {
                return UsageMistake(
                    arg + (arg == "--into" ? " needs a folder" : " needs a program"), error);
            }
            (arg == "--into" ? line->folder : line->exe) = args[++next];
        } else if (arg.rfind("--into=", 0) == 0) {
            line->folder = arg.substr(7);
        } else if (arg.rfind("--exe=", 0) == 0) {
            line->exe = arg.substr(6);
        } else {
            // Only receives ParsePause's result. "-1.5s" is tried as "+1.5s", and if that parses,
            // the user gets a message about pauses instead of one about an unknown option.
            double ms;
            if (ParsePause("+" + arg.substr(1), &ms)) {
                *error =
                    "a pause cannot be negative: \"" + arg + "\"; write a pause as +1.5s (seconds)";
                return false;
            }
            return UsageMistake("unknown option \"" + arg + "\"", error);
        }
    }
    return true;
}

// The rest of a line with --schedule FILE: the program alone, whose schedule holds the presses.
bool ScheduledLine(const std::vector<std::string>& words, CommandLine* line, std::string* error) {
    if (words.size() != 1) {
        return words.empty() ? UsageMistake("no program", error)
                             : UsageMistake(
                                   "with --schedule, the schedule holds the presses: no steps "
                                   "after the program",
                                   error);
    }
    line->program = words[0];
    if (programs::Find(line->program) == nullptr) {
        std::vector<std::string> names;
        for (const programs::Program& known : programs::All()) names.push_back(known.name);
        *error = "no program \"" + line->program + "\"; the programs are " + InWords(names);
        return false;
    }
    const std::string name = ScheduleName(line->schedule);
    line->title = line->program + " --schedule " + name;
    // A folder given with --into wins over the schedule's name.
    if (line->folder.empty()) line->folder = name;
    return true;
}

// FNV-1a over the bytes: xor first, then multiply, wrapping modulo 2^32. The loop variable is
// unsigned char so that a byte above 127 is not sign-extended, which would change the hash.
uint32_t Fnv1a(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

}  // namespace

std::string RecordingName(const std::vector<std::string>& parts) {
    std::string whole;
    for (const std::string& part : parts) whole += (whole.empty() ? "" : "-") + part;
    // Short names stay readable and carry no hash: "Mutex", "LOCK", "1s" give "Mutex-LOCK-1s".
    if (whole.size() <= 64) return whole;
    std::string name;
    for (const std::string& part : parts) {
        std::string longer = name + (name.empty() ? "" : "-") + part;
        // Stops at the first part that does not fit, so a shorter later part is not picked up out
        // of order. The first part is exempt, so the name is never empty before the hash; it is
        // cut to 55 characters below instead.
        if (!name.empty() && longer.size() > 55) break;
        name = longer.substr(0, 55);
    }
    char hash[16];
    // Adds 9 characters, '-' and 8 zero-padded digits, so the result is at most 55 + 9 = 64 long.
    // The hash covers the whole name, including the parts dropped above.
    std::snprintf(hash, sizeof hash, "-%08x", unsigned(Fnv1a(whole)));
    return name + hash;
}

std::string HelpText() {
    std::string text = std::string(kUsage) + R"(

Starts the program with its event log on, performs the steps (each button pressed in turn,
each pause waited), waits for the writers to finish, presses CLOSE, and writes the run into
the folder: events.log, samples.tsv, trace.json, chart-data\ and replay.html, which it opens.
Writers that store no letter and end no pass for 5 s after the last step (a livelock) are
recorded until then.

  --no-open            do not open replay.html in the browser
  --into FOLDER        the recording's folder; by default <Program>-<steps> here
  --exe PROGRAM.EXE    the program to run; by default <Program>.exe beside record.exe
  --schedule FILE      no steps: the program plays the schedule FILE in step mode
                       (Program.exe /step FILE), presses included, until it has no line
                       left; the folder is by default FILE's name without its extension
  --help, -h           show this and do nothing else

The programs and their buttons:
)";
    // Read from the programs table, so a program or button added there shows up in the help
    // without a change here.
    for (const programs::Program& program : programs::All()) {
        text += "  " + program.name + ": " + Joined(Steppable(program)) + "\n";
    }
    return text + "\nExample: record.exe Mutex LOCK +1s UNLOCK\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
    *line = CommandLine{};
    // Runs before any option is checked, so a help request succeeds even beside an unknown option.
    // After "--" the same words count as plain ones.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            line->help = true;
            return true;
        }
    }
    std::vector<std::string> words;
    if (!ReadOptions(args, line, &words, error)) return false;
    // Must come before the word count below, since a schedule line has just one word and would be
    // refused there.
    if (!line->schedule.empty()) return ScheduledLine(words, line, error);
    if (words.size() < 2) {
        *error = kUsage;
        return false;
    }
    line->program = words[0];
    const programs::Program* program = programs::Find(line->program);
    if (program == nullptr) {
        std::vector<std::string> names;
        for (const programs::Program& known : programs::All()) names.push_back(known.name);
        *error = "no program \"" + line->program + "\"; the programs are " + InWords(names);
        return false;
    }
    const std::vector<std::string> captions = Steppable(*program);
    const std::string buttons = Joined(captions);
    // Collects the pieces of the default folder name, while title collects the steps as typed:
    // "+1s" adds "1s" here but " +1s" to the title.
    std::vector<std::string> parts{line->program};
    line->title = line->program;
    int presses = 0;
    for (size_t next = 1; next < words.size(); ++next) {
        const std::string& text = words[next];
        Step step;
        if (!text.empty() && text.front() == '+') {
            if (!ParsePause(text, &step.pauseMs)) {
                *error = "malformed pause \"" + text + "\": write a pause as +1.5s (seconds)";
                return false;
            }
            parts.push_back(text.substr(1));
        } else if (text == "CLOSE") {
            *error = "CLOSE is pressed after the last step anyway; " + program->name +
                     "'s buttons are " + buttons;
            return false;
        } else if (program->FindButton(text) != nullptr) {
            step.button = text;
            parts.push_back(text);
            ++presses;
        } else {
            *error = program->name + " has no button \"" + text + "\"; its buttons are " + buttons;
            return false;
        }
        line->steps.push_back(step);
        line->title += " " + text;
    }
    // Pauses alone are refused: "Mutex +1s" has enough words but presses nothing.
    if (presses == 0) {
        *error = "no button among the steps; " + program->name + "'s buttons are " + buttons;
        return false;
    }
    if (line->folder.empty()) line->folder = RecordingName(parts);
    return true;
}

}  // namespace recorder
