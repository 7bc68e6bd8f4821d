// The programs' facts as C++ sees them: the rows of Thread/programs.json (programs.md says what
// each key means), generated into programs_table.inc by cmake/programs.cmake. Read by the
// recorder, the benchmark and the tests; the programs themselves know their facts from their
// resource scripts. Constant data, built once on first use: any thread may read it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace programs {

struct Pane {
    std::string place;  // "top", "middle" or "bottom"
    int control;
    char letter;  // the letter of every writer that shows in this pane
};

// One line of a writer's (or reader's) code: the Win32 calls its routine makes, in order, as a
// free run makes them, and the kind of step the line is.
struct CodeLine {
    std::string text;
    std::string step;  // "start", "wait", "letter", "read", "release", "timeout" (a back-off), "pause"
    int ms = 0;        // a pause's length
    int again = -1;    // a loop's end: the line (from 0) that the thread may go back to after it
};

struct Writer {
    char letter;
    std::string waits;  // what it waits for before its pass, in words; empty: nothing
    std::vector<CodeLine> code;
};

// A goal that a learner reaches by scheduling the threads of a press of `button`, and how the
// scheduler tells that it is reached (step/challenges.h has the kinds of check).
struct Challenge {
    std::string id;      // unique in the table
    std::string button;  // the press the goal is about
    std::string goal, hint, lesson;
    std::string impossible;  // the program's rule that rules it out; empty: it can be reached
    std::string check;       // the kind of check
    std::vector<std::string> panes;  // places of the panes it reads: "top", "middle", "bottom"
    std::string pattern;             // pane_matches: what a pane's text must match (ECMAScript)
    bool all = false;                // pane_matches: every pane given, not just one
    std::string letters;  // the writers it names, by letter: "H"; "TO" (T, with O's letters)
    std::string press;    // through_after_presses: the caption of the press that frees writers
    int count = 0;        // at_once: writers; torn_read: within so many cells; released_before:
                          // letters; through_after_presses: presses
    int through = 0;      // through_after_presses: writers through
};

// The writer of letter `letter` writes only after those of `after` of the same press.
struct After {
    char letter;
    std::string after;
};

// What every run of a press obeys.
struct Rules {
    int atOnce = 0;            // > 0: at most that many of the press's writers write at once
    bool sharedGuard = false;  // the guard is the program's: across presses of the button too
    std::vector<After> after;
    bool endless = false;  // its writers may never end by design
};

struct Button {
    std::string caption;
    int control;
    std::vector<Writer> writers;  // in start order; none for REFRESH and CLOSE
    std::string look;             // what to look for after a press
    bool choice;                  // which waiting writer goes first is the system's choice
    Rules rules;

    // What the writer of that letter writes only after; null when nothing.
    const After* AfterOf(char letter) const {
        for (const After& a : rules.after) {
            if (a.letter == letter) return &a;
        }
        return nullptr;
    }
};

// Which presses the benchmark measures: a pass that runs alone at first, many writers at once,
// and which idle measurement fits ("pair", "second_of_three" or "none").
struct Bench {
    std::string pass, many, idle;
    bool Measured() const { return !pass.empty(); }
};

struct Program {
    std::string name;                  // the executable's and the dialog caption's
    std::string object;                // what it shows, in words: "a mutex"
    char background;                   // what every cell holds when the dialog opens: 0 or a letter
    std::vector<Pane> panes;           // top first
    std::vector<Button> buttons;       // as a person sees them, left to right
    std::vector<std::string> demo;     // the steps ./run takes with no display
    std::string see;                   // the README's "What you see"
    std::vector<std::string> gallery;  // the gallery's run: its steps
    Bench bench;                       // not measured when empty
    std::vector<Challenge> challenges;
    std::string json;  // the row as the table writes it

    // The button of that caption; null if there is none.
    const Button* FindButton(std::string_view caption) const {
        for (const Button& button : buttons) {
            if (button.caption == caption) return &button;
        }
        return nullptr;
    }
    // The control number of the button of that caption. A caption the program lacks is its
    // caller's mistake: it ends the process, saying so.
    int Control(std::string_view caption) const {
        if (const Button* button = FindButton(caption)) return button->control;
        std::fprintf(stderr, "programs: %s has no button \"%.*s\"\n", name.c_str(),
                     static_cast<int>(caption.size()), caption.data());
        std::abort();
    }
    std::vector<int> PaneIds() const {
        std::vector<int> ids;
        for (const Pane& pane : panes) ids.push_back(pane.control);
        return ids;
    }
    // The writers' letter of each pane, top first: "WD", "OTH".
    std::string Letters() const {
        std::string letters;
        for (const Pane& pane : panes) letters += pane.letter;
        return letters;
    }
    // The pane whose writers have this letter, 0 = top; -1 if none.
    int PaneOf(char letter) const {
        for (size_t i = 0; i < panes.size(); ++i) {
            if (panes[i].letter == letter) return static_cast<int>(i);
        }
        return -1;
    }
};

// Every program, in the table's order.
inline const std::vector<Program>& All() {
    static const std::vector<Program> programs = {
#include "programs_table.inc"
    };
    return programs;
}

// Every program's name, in the table's order.
inline std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const Program& program : All()) names.push_back(program.name);
    return names;
}

// The program of that name; null if there is none.
inline const Program* Find(std::string_view name) {
    for (const Program& program : All()) {
        if (program.name == name) return &program;
    }
    return nullptr;
}

// The program of that name, which its caller knows to exist: ends the process, saying so, when
// it does not.
inline const Program& Named(std::string_view name) {
    if (const Program* program = Find(name)) return *program;
    std::fprintf(stderr, "programs: no program \"%.*s\" in Thread/programs.json\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

}  // namespace programs
