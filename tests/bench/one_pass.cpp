#include "one_pass.h"

#include <algorithm>

#include "pass.h"

namespace {

// The longest run of one letter at the start of any of the panes: a lone writer's progress.
size_t LoneProgress(const Snapshot& snapshot) {
    size_t most = 0;
    for (const std::string& text : snapshot) most = std::max(most, Front(text));
    return most;
}

PassResult OnePass(int p) {
    const Program& program = kProgram[p];
    Run run(p);
    if (!run.Ok()) return {};
    PassResult result = Pass(run, program.passButton, 1, program.passPanes, LoneProgress);
    run.TimedClose();
    return result;
}

}  // namespace

OnePassFigures MeasureOnePass() {
    constexpr int kPassRounds = 4;
    std::vector<PassResult> onePass(kPrograms, PassResult{0, 0, 0});
    for (int round = 0; round < kPassRounds; ++round) {
        for (int p = 0; p < kPrograms; ++p) {
            Progress("one pass", p);
            PassResult r = OnePass(p);
            onePass[p].passMs += r.passMs / kPassRounds;
            onePass[p].sleepMs += r.sleepMs / kPassRounds;
        }
    }
    // No target: a letter's display step, which every program must take, lies beyond the limit
    // (BENCHMARKS.md); a program answers for its pass against the baseline's.
    Row passLimit{"One pass ÷ 256 × Sleep(10)", ""};
    Row passBaseline{"One pass ÷ baseline's", "≤ 1.01"};
    Row letterCost{"Per-letter time beyond Sleep(10), ms", ""};
    double sleepMs = 0;
    for (int p = 0; p < kPrograms; ++p) {
        passLimit.cells.push_back(Format("%.3f", onePass[p].Ratio()));
        passBaseline.cells.push_back(Format("%.3f", onePass[p].passMs / onePass[0].passMs));
        letterCost.cells.push_back(Format("%.2f", onePass[p].passMs / kCells - onePass[p].sleepMs));
        sleepMs += onePass[p].sleepMs / kPrograms;
    }
    return {{passLimit, passBaseline, letterCost}, sleepMs};
}
