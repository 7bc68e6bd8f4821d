#include "code_place.h"

namespace stepping {

namespace {
bool Fits(const programs::CodeLine& line, const Step& next) {
    switch (next.kind) {
        case StepKind::kStart:
            return line.step == "start";
        case StepKind::kWait:
            // A wait on no object (X's start) is a pause in the code.
            return line.step == "wait" ||
                   (line.step == "pause" && next.words.rfind("wait", 0) == 0 &&
                    next.words.find("half a second") != std::string::npos);
        case StepKind::kLetter:
            return line.step == "letter";
        case StepKind::kRead:
            return line.step == "read";
        case StepKind::kRelease:
            return line.step == "release" || line.step == "timeout";
    }
    return false;
}
}  // namespace

int LineOf(const std::vector<programs::CodeLine>& code, int from, const Step& next) {
    const int lines = int(code.size());
    // A letter's or a read's line is taken once a cell.
    if (from >= 0 && from < lines && Fits(code[from], next) &&
        (code[from].step == "letter" || code[from].step == "read")) {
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

}  // namespace stepping
