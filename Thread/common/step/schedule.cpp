/*
 * Writes the choices of a run as text lines and reads them back. Line() turns one choice into its
 * line; ParseLine reads one, leaving the thread's name to ParseThread; ParseSchedule cuts a whole
 * text into lines and keeps those that hold a choice or an error. A failure is false with a reason
 * in words, and the choice may then be half filled, so it counts only after true with *isChoice
 * set.
 */
#include "schedule.h"

#include <cctype>
#include <sstream>

namespace stepping {

std::string Choice::Line() const {
    std::string thread = std::string(1, letter) + "#" + std::to_string(press);
    switch (kind) {
        case Kind::kProgram:
            return "program " + word;
        case Kind::kPress:
            return "press " + word;
        case Kind::kStep:
            // A count of 1 is left out, since ParseLine starts from steps = 1: 37 steps of W,
            // press 1, give "step W#1 37", a single one gives "step W#1".
            return "step " + thread + (steps == 1 ? "" : " " + std::to_string(steps));
        case Kind::kRun:
            return "run " + thread;
        case Kind::kTimeOut:
            return "timeout " + thread;
        case Kind::kFree:
            return "free";
    }
    return "";
}

namespace {
// "W#1", or "W" followed by "#1" as the next word.
bool ParseThread(std::istringstream& in, Choice* choice, std::string* why) {
    std::string word;
    in >> word;
    // A lone letter has its number in the next word: "W #1" is read as "W" and "#1", then joined
    // to "W#1".
    if (word.size() == 1) {
        std::string number;
        in >> number;
        word += number;
    }
    if (word.size() < 3 || !std::isupper(static_cast<unsigned char>(word[0])) || word[1] != '#') {
        *why = "a thread is named by its letter and its press's number, such as W#1";
        return false;
    }
    int press = 0;
    for (size_t i = 2; i < word.size(); ++i) {
        // The bound is tested before the multiplication: press is at most 100000 when a digit is
        // added, so it ends at 1000009 at the most and cannot overflow.
        if (!std::isdigit(static_cast<unsigned char>(word[i])) || press > 100000) {
            *why = "a thread is named by its letter and its press's number, such as W#1";
            return false;
        }
        press = press * 10 + (word[i] - '0');
    }
    if (press < 1) {
        *why = "presses are counted from 1";
        return false;
    }
    choice->letter = word[0];
    choice->press = press;
    return true;
}
}  // namespace

bool ParseLine(const std::string& raw, Choice* choice, bool* isChoice, std::string* why) {
    std::string line = raw;
    // A comment begins with # at the start of a word: "W#1" is no comment.
    for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
        if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]))) {
            // In "step W #1" the # follows a space, yet a digit comes after it and a capital
            // stands two places before it, so it names a thread. In "step W#1 # again" the second
            // # has no digit after it, and the line is cut there.
            bool thread = at > 0 && at + 1 < line.size() &&
                          std::isdigit(static_cast<unsigned char>(line[at + 1])) && at >= 2 &&
                          std::isupper(static_cast<unsigned char>(line[at - 2]));
            if (!thread) {
                line.resize(at);
                break;
            }
        }
    }
    std::istringstream in(line);
    std::string verb;
    *isChoice = false;
    // Nothing is left on the line: success, with *choice untouched.
    if (!(in >> verb)) return true;
    *choice = Choice{};
    if (verb == "program" || verb == "press") {
        choice->kind = verb == "program" ? Choice::Kind::kProgram : Choice::Kind::kPress;
        // The rest of the line is one name, so a caption may hold spaces. Those at its end go,
        // such as the one left before a comment that was cut off.
        std::getline(in >> std::ws, choice->word);
        while (!choice->word.empty() &&
               std::isspace(static_cast<unsigned char>(choice->word.back()))) {
            choice->word.pop_back();
        }
        if (choice->word.empty()) {
            *why = "\"" + verb + "\" needs " + (verb == "press" ? "a button's caption" : "a name");
            return false;
        }
    } else if (verb == "step" || verb == "run" || verb == "timeout") {
        choice->kind = verb == "step"  ? Choice::Kind::kStep
                       : verb == "run" ? Choice::Kind::kRun
                                       : Choice::Kind::kTimeOut;
        if (!ParseThread(in, choice, why)) return false;
        std::string count;
        if (choice->kind == Choice::Kind::kStep && in >> count) {
            int steps = 0;
            for (char c : count) {
                if (!std::isdigit(static_cast<unsigned char>(c)) || steps > 100000) {
                    // A bad character or too large a number becomes -1, so that the test below
                    // refuses it together with 0.
                    steps = -1;
                    break;
                }
                steps = steps * 10 + (c - '0');
            }
            if (steps < 1) {
                *why = "a number of steps is a whole number from 1";
                return false;
            }
            choice->steps = steps;
        }
    } else if (verb == "free") {
        choice->kind = Choice::Kind::kFree;
    } else {
        *why = "\"" + verb + "\" is no choice: program, press, step, run, timeout or free";
        return false;
    }
    std::string rest;
    // Names and captions have taken the whole line already; for the other verbs a further word is
    // an error, as the 2 in "run W#1 2".
    if (choice->kind != Choice::Kind::kProgram && choice->kind != Choice::Kind::kPress &&
        in >> rest) {
        *why = "\"" + rest + "\" is one word too many";
        return false;
    }
    *isChoice = true;
    return true;
}

std::vector<Entry> ParseSchedule(const std::string& text) {
    std::vector<Entry> entries;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // std::getline cuts at '\n' and leaves the '\r' of a Windows line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Entry entry;
        entry.line = number;
        bool isChoice = false;
        entry.ok = ParseLine(line, &entry.choice, &isChoice, &entry.why);
        // Blank and comment lines are dropped but still counted, so entry.line is the line's
        // number in the text: a choice after two comment lines has 3.
        if (!entry.ok || isChoice) entries.push_back(entry);
    }
    return entries;
}

}  // namespace stepping
