// What the recorder sees of a run and what it makes of it, free of Windows: the presses it made
// and the pane texts it sampled go in; per pane, its writers' passes over the buffer come out.
// The programs' facts come from the table, Thread/programs.json, through program_facts.h.
#pragma once

#include <string>
#include <vector>

#include "program_facts.h"

namespace recorder {

constexpr int kCells = 256;  // letters in a full pass

// Input.

// A button the recorder pressed, with the time it pressed it (ms on the recorder's clock).
struct Press {
    double ms;
    std::string button;  // caption, e.g. "LOCK"
};

// The panes' texts at one moment, top pane first. A sample is taken whenever any pane changed.
struct Sample {
    double ms;
    std::vector<std::string> panes;
};

// What a button's writers need before they may write, as the program guarantees it. The
// derivation uses it only to rule out a pass that cannot have been writing when a text began.
struct Needs {
    // The program's one guard (mutex or critical section), held for a whole pass: at most one
    // writer that needs it writes at a time, whichever press or button started it.
    bool sharedGuard = false;
    // > 0: the press's own semaphore of that many units, one per writer for its whole pass: at
    // most that many of the press's writers write at once; other presses' writers do not count.
    int units = 0;
    // >= 0: the press's writer in that pane writes only after the press's others have finished.
    int lastPane = -1;
};

// A button that starts writers: one writer in each of the panes listed (0 = top pane).
struct ButtonFacts {
    std::string caption;
    std::vector<int> panes;
    Needs needs;  // nothing unless given
};

struct ProgramFacts {
    std::string name;
    std::string letters;  // the writers' letter per pane, top pane first: "WD", "OTH"
    char background;      // what the buffer holds in every cell when the dialog opens: 0 or 'I'
    std::vector<ButtonFacts> buttons;  // the buttons that start writers
    std::string refresh;               // empties every pane, starts no writer
};

// Output.

// How far a pass had got when a sample showed it: between lo and hi letters (1..256) stored.
// lo == hi where the text tells exactly.
struct ProgressPoint {
    double ms;
    int lo;
    int hi;
};

// "lo" where the text tells exactly, else "lo..hi".
inline std::string LetterRange(const ProgressPoint& point) {
    return point.lo == point.hi ? std::to_string(point.lo)
                                : std::to_string(point.lo) + ".." + std::to_string(point.hi);
}

// What the texts could not tell, stated rather than guessed.
struct Note {
    double ms;
    std::string text;
};

// One writer's pass over the buffer in its pane, started by one press.
struct Pass {
    int press;       // index into the presses
    double clickMs;  // that press's time
    // The first and the last sample in which a text showed this pass's letters; -1 when none
    // did (the pass never wrote, or the texts never told it apart from another pass).
    double firstMs = -1;
    double lastMs = -1;
    bool ended = false;  // a text showed it at 256 letters
    std::vector<ProgressPoint> progress;

    // Whether every text that showed the pass told exactly how far it had got.
    bool Exact() const {
        for (const ProgressPoint& point : progress) {
            if (point.lo != point.hi) return false;
        }
        return true;
    }
};

struct PaneStory {
    char letter;
    std::vector<Pass> passes;  // in press order
    std::string lastText;      // the pane's text in the last sample
    std::vector<Note> notes;   // in time order
};

struct Story {
    std::string program;
    double originMs;  // the first press's time (0 with no presses): where charts start
    std::vector<Press> presses;
    std::vector<PaneStory> panes;  // top pane first
};

// "top", "middle", "bottom" (two panes: "top", "bottom").
inline const char* PanePlace(int pane, int paneCount) {
    if (pane == 0) return "top";
    return pane == paneCount - 1 ? "bottom" : "middle";
}

// The programs' facts, from the table (Thread/programs.json): a press's rules become its
// writers' needs. Mutex's and Vestrel's LOCK writers share the one guard, UNLOCK's need nothing;
// each Semaphore press has a semaphore of its own; each Event START's H waits for that START's O
// and T.
inline ButtonFacts ButtonFactsOf(const programs::Program& program, const programs::Button& button) {
    ButtonFacts facts{button.caption, {}, {}};
    for (const programs::Writer& writer : button.writers) {
        facts.panes.push_back(program.PaneOf(writer.letter));
    }
    const programs::Rules& rules = button.rules;
    facts.needs.sharedGuard = rules.sharedGuard;
    if (!rules.sharedGuard) facts.needs.units = rules.atOnce;
    for (const programs::After& after : rules.after) {
        // Only after all the press's others: the one rule the derivation knows of.
        if (after.after.size() + 1 == button.writers.size()) {
            facts.needs.lastPane = program.PaneOf(after.letter);
        }
    }
    return facts;
}

inline const std::vector<ProgramFacts>& Programs() {
    static const std::vector<ProgramFacts> facts = [] {
        std::vector<ProgramFacts> all;
        for (const programs::Program& program : programs::All()) {
            ProgramFacts one{program.name, program.Letters(), program.background, {}, "REFRESH"};
            for (const programs::Button& button : program.buttons) {
                if (!button.writers.empty()) one.buttons.push_back(ButtonFactsOf(program, button));
            }
            all.push_back(one);
        }
        return all;
    }();
    return facts;
}

// The program of that name; null if there is none.
inline const ProgramFacts* FindProgram(const std::string& name) {
    for (const ProgramFacts& program : Programs()) {
        if (program.name == name) return &program;
    }
    return nullptr;
}

// The button of that caption that starts writers; null if it starts none (or does not exist).
inline const ButtonFacts* FindButton(const ProgramFacts& program, const std::string& caption) {
    for (const ButtonFacts& button : program.buttons) {
        if (button.caption == caption) return &button;
    }
    return nullptr;
}

}  // namespace recorder
