#include "idle.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "pane_text.h"
#include "run.h"

namespace {

constexpr int kIdleExtraLocks = 10;  // LOCK clicks that queue 20 writers behind one
constexpr int kIdleRounds = 2;
constexpr DWORD kIdleWindowMs = 2100;  // within one pass, 100 ms after its first letter

// CPU time summed over the rounds. GetThreadTimes counts in steps of 10 ms, so each window's
// reading of a running thread is off by up to 10 ms.
struct IdleResult {
    double aloneCpuMs = 0, aloneMs = 0;      // one writer alone
    double waitingCpuMs = 0, waitingMs = 0;  // one writer with the waiting ones
    double waitersCpuMs = 0;                 // the waiting threads' own share
    int waiters = 0;
    double processTimesMs = 0;  // what GetProcessTimes says of all the windows together
    double Ratio() const { return (waitingCpuMs / waitingMs) / (aloneCpuMs / aloneMs); }
};

// The threads' CPU times over one window of kIdleWindowMs, which starts once the pane shows
// letters and must end before its writer has written all 256; empty when it does not.
struct CpuWindow {
    ThreadTimes before, after;
    double wallMs = NAN;
    double processTimesMs = NAN;
    bool Ok() const { return !std::isnan(wallMs); }
    double CpuMs(const ThreadTimes* only = nullptr) const {
        return CpuBetween(before, after, only);
    }
};

CpuWindow MeasureWhileWriting(const Run& run, const std::vector<int>& panes, size_t pane) {
    CpuWindow window;
    if (pane >= panes.size() ||
        !run.WaitFor(panes, [&](const Snapshot& s) { return !s[pane].empty(); }))
        return window;
    ::Sleep(100);
    window.before = run.Threads();
    double start = NowMs(), processCpu = run.ProcessCpu();
    ::Sleep(kIdleWindowMs);
    window.after = run.Threads();
    window.processTimesMs = run.ProcessCpu() - processCpu;
    double wallMs = NowMs() - start;
    if (Front(ReadPanes(run.Demo(), panes)[pane]) < kCells) window.wallMs = wallMs;
    return window;
}

// The index of a pane, other than those given, that shows letters; past the end if none does
// in time. Guarded writers write one after another in an order of the platform's choosing.
size_t NextToShow(const Run& run, const std::vector<int>& panes, std::vector<size_t> shown = {}) {
    size_t next = panes.size();
    run.WaitFor(panes, [&](const Snapshot& s) {
        for (next = 0; next < s.size(); ++next) {
            if (!s[next].empty() && std::count(shown.begin(), shown.end(), next) == 0) break;
        }
        return next < s.size();
    });
    return next;
}

void AddWindows(IdleResult& result, const CpuWindow& alone, const CpuWindow& waiting,
                const ThreadTimes& waiters) {
    result.aloneCpuMs += alone.CpuMs();
    result.aloneMs += alone.wallMs;
    result.waitingCpuMs += waiting.CpuMs();
    result.waitingMs += waiting.wallMs;
    result.waitersCpuMs += waiting.CpuMs(&waiters);
    result.waiters = static_cast<int>(waiters.size());
    result.processTimesMs += alone.processTimesMs + waiting.processTimesMs;
}

// One round of the idle measurement; false when a window did not fall inside its pass.
bool IdleRound(int p, IdleResult& result) {
    const Program& program = kProgram[p];
    if (program.idle == Idle::kPair) {
        // LOCK: once the first writer is done, the second writes alone over a full buffer, in
        // the pane that was empty until then. In a second start, ten more LOCK clicks then queue
        // 20 writers behind it before its window.
        CpuWindow alone, waiting;
        ThreadTimes waiters;
        for (bool queue : {false, true}) {
            Run run(p);
            run.Click(program.passButton);
            size_t first = NextToShow(run, program.panes);
            size_t second = NextToShow(run, program.panes, {first});
            if (queue) {
                ThreadTimes before = run.Threads();
                run.Click(program.passButton, kIdleExtraLocks);
                waiters = run.Threads();  // the threads that the clicks added
                for (const auto& thread : before) waiters.erase(thread.first);
            }
            (queue ? waiting : alone) = MeasureWhileWriting(run, program.panes, second);
            run.TimedClose();
            if (!run.Ok()) return false;
        }
        if (!alone.Ok() || !waiting.Ok()) return false;
        AddWindows(result, alone, waiting, waiters);
        return true;
    }
    // ONE: the writers write one after another, over a full buffer from the second on; the
    // second writes while the third waits, then the third writes alone.
    Run run(p);
    run.Click(program.passButton);
    size_t first = NextToShow(run, program.panes);
    size_t second = NextToShow(run, program.panes, {first});
    CpuWindow waiting = MeasureWhileWriting(run, program.panes, second);
    size_t third = NextToShow(run, program.panes, {first, second});
    CpuWindow alone = MeasureWhileWriting(run, program.panes, third);
    run.TimedClose();
    if (!run.Ok() || !alone.Ok() || !waiting.Ok()) return false;
    ThreadTimes waiter = alone.after;  // the third writer, which waited before
    waiter.erase(run.UiThread());
    AddWindows(result, alone, waiting, waiter);
    return true;
}

IdleResult IdleCost(int p) {
    IdleResult result;
    for (int round = 0; round < kIdleRounds; ++round) {
        if (!IdleRound(p, result)) {
            std::fprintf(stderr, "bench: %s: an idle window outlasted its pass\n",
                         kProgram[p].name);
            return {};
        }
    }
    return result;
}

}  // namespace

IdleFigures MeasureIdle() {
    IdleFigures figures{
        {"Idle: CPU with writers waiting ÷ one writer alone (CPU ms; the waiters' own)",
         "1.00 (waiting: 0 ms)"},
        0,
        0};
    Row& idle = figures.row;
    for (int p = 0; p < kPrograms; ++p) {
        if (kProgram[p].idle == Idle::kNone) {
            idle.cells.push_back("n/a");
            continue;
        }
        Progress("idle cost", p);
        IdleResult r = IdleCost(p);
        figures.threadsCpuMs += r.aloneCpuMs + r.waitingCpuMs;
        figures.processTimesMs += r.processTimesMs;
        if (std::isnan(r.Ratio())) {
            idle.cells.push_back("—");
            continue;
        }
        idle.cells.push_back(Format("%.2f", r.Ratio()) + " (" + Format("%.0f", r.waitingCpuMs) +
                             " vs " + Format("%.0f", r.aloneCpuMs) + " ms; " +
                             std::to_string(r.waiters) +
                             " waiting: " + Format("%.0f", r.waitersCpuMs) + " ms)");
    }
    return figures;
}
