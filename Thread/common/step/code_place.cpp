#include "code_place.h"

namespace stepping {

namespace {
bool Fits(const programs::CodeLine& line, const Step& next) {
    switch (next.kind) {
        case StepKind::kStart:
            return line.step == "start";
        case StepKind::kWait:
            // A wait on no object (X's start) is a pause in the code; the lock taken back after
            // a sleep is the sleep's line.
            if (next.waking) return line.step == "sleep";
            return next.pause ? line.step == "pause" : line.step == "wait";
        case StepKind::kLetter:
            // An appender's store is one a time round its loop.
            return line.step == "letter" || line.step == "append";
        case StepKind::kRead:
            return line.step == "read";
        case StepKind::kRelease:
            return line.step == "release" || line.step == "timeout";
        case StepKind::kLength:
            return line.step == "length";
        case StepKind::kSleep:
            return line.step == "sleep";
        case StepKind::kPut:
            return line.step == "put";
        case StepKind::kTake:
            return line.step == "take";
        case StepKind::kWake:
            return line.step == "wake";
    }
    return false;
}
}  // namespace

int LineOf(const std::vector<programs::CodeLine>& code, int from, const Step& next) {
    const int lines = int(code.size());
    // A letter's or a read's line is taken once a cell; a sleep's line is the line of the lock
    // taken back after it too, and of the next sleep of a loop.
    if (from >= 0 && from < lines && Fits(code[from], next) &&
        (code[from].step == "letter" || code[from].step == "read" ||
         code[from].step == "sleep")) {
        return from;
    }
    for (int line = from + 1; line < lines; ++line) {
        if (Fits(code[line], next)) return line;
    }
    // Back round a loop whose end it has reached.
    for (int end = from < 0 ? 0 : from; end < lines; ++end) {
        if (code[end].again < 0) continue;
        for (int line = code[end].again; line <= end; ++line) {
            if (Fits(code[line], next)) return line;
        }
    }
    return -1;
}

int NextLine(const std::vector<programs::CodeLine>& code, const std::string& history,
             const Step& next) {
    int at = -1;
    auto take = [&](StepKind kind, bool pause = false, bool waking = false) {
        Step step;
        step.kind = kind;
        step.pause = pause;
        step.waking = waking;
        int line = LineOf(code, at, step);
        if (line >= 0) at = line;
    };
    for (char taken : history) {
        switch (taken) {
            case 's':
                take(StepKind::kStart);
                break;
            case 'w':
                take(StepKind::kWait);
                break;
            case 'p':
                take(StepKind::kWait, true);
                break;
            case 't':  // the wait, then its back-off, which its time-out's step takes too
                take(StepKind::kWait);
                take(StepKind::kRelease);
                break;
            case 'l':
                take(StepKind::kLetter);
                break;
            case 'r':
                take(StepKind::kRead);
                break;
            case 'R':
                take(StepKind::kRelease);
                break;
            case 'n':
                take(StepKind::kLength);
                break;
            case 'z':
                take(StepKind::kSleep);
                break;
            case 'b':
                take(StepKind::kWait, false, true);
                break;
            case 'i':
                take(StepKind::kPut);
                break;
            case 'o':
                take(StepKind::kTake);
                break;
            case 'k':
                take(StepKind::kWake);
                break;
        }
    }
    return LineOf(code, at, next);
}

}  // namespace stepping
