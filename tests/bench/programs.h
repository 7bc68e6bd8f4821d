// The programs that the benchmark measures, the baseline first, and what each one's buttons and
// panes are for the figures: the baseline's from its own resources, the others' from the program
// table (Thread/programs.json), each one that has a "bench" entry there.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class Idle {
    kNone,          // no guarded writer waits behind another
    kPair,          // LOCK: the second writer alone; with 10 more LOCK clicks, 20 wait behind it
    kSecondOfThree  // ONE: the second writer writes while the third waits; then the third alone
};

struct Program {
    const char* name;
    std::string path;        // below the build folder, without ".exe"
    std::vector<int> panes;  // every pane, top first
    char background;         // what the cells hold before the first pass: 0 or a fill letter
    int refresh, close;
    int passButton;              // starts a pass that runs alone at first
    std::string passWriter;      // which writer of it that is, for the notes
    std::vector<int> passPanes;  // where that lone pass shows
    int unguardedButton;         // starts unguarded writers
    std::string unguardedCaption;
    int writersPerClick;  // unguarded writers that a click on it starts
    int threadsPerClick;  // threads that it starts: those and any that wait to write
    Idle idle;
};

extern const std::vector<Program> kProgram;
extern const int kPrograms;
// N, the numbers of unguarded writers that the scale, responsiveness and input figures run.
extern const int kWriterCounts[4];

// The clicks on the unguarded button that start about n writers.
int ClicksFor(const Program& program, int writers);

// What phrase says of each program, once per different phrase, with the programs it applies to:
// "2 (Mutex, Vestrel), 3 (Semaphore, Event)".
std::string Grouped(const std::function<std::string(const Program&)>& phrase,
                    const std::string& separator = ", ");
