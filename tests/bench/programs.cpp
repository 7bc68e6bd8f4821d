/*
 * Builds, during static initialization, the list of programs that the figures index by number.
 * Programs() writes the baseline out by hand from its resource ids, then passes each table entry
 * that has bench data to Measured, which reduces its buttons, writers and panes to control ids,
 * captions and counts. ClicksFor uses those counts to size a load, and Grouped walks the finished
 * list to word the notes.
 */
#include "programs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "baseline_ids.h"
#include "program_facts.h"

namespace {

Idle IdleOf(const std::string& kind) {
    if (kind == "pair") return Idle::kPair;
    if (kind == "second_of_three") return Idle::kSecondOfThree;
    return Idle::kNone;
}

// A program as the table gives it. The lone pass shows in the panes of the press's writers that
// write only after the others, if it has such; else any of its writers' panes (the first to take
// the guard). The unguarded writers of a click are those that wait for none of its others.
Program Measured(const programs::Program& facts) {
    const programs::Button& pass = *facts.FindButton(facts.bench.pass);
    const programs::Button& many = *facts.FindButton(facts.bench.many);
    // The initializers follow the field order of Program; the {} and the 0 are passPanes and
    // writersPerClick, filled in below. The name field only points into facts.name, so the table
    // entry must outlive the Program.
    Program program{facts.name.c_str(),
                    "Thread/" + facts.name,
                    facts.PaneIds(),
                    facts.background,
                    facts.Control("REFRESH"),
                    facts.Control("CLOSE"),
                    pass.control,
                    "the first " + pass.caption + " writer",
                    {},
                    many.control,
                    many.caption,
                    0,
                    static_cast<int>(many.writers.size()),
                    IdleOf(facts.bench.idle)};
    for (const programs::Writer& writer : pass.writers) {
        if (pass.AfterOf(writer.letter) != nullptr) {
            program.passPanes.push_back(facts.panes[facts.PaneOf(writer.letter)].control);
            program.passWriter = std::string("the ") + writer.letter + " writer of " +
                                 pass.caption + " once the others are done";
        }
    }
    if (program.passPanes.empty()) {
        for (const programs::Writer& writer : pass.writers) {
            program.passPanes.push_back(facts.panes[facts.PaneOf(writer.letter)].control);
        }
    }
    // Three writers of which one waits give 2 here and 3 for threadsPerClick. At least one must
    // not wait, since ClicksFor divides by this count.
    for (const programs::Writer& writer : many.writers) {
        program.writersPerClick += many.AfterOf(writer.letter) == nullptr;
    }
    return program;
}

std::vector<Program> Programs() {
    std::vector<Program> all = {{"Baseline",
                                 "tests/bench/baseline",
                                 {IDC_PANE},
                                 0,
                                 IDC_REFRESH,
                                 IDC_CLOSE,
                                 IDC_START,
                                 "one START writer",
                                 {IDC_PANE},
                                 IDC_START,
                                 "START",
                                 1,
                                 1,
                                 Idle::kNone}};
    for (const programs::Program& facts : programs::All()) {
        if (facts.bench.Measured()) all.push_back(Measured(facts));
    }
    return all;
}

}  // namespace

// The baseline must stay at index 0, where Grouped and the pass ratio in one_pass.cpp expect it.
// kPrograms reads kProgram, so it has to be defined after it.
const std::vector<Program> kProgram = Programs();
const int kPrograms = static_cast<int>(kProgram.size());
const int kWriterCounts[4] = {2, 10, 40, 100};

// Rounds to the nearest whole click, with a floor of one: at 3 writers a click, 10 gives 3 clicks
// and so 9 writers; at 5 a click, 2 rounds to 0 and is raised to 1.
int ClicksFor(const Program& program, int writers) {
    return std::max(1, static_cast<int>(std::lround(double(writers) / program.writersPerClick)));
}

std::string Grouped(const std::function<std::string(const Program&)>& phrase,
                    const std::string& separator) {
    std::vector<std::pair<std::string, std::string>> groups;  // phrase, programs
    for (const Program& program : kProgram) {
        std::string said = phrase(program);
        // The baseline is told by its address, so the loop must take program by reference; a copy
        // would not match.
        std::string name = &program == &kProgram[0] ? "baseline" : program.name;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == said; });
        if (group == groups.end()) {
            groups.emplace_back(said, name);
        } else {
            group->second += ", " + name;
        }
    }
    std::string text;
    for (const auto& [said, names] : groups) {
        text += (text.empty() ? "" : separator) + said + " (" + names + ")";
    }
    return text;
}
