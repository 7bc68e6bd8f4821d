#include "code_check.h"

#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace recorder {
namespace {

using programs::CodeLine;
using Kind = LoggedStep::Kind;

// A pause's length is a lower bound on the time between the steps around it, less this much:
// the pause is timed by the system's timer and the steps by the performance counter.
constexpr double kPauseSlackMs = 1;

// One logged step as the check sees it.
struct Token {
    Kind kind;
    double beginMs;
    double endMs;           // a wait's or a reading's end; < 0 when it did not end in time
    int cell = -1;          // a store's
    bool timedOut = false;  // a wait's
    bool inOrder = true;    // a reading's: its cells read from 0 on, one after the other
    uint64_t object = 0;    // a wait's (its first) or a release's
};

// Where a thread may be in its code after a step: the line that step took, and what is left of it.
struct Place {
    enum Phase {
        kDone,
        kTimedOut,   // a wait that timed out: a time-out line comes next
        kUnended,    // a wait that did not end: nothing comes next
        kBackingOff  // a time-out line's release: its retry comes next
    };
    int line;  // -1 before the first step; the code's size once the thread has ended
    Phase phase = kDone;
    std::map<std::string, uint64_t> objects;  // what the lines taken so far name, as logged
    bool operator<(const Place& other) const {
        if (line != other.line) return line < other.line;
        return phase != other.phase ? phase < other.phase : objects < other.objects;
    }
};

// A line that begins with a condition that calls nothing, "if (over)" or "while (count == 0)",
// makes its call only when that holds: the thread may pass it over. (A condition that is a call,
// "while (WaitForMultipleObjects(...) == WAIT_TIMEOUT)", makes it at least once.) One that says
// "return;" is the thread's last.
bool Conditional(const CodeLine& line) {
    const std::string& text = line.text;
    if (text.rfind("if (", 0) != 0 && text.rfind("while (", 0) != 0) return false;
    size_t open = text.find('(');
    size_t close = text.find(')', open);
    return close != std::string::npos && text.find('(', open + 1) > close;
}
bool Returns(const CodeLine& line) { return line.text.find("return;") != std::string::npos; }

// The object a wait's, a release's, a time-out's, a sleep's or a wake-up's line names: the first argument of its call
// that is a name ("mutexA" of "WaitForSingleObject(mutexA, 50)", "&lock"), or the first name in
// a list of them, also in a call within a statement ("mutexA" of "while
// (WaitForMultipleObjects(2, {mutexA, mutexB}, TRUE, 50) == WAIT_TIMEOUT) {}"); "" for none.
std::string ObjectName(const CodeLine& line) {
    if (line.step != "wait" && line.step != "release" && line.step != "timeout" &&
        line.step != "sleep" && line.step != "wake") {
        return "";
    }
    // A conditional line's call comes after its condition: "while (count == 0) Sleep...(".
    size_t at = line.text.find('(');
    if (Conditional(line)) at = line.text.find('(', line.text.find(')'));
    while (at != std::string::npos && at + 1 < line.text.size()) {
        size_t from = line.text.find_first_not_of(" {", at + 1);
        size_t to = line.text.find_first_of(",)}(", from);
        if (from == std::string::npos || to == std::string::npos) return "";
        if (line.text[to] == '(') {  // a call within: its arguments ("while (Wait...(mutexA, ...")
            at = to;
            continue;
        }
        char first = line.text[from];
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '&') {
            return line.text.substr(from, to - from);
        }
        at = line.text[to] == ',' ? to : std::string::npos;
    }
    return "";
}

// Whether the step's object is the one the line names, as the lines taken before bound the
// names: the same name for the same object, another name for another; binds a name used first.
bool SameObject(const CodeLine& line, const Token& token, Place* place) {
    std::string name = ObjectName(line);
    if (name.empty()) return true;
    auto bound = place->objects.find(name);
    if (bound != place->objects.end()) return bound->second == token.object;
    for (const auto& [other, object] : place->objects) {
        if (object == token.object) return false;
    }
    place->objects[name] = token.object;
    return true;
}

// A line the thread may take next, and the pauses it passes on its way there.
struct Next {
    int line;  // the code's size for the thread's end
    int pausedMs;
};

// Adds the lines that entering `line` leads to: itself, or past a pause or a time-out line not
// taken (the wait before it was taken), what follows. After a wait that timed out, only a
// time-out line may come.
void Enter(const std::vector<CodeLine>& code, int line, int pausedMs, bool afterTimeout, int depth,
           std::vector<Next>* out) {
    const int lines = int(code.size());
    if (depth > 2 * lines) return;  // a loop of pauses alone
    if (line >= lines) {
        if (!afterTimeout) out->push_back({lines, pausedMs});
        return;
    }
    const CodeLine& c = code[line];
    if (c.step == "pause") {
        Enter(code, line + 1, pausedMs + c.ms, afterTimeout, depth + 1, out);
        if (c.again >= 0) Enter(code, c.again, pausedMs + c.ms, afterTimeout, depth + 1, out);
    } else if (c.step == "append") {
        // An appender that finds the text full stores nothing and stops.
        if (!afterTimeout) out->push_back({line, pausedMs});
        Enter(code, line + 1, pausedMs, afterTimeout, depth + 1, out);
    } else if (c.step == "timeout") {
        if (afterTimeout) {
            out->push_back({line, pausedMs});
        } else {
            Enter(code, line + 1, pausedMs, false, depth + 1, out);
        }
    } else if (!afterTimeout) {
        out->push_back({line, pausedMs});
        if (Conditional(c)) Enter(code, line + 1, pausedMs, false, depth + 1, out);
    }
}

// The lines that may follow the place, which has taken its line.
std::vector<Next> After(const std::vector<CodeLine>& code, const Place& place) {
    std::vector<Next> next;
    bool afterTimeout = place.phase == Place::kTimedOut;
    if (place.line >= 0 && place.line < int(code.size()) && Returns(code[place.line])) {
        return {{int(code.size()), 0}};
    }
    Enter(code, place.line + 1, 0, afterTimeout, 0, &next);
    if (place.line >= 0 && code[place.line].again >= 0) {
        Enter(code, code[place.line].again, 0, afterTimeout, 0, &next);
    }
    return next;
}

// Whether the step is one that the line stands for; lines is the code's size, the thread's end.
bool Fits(const std::vector<CodeLine>& code, int line, const Token& token) {
    if (line >= int(code.size())) return token.kind == Kind::kEnd;
    const std::string& step = code[line].step;
    switch (token.kind) {
        case Kind::kBegin:
            return step == "start";
        case Kind::kWait:
            return step == "wait";
        case Kind::kStore:
            // An appender stores once round its loop, in the cell its length step found.
            return (step == "letter" && token.cell == 0) || step == "append";
        case Kind::kRead:
            return step == "read" && token.inOrder;
        case Kind::kRelease:
            return step == "release" || step == "timeout";
        case Kind::kLength:
            return step == "length";
        case Kind::kSleep:
            return step == "sleep";
        case Kind::kPut:
            return step == "put";
        case Kind::kTake:
            return step == "take";
        case Kind::kWake:
            return step == "wake";
        case Kind::kRetry:
        case Kind::kEnd:
            return false;
    }
    return false;
}

Place::Phase PhaseAfter(const CodeLine* line, const Token& token) {
    if (token.kind == Kind::kSleep && token.endMs < 0) return Place::kUnended;
    if (token.kind == Kind::kWait) {
        if (token.endMs < 0) return Place::kUnended;
        return token.timedOut ? Place::kTimedOut : Place::kDone;
    }
    if (token.kind == Kind::kRelease && line->step == "timeout") return Place::kBackingOff;
    return Place::kDone;
}

std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string Describe(const Token& token, double originMs) {
    std::string at = " at " + Ms(token.beginMs - originMs);
    switch (token.kind) {
        case Kind::kBegin:
            return "its begin" + at;
        case Kind::kWait:
            return std::string(token.timedOut ? "a wait that timed out" : "a wait") + at;
        case Kind::kStore:
            return "a store in cell " + std::to_string(token.cell) + at;
        case Kind::kRead:
            return std::string(token.inOrder ? "a reading" : "a reading out of order") + at;
        case Kind::kRelease:
            return "a release" + at;
        case Kind::kRetry:
            return "a retry" + at;
        case Kind::kEnd:
            return "its end" + at;
        case Kind::kLength:
            return "a length found" + at;
        case Kind::kSleep:
            return "a sleep" + at;
        case Kind::kPut:
            return "a put" + at;
        case Kind::kTake:
            return "a take" + at;
        case Kind::kWake:
            return "a wake-up" + at;
    }
    return "a step" + at;
}

std::string LineWords(const std::vector<CodeLine>& code, int line) {
    if (line < 0) return "before its first line";
    if (line >= int(code.size())) return "after its end";
    return "line " + std::to_string(line) + " (" + code[line].text + ")";
}

// The writer's steps that the check sees: those logged before the dialog was asked to close.
std::vector<Token> Tokens(const RunLog& log, const LoggedWriter& writer) {
    const double cut = log.closeMs >= 0 ? log.closeMs : std::numeric_limits<double>::infinity();
    std::vector<Token> tokens;
    for (const LoggedStep& step : writer.steps) {
        if (step.ms >= cut) break;
        Token token{step.kind, step.ms, step.ms};
        if (step.kind == Kind::kWait) {
            const LoggedWait& wait = writer.waits[step.index];
            token.endMs = wait.endMs >= 0 && wait.endMs < cut ? wait.endMs : -1;
            token.timedOut = wait.timedOut;
            token.object = wait.objects.front();
        } else if (step.kind == Kind::kRelease) {
            token.object = log.releases[step.index].object;
        } else if (step.kind == Kind::kStore) {
            token.cell = writer.stores[step.index].cell;
        } else if (step.kind == Kind::kSleep || step.kind == Kind::kWake) {
            const LoggedQueueStep& queueStep = writer.queueSteps[step.index];
            token.object = queueStep.object;
            if (step.kind == Kind::kSleep) {
                token.endMs = queueStep.endMs >= 0 && queueStep.endMs < cut ? queueStep.endMs : -1;
            }
        } else if (step.kind == Kind::kRead) {
            const LoggedRead& read = writer.reads[step.index];
            token.endMs = read.endMs;
            for (size_t i = 0; i < read.cells.size(); ++i) {
                token.inOrder = token.inOrder && read.cells[i].cell == int(i);
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Empty when the steps follow the code; else why not.
// paused: whether the run made its pauses (a scheduled run skips them).
std::string Follow(const std::vector<CodeLine>& code, const std::vector<Token>& tokens,
                   double createdMs, double originMs, bool paused) {
    std::set<Place> places = {Place{-1, Place::kDone, {}}};
    double endedMs = createdMs;  // when the step before ended
    int cell = -1;               // the store before's cell, if it was one
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        std::set<Place> next;
        std::string shortPause, otherObject;
        for (const Place& place : places) {
            if (place.phase == Place::kUnended) continue;
            if (place.phase == Place::kBackingOff) {
                if (token.kind == Kind::kRetry) {
                    next.insert({place.line, Place::kDone, place.objects});
                }
                continue;
            }
            if (token.kind == Kind::kStore && place.phase == Place::kDone && place.line >= 0 &&
                place.line < int(code.size()) && code[place.line].step == "letter" &&
                token.cell == cell + 1) {
                next.insert(place);  // the letter's line again, for the next cell
            }
            if (token.kind == Kind::kSleep && place.phase == Place::kDone && place.line >= 0 &&
                place.line < int(code.size()) && code[place.line].step == "sleep" &&
                code[place.line].text.rfind("while (", 0) == 0) {
                Place again = place;
                if (SameObject(code[place.line], token, &again)) next.insert(again);  // once more
            }
            for (const Next& to : After(code, place)) {
                if (!Fits(code, to.line, token)) continue;
                double gap = token.beginMs - endedMs;
                if (paused && gap < to.pausedMs - kPauseSlackMs) {
                    shortPause = ", began " + Ms(gap) + " after the step before ended, under the " +
                                 std::to_string(to.pausedMs) + " ms of pause before " +
                                 LineWords(code, to.line);
                    continue;
                }
                const CodeLine* line = to.line < int(code.size()) ? &code[to.line] : nullptr;
                Place taken{to.line, PhaseAfter(line, token), place.objects};
                if (line != nullptr && !SameObject(*line, token, &taken)) {
                    otherObject =
                        ", of another object than the one " + LineWords(code, to.line) + " names";
                    continue;
                }
                next.insert(taken);
            }
        }
        if (next.empty()) {
            std::string at;
            for (const Place& place : places) {
                at += (at.empty() ? "" : ", or ") + LineWords(code, place.line);
            }
            std::string why = !shortPause.empty()    ? shortPause
                              : !otherObject.empty() ? otherObject
                                                     : ", follows no line of its code from " + at;
            return "its step " + std::to_string(i + 1) + ", " + Describe(token, originMs) + why;
        }
        places = std::move(next);
        if (token.endMs >= 0) endedMs = token.endMs;
        cell = token.kind == Kind::kStore ? token.cell : -1;
    }
    return "";
}

}  // namespace

CodeCheck CheckCode(const RunLog& log, const programs::Program& program) {
    CodeCheck check;
    for (const LoggedWriter& writer : log.writers) {
        int pane = -1;
        for (size_t i = 0; i < program.panes.size(); ++i) {
            if (program.panes[i].control == writer.paneControl) pane = int(i);
        }
        const LoggedPress* press = writer.press >= 0 && writer.press < int(log.presses.size())
                                       ? &log.presses[writer.press]
                                       : nullptr;
        if (pane < 0 || press == nullptr) {
            check.error = "a writer of pane " + std::to_string(writer.paneControl) +
                          " was started by no press of a button of " + program.name;
            return check;
        }
        const char letter = program.panes[pane].letter;
        std::string who = std::string(1, letter) + " of press #" + std::to_string(press->number) +
                          " " + press->caption;
        const programs::Button* button = program.FindButton(press->caption);
        const programs::Writer* role = nullptr;
        if (button != nullptr) {
            for (const programs::Writer& w : button->writers) {
                if (w.letter == letter) role = &w;
            }
        }
        if (role == nullptr || role->code.empty()) {
            check.error = who + ": the table has no code for it";
            return check;
        }
        std::vector<Token> tokens = Tokens(log, writer);
        std::string error =
            Follow(role->code, tokens, writer.startMs, log.OriginMs(), !log.Scheduled());
        if (!error.empty()) {
            check.error = who + ": " + error;
            return check;
        }
        ++check.writers;
        check.steps += int(tokens.size());
    }
    return check;
}

}  // namespace recorder
