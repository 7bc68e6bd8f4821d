#include "recording_cost.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "pane_text.h"
#include "process_threads.h"
#include "run.h"

namespace {

struct RecorderCost {
    LifeResult without, with;  // means over the rounds
};

// Rounds alternate, without and with the recorder, so that both see the same machine.
RecorderCost MeasureRecorderCost(int p, const std::string& captureFlag) {
    constexpr int kRounds = 4;
    RecorderCost cost{{0, 0}, {0, 0}};
    for (int round = 0; round < kRounds; ++round) {
        for (bool sampling : {false, true}) {
            LifeResult r = TimedLife(p, sampling, captureFlag);
            LifeResult& sum = sampling ? cost.with : cost.without;
            sum.lifeMs += r.lifeMs / kRounds;
            sum.sleepMs += r.sleepMs / kRounds;
        }
    }
    return cost;
}

}  // namespace

// The first writer to end writes alone from its first letter (LOCK, ONE, the baseline's START) or
// beside its twin (Event's START), so its life is 256 letter periods and a few display steps;
// no pane is read to time it. While the sampler runs (SamplePanes, as record.exe runs it), the
// file named by captureFlag exists, so that ./bench can also take the recorder's frame captures
// meanwhile.
LifeResult TimedLife(int p, bool sampling, const std::string& captureFlag) {
    const Program& program = kProgram[p];
    Run run(p);
    if (!run.Ok()) return {};
    std::atomic<bool> stop{false};
    std::thread sampler;
    if (sampling) {
        if (!captureFlag.empty()) {
            if (FILE* flag = std::fopen(captureFlag.c_str(), "wb")) {
                std::fputs(program.name, flag);
                std::fclose(flag);
            }
        }
        std::vector<int> panes = run.Demo().PaneIds();
        sampler = std::thread([&run, &stop, panes] {
            SamplePanes(
                run.Demo(), panes, [&](const Snapshot&, double) { return stop.load(); }, 120000);
        });
    }
    SleepReference sleep;
    std::vector<DWORD> before = ProcessThreads(run.ProcessId()).value_or(std::vector<DWORD>{});
    run.Click(program.passButton);
    std::vector<HANDLE> writers;
    for (DWORD id : ProcessThreads(run.ProcessId()).value_or(std::vector<DWORD>{})) {
        if (std::count(before.begin(), before.end(), id) != 0) continue;
        HANDLE handle = ::OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, id);
        if (handle != nullptr) writers.push_back(handle);
    }
    LifeResult result;
    DWORD ended = writers.empty() ? WAIT_FAILED
                                  : ::WaitForMultipleObjects(static_cast<DWORD>(writers.size()),
                                                             writers.data(), FALSE, 60000);
    if (ended < WAIT_OBJECT_0 + writers.size()) {
        FILETIME created, exited, kernel, user;
        if (::GetThreadTimes(writers[ended - WAIT_OBJECT_0], &created, &exited, &kernel, &user)) {
            result.lifeMs = Ms(exited) - Ms(created);
        }
    } else {
        Fail(std::string(program.name) + ": no writer thread ended");
    }
    for (HANDLE handle : writers) ::CloseHandle(handle);
    result.sleepMs = sleep.PeriodMs();
    stop = true;
    if (sampler.joinable()) sampler.join();
    if (!captureFlag.empty()) ::DeleteFileA(captureFlag.c_str());
    run.TimedClose();
    return run.Ok() ? result : LifeResult{};
}

std::vector<Row> RecordingCostRows(const std::string& captureFlag) {
    Row recorderWithout{"Pass timed by its writer thread ÷ 256 × Sleep(10), alone", ""};
    Row recorderWith{"The same while the recorder samples (difference)", "within noise"};
    for (int p = 0; p < kPrograms; ++p) {
        Progress("recorder cost", p);
        RecorderCost cost = MeasureRecorderCost(p, captureFlag);
        recorderWithout.cells.push_back(Format("%.3f", cost.without.Ratio()));
        recorderWith.cells.push_back(
            Format("%.3f", cost.with.Ratio()) + " (" +
            Format("%+.1f", 100 * (cost.with.Ratio() / cost.without.Ratio() - 1)) + " %)");
    }
    return {recorderWithout, recorderWith};
}
