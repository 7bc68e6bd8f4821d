// Where the scheduler marks a thread's next line in its code: the table's own code, walked by the
// steps the thread has taken.
#include "step/code_place.h"

#include <gtest/gtest.h>

namespace {

using stepping::Step;
using stepping::StepKind;

const std::vector<programs::CodeLine>& CodeOf(const char* program, const char* button,
                                              char letter) {
    for (const programs::Writer& writer : programs::Named(program).FindButton(button)->writers) {
        if (writer.letter == letter) return writer.code;
    }
    static const std::vector<programs::CodeLine> none;
    ADD_FAILURE() << "no writer " << letter << " of " << program << " " << button;
    return none;
}

Step Next(StepKind kind, bool timed = false, bool pause = false) {
    Step step;
    step.kind = kind;
    step.timed = timed;
    step.pause = pause;
    return step;
}

// The line's own step kind, which the marked line must have.
std::string KindAt(const std::vector<programs::CodeLine>& code, int line) {
    return line < 0 || line >= int(code.size()) ? "none" : code[line].step;
}

struct Case {
    const char* program;
    const char* button;
    char letter;
    std::string history;  // ThreadView::history
    Step next;
    std::string kind;  // of the line marked
    int after = -1;    // the line marked comes after this one
};

TEST(CodePlace, MarksTheLineOfTheNextStep) {
    const auto& backoff = CodeOf("Deadlock", "BACKOFF", 'W');
    int firstWait = stepping::NextLine(backoff, "s", Next(StepKind::kWait));
    const Case cases[] = {
        {"Mutex", "LOCK", 'W', "", Next(StepKind::kStart), "start"},
        {"Mutex", "LOCK", 'W', "s", Next(StepKind::kWait), "wait"},
        {"Mutex", "LOCK", 'W', "sw", Next(StepKind::kLetter), "letter"},
        {"Mutex", "LOCK", 'W', "swlll", Next(StepKind::kLetter), "letter"},
        {"Mutex", "LOCK", 'W', "sw" + std::string(256, 'l'), Next(StepKind::kRelease), "release"},
        // The second wait is not the first: a line after it.
        {"Deadlock", "BACKOFF", 'W', "sw", Next(StepKind::kWait, true), "wait", firstWait},
        // After a time-out and its back-off, the retry is the first wait again.
        {"Deadlock", "BACKOFF", 'W', "swt", Next(StepKind::kWait), "wait", firstWait - 1},
        {"ReadWrite", "NONE", 'X', "", Next(StepKind::kWait, false, true), "pause"},
        {"ReadWrite", "NONE", 'X', "p", Next(StepKind::kStart), "start"},
        {"ReadWrite", "SHARED", 'R', "swrr", Next(StepKind::kRead), "read"},
        // An appender's loop: the length, then its one store, then the length again.
        {"Append", "PLAIN", 'W', "s", Next(StepKind::kLength), "length"},
        {"Append", "PLAIN", 'W', "sn", Next(StepKind::kLetter), "append"},
        {"Append", "PLAIN", 'W', "snlnl", Next(StepKind::kLength), "length"},
        {"Append", "LOCKED", 'W', "swnl", Next(StepKind::kRelease), "release"},
        {"Append", "LOCKED", 'W', "swnlR", Next(StepKind::kWait), "wait"},
        // Past the notice of an abandoned wait, a pause that the scheduled run skips.
        {"Abandon", "ABANDON", 'D', "sw", Next(StepKind::kLetter), "letter"},
        {"Abandon", "SECTION", 'D', "s", Next(StepKind::kWait), "wait"},
    };
    for (const Case& c : cases) {
        const auto& code = CodeOf(c.program, c.button, c.letter);
        int line = stepping::NextLine(code, c.history, c.next);
        EXPECT_EQ(KindAt(code, line), c.kind) << c.program << " " << c.button << " " << c.history;
        EXPECT_GT(line, c.after) << c.program << " " << c.button << " " << c.history;
    }
    EXPECT_EQ(stepping::NextLine(backoff, "swt", Next(StepKind::kWait)), firstWait);
}

}  // namespace
