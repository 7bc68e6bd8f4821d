/*
 * Clicks on a second thread while this one samples the panes, so the first letter is timed even if
 * later clicks are still going in.
 */
#include "pass.h"

#include <thread>

PassResult Pass(const Run& run, int button, int clicks, const std::vector<int>& panes,
                std::function<size_t(const Snapshot&)> progress) {
    SleepReference sleep;
    double uiCpu = run.UiCpu(), start = NowMs();
    std::thread clicking([&] { run.Click(button, clicks); });
    double first = NAN, last = NAN;
    run.WaitFor(panes, [&](const Snapshot& snapshot) {
        double now = NowMs();
        size_t letters = progress(snapshot);
        if (letters >= 1 && std::isnan(first)) first = now;
        if (letters >= kCells) last = now;
        return letters >= kCells;
    });
    clicking.join();
    PassResult result;
    result.uiBusy = (run.UiCpu() - uiCpu) / (NowMs() - start);
    // First to last sample spans 255 periods, scaled here to 256: 2550 ms gives 2560. NAN carries
    // through if either sample was missing.
    result.passMs = (last - first) * kCells / (kCells - 1);
    result.sleepMs = sleep.PeriodMs();
    return run.Ok() ? result : PassResult{};
}
