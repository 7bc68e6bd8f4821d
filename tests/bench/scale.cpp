/*
 * Runs each program once with about the given number of unguarded writers and puts its pass ratio
 * and the user-interface thread's busy share into one cell.
 */
#include "scale.h"

#include <string>

#include "pass.h"

namespace {

PassResult Scale(int p, int writers) {
    const Program& program = kProgram[p];
    Run run(p);
    if (!run.Ok()) return {};
    PassResult result =
        Pass(run, program.unguardedButton, ClicksFor(program, writers), program.panes,
             [&](const Snapshot& s) { return LeadProgress(s, program.background); });
    run.TimedClose();
    return result;
}

}  // namespace

Row ScaleRow(int writers) {
    std::string n = std::to_string(writers);
    // An empty target makes MissedTargets skip the row.
    Row scale{"Scale N = " + n + ": pass ÷ 256 × Sleep(10) (UI thread busy)",
              writers == 40 ? "≤ 1.10" : ""};
    for (int p = 0; p < kPrograms; ++p) {
        Progress("N = " + n + ", scale", p);
        PassResult s = Scale(p, writers);
        // The ratio comes first because a "≤" target judges a cell's leading number.
        scale.cells.push_back(Format("%.3f", s.Ratio()) + " (" + Format("%.0f", 100 * s.uiBusy) +
                              " %)");
    }
    return scale;
}
