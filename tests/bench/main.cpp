// bench [results.md [capture flag]]: measures the programs and the bare Win32 baseline under
// Wine, driving them through the window system as the end-to-end tests do, and prints one Markdown
// table (and writes it to the file given). Machines are shared and noisy, so every figure is a
// ratio or a comparison of measurements taken in this same run. BENCHMARKS.md says what each
// figure means; each group of figures is measured in a file of its own. With BENCH_ONLY=step in
// the environment, only the step mode's group is measured.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "event_log_cost.h"
#include "idle.h"
#include "input_latency.h"
#include "one_pass.h"
#include "recording_cost.h"
#include "refresh_round_trip.h"
#include "run.h"
#include "scale.h"
#include "shutdown.h"
#include "startup.h"
#include "step_playback.h"

namespace {

void Append(std::vector<Row>& rows, const std::vector<Row>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
}

// REFRESH round trips and shutdown share a start: the first second of the pass is clicked with
// REFRESH, then CLOSE gives the first shutdown sample; the other starts close 0.3 s into the pass.
void Respond(int writers, Row& refresh, Row& shutdown) {
    for (int p = 0; p < kPrograms; ++p) {
        Progress("N = " + std::to_string(writers) + ", responsiveness", p);
        std::vector<double> roundTrips;
        ShutdownSamples samples;
        bool ok = false;
        {
            Run run(p);
            if (StartWriters(run, writers)) {
                roundTrips = RefreshRoundTrips(run);
                samples.Close(run);
                ok = run.Ok();
            }
        }
        ok = ok && samples.Complete(p, writers);
        if (!ok) roundTrips.clear(), samples = {};
        refresh.cells.push_back(MedianWorst("%.1f", roundTrips));
        shutdown.cells.push_back(samples.Cell());
    }
}

std::string Header(double sleepMs, double runStart) {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    char header[256];
    std::snprintf(header, sizeof header,
                  "Cores: %lu. Sleep(10) lasted %.3f ms on average in this run. Run time: %.0f s."
                  "\n\n",
                  system.dwNumberOfProcessors, sleepMs, (NowMs() - runStart) / 1000);
    return header;
}

// Prints the report and writes it to the file given, if any; the exit code.
int Report(const std::string& report, int argc, char** argv) {
    std::fputs(report.c_str(), stdout);
    if (argc > 1) {
        FILE* file = std::fopen(argv[1], "wb");
        if (file == nullptr) return 1;
        std::fputs(report.c_str(), file);
        std::fclose(file);
    }
    return Failures() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // bench [results.md [capture flag]]: the flag file exists while the recorder's sampler runs.
    std::string captureFlag = argc > 2 ? argv[2] : "";
    const char* only = std::getenv("BENCH_ONLY");
    if (only != nullptr && std::string(only) != "step") {
        std::fprintf(stderr, "bench: BENCH_ONLY=%s: the only group it selects is step\n", only);
        return 2;
    }
    double runStart = NowMs();

    // Wine starts the first program of a session slowly: one start that is not counted.
    Run(0).TimedClose();
    ForgetStartups();

    if (only != nullptr) {
        StepPlaybackFigures step = MeasureStepPlayback();
        return Report(Header(step.sleepMs, runStart) + Table(step.rows) + "\n" + step.note +
                          "\n\n" + MissedTargets(step.rows),
                      argc, argv);
    }

    OnePassFigures onePass = MeasureOnePass();
    std::vector<Row> rows = onePass.rows;

    std::vector<Row> scaleRows, refreshRows, shutdownRows;
    std::vector<Row> closeRows, escapeRows, refreshInputRows, startInputRows;
    for (int writers : kWriterCounts) {
        std::string n = std::to_string(writers);
        scaleRows.push_back(ScaleRow(writers));
        Row refresh{"REFRESH round trip, N = " + n + ": median / worst ms",
                    writers == 40 ? "< 50 ms" : ""};
        Row shutdown{"Shutdown, N = " + n + ": CLOSE to exit, median / worst of " +
                         std::to_string(kShutdownSamples) +
                         ", ms (writers still showing letters after CLOSE, worst)",
                     writers == 100 ? "< 1000 ms" : ""};
        Respond(writers, refresh, shutdown);
        refreshRows.push_back(refresh);
        shutdownRows.push_back(shutdown);
        InputLatencyRows input = MeasureInputLatency(writers);
        closeRows.push_back(input.close);
        escapeRows.push_back(input.escape);
        refreshInputRows.push_back(input.refresh);
        startInputRows.push_back(input.start);
    }
    Append(rows, scaleRows);
    Append(rows, refreshRows);

    IdleFigures idle = MeasureIdle();
    rows.push_back(idle.row);
    Append(rows, shutdownRows);
    for (const auto* group : {&closeRows, &escapeRows, &refreshInputRows, &startInputRows}) {
        Append(rows, *group);
    }
    Append(rows, RecordingCostRows(captureFlag));
    Append(rows, EventLogCostRows());
    Append(rows, StartupRows());
    // After the start-up rows, which count no start in step mode.
    StepPlaybackFigures step = MeasureStepPlayback();
    Append(rows, step.rows);
    std::string notes =
        "\nN writers: " +
        Grouped(
            [](const Program& program) {
                std::string k = std::to_string(program.writersPerClick);
                std::string said = program.unguardedCaption + " clicked N" +
                                   (program.writersPerClick == 1 ? "" : "/" + k) + " times";
                std::string started;
                bool rounded = false;
                for (int writers : kWriterCounts) {
                    int n = ClicksFor(program, writers) * program.writersPerClick;
                    started += (started.empty() ? "" : ", ") + std::to_string(n);
                    rounded |= n != writers;
                }
                if (rounded) said += ", rounded: " + started + " writers";
                if (program.threadsPerClick > program.writersPerClick) {
                    said += ", with N/" + k + " more writers that wait";
                }
                return said;
            },
            "; ") +
        ". One pass: " + Grouped([](const Program& program) { return program.passWriter; }) +
        "; mean of 4 starts each. UI thread busy: its CPU time per wall time from the first click "
        "to the 256th letter. Idle: CPU time over 2 rounds, summed over the process's threads "
        "(GetThreadTimes; 10 ms steps)";
    char idleNote[160];
    std::snprintf(idleNote, sizeof idleNote,
                  ": %.0f ms in all its windows, where GetProcessTimes says %.0f ms.\n",
                  idle.threadsCpuMs, idle.processTimesMs);
    std::string inputNote =
        "\nPerson's: real input (SendInput), which waits behind the writers' pane updates, given "
        "0.3 s into the N writers' pass (REFRESH again up to 1 s in); the start button is the one "
        "that started the writers: " +
        Grouped([](const Program& program) { return program.unguardedCaption; }) +
        "; its writers' threads, the waiting ones too: " +
        Grouped([](const Program& program) { return std::to_string(program.threadsPerClick); }) +
        ".\n";
    return Report(Header(onePass.sleepMs, runStart) + Table(rows) + notes + idleNote + inputNote +
                      EventLogRecordCost() + "\n\n" + step.note + "\n\n" + MissedTargets(rows),
                  argc, argv);
}
