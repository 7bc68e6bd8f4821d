// record: runs a demo program, performs the steps, and writes what its panes showed.
//
//   record [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] <Program> <step>...
//
// (command_line.h says each part.) A step is a button's caption, pressed as BM_CLICK does, or a
// pause such as +1.5s; the steps are checked against the program table as ./record checks them,
// with the same words and exit code 2. Every pane is sampled about every millisecond from before
// the first press until the writers have finished; then CLOSE is pressed. The folder (made if
// need be) gets samples.tsv (the raw samples), trace.json and the chart's data files
// (chart-data/*.dat, for chart.gp). Progress goes to stdout, one line each; errors to stderr.
//
// Exit code 0 when the files are written, 1 when the program did not start, a click was not
// taken, the writers did not finish or the program did not end, 2 on a malformed command line.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "chart_data.h"
#include "demo_process.h"
#include "derive.h"
#include "pane_sampler.h"
#include "process_threads.h"
#include "command_line.h"
#include "steps.h"
#include "timeline.h"
#include "trace.h"

namespace {

using recorder::Press;
using recorder::Sample;
using recorder::Step;

// How long the writers may take after the last step; a pass takes about 3 s.
constexpr double kFinishBoundMs = 120000;
// How often the threads are counted: often enough to end promptly, rarely enough that the
// sampling hardly notices.
constexpr double kThreadCheckMs = 20;
// Sampling goes on this long after the last writer has gone: its last text is already in the
// window system then, so this only shows that nothing changes any more.
constexpr double kSettleMs = 200;
constexpr DWORD kCloseTimeoutMs = 30000;
// The dialog shows this long, sampled, before the first step: a recording opens on the dialog
// as the program started it.
constexpr double kLeadInMs = 500;

int Fail(const std::string& what) {
    std::fprintf(stderr, "record: %s\n", what.c_str());
    return 1;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Seconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", ms / 1000);
    return text;
}

bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out.flush());
}

// A header line naming the panes, then one line per sample: ms since the first press, then each
// pane's text (top pane first).
std::string SamplesTsv(const std::vector<Sample>& samples, double originMs, int paneCount) {
    std::string out = "ms";
    for (int pane = 0; pane < paneCount; ++pane) {
        out += '\t';
        out += recorder::PanePlace(pane, paneCount);
    }
    out += '\n';
    char ms[32];
    for (const Sample& sample : samples) {
        std::snprintf(ms, sizeof ms, "%.3f", sample.ms - originMs);
        out += ms;
        for (const std::string& text : sample.panes) out += '\t' + text;
        out += '\n';
    }
    return out;
}

// The run: the steps performed at their times while every pane is sampled in the same loop.
class Recording {
public:
    Recording(const DemoProcess& demo, std::vector<Step> steps, std::vector<int> buttonIds)
        : m_demo(demo), m_steps(std::move(steps)), m_buttonIds(std::move(buttonIds)) {}

    // Performs the steps and samples until the writers have finished; false, with *error,
    // when a click was not taken or the writers did not finish in time.
    bool Run(const std::vector<int>& paneIds, std::string* error) {
        m_threadsBefore = CountThreads(m_demo.ProcessId());
        m_dueMs = NowMs() + kLeadInMs;
        bool done = SamplePanes(
            m_demo, paneIds, [&](const Snapshot& now, double ms) { return Visit(now, ms); }, 1e12);
        if (done && m_error.empty()) return true;
        *error = m_error;
        return false;
    }

    const std::vector<Press>& Presses() const { return m_presses; }
    const std::vector<Sample>& Samples() const { return m_samples; }
    // When the last writer was seen to have gone.
    double FinishedMs() const { return m_settledMs; }

private:
    bool Visit(const Snapshot& now, double ms) {
        if (m_samples.empty() || m_samples.back().panes != now) m_samples.push_back({ms, now});
        if (m_next < m_steps.size()) return ms < m_dueMs ? false : PerformStep(ms);
        return WritersFinished(ms);
    }

    // Performs the next step; true (stop) when it failed.
    bool PerformStep(double ms) {
        const Step& step = m_steps[m_next];
        int buttonId = m_buttonIds[m_next];
        ++m_next;
        if (step.button.empty()) {
            Say("pausing " + Seconds(step.pauseMs));
            m_dueMs = ms + step.pauseMs;
        } else {
            double pressed = NowMs();
            if (!m_demo.Click(buttonId)) {
                m_error = "pressing " + step.button + ": " + m_demo.Error();
                return true;
            }
            m_presses.push_back({pressed, step.button});
            Say("pressed " + step.button);
            m_dueMs = ms;
        }
        if (m_next == m_steps.size()) {
            Say("waiting for the writers to finish");
            m_lastStepMs = NowMs();
        }
        return false;
    }

    // Whether every writer has ended: the program has no more threads than before the first
    // press. A writer's last letters may change no text (a pass over its own letters), so the
    // texts alone cannot tell.
    bool WritersFinished(double ms) {
        if (ms - m_lastStepMs > kFinishBoundMs) {
            m_error =
                "the writers had not finished " + Seconds(kFinishBoundMs) + " after the last step";
            return true;
        }
        if (m_settledMs >= 0) return ms - m_settledMs >= kSettleMs;
        if (ms - m_checkedMs < kThreadCheckMs) return false;
        m_checkedMs = ms;
        int threads = CountThreads(m_demo.ProcessId());
        if (threads >= 0 && threads <= m_threadsBefore) m_settledMs = ms;
        return false;
    }

    const DemoProcess& m_demo;
    std::vector<Step> m_steps;
    std::vector<int> m_buttonIds;
    size_t m_next = 0;
    double m_dueMs = 0;
    double m_lastStepMs = 0;
    double m_checkedMs = 0;
    double m_settledMs = -1;
    int m_threadsBefore = 0;
    std::vector<Press> m_presses;
    std::vector<Sample> m_samples;
    std::string m_error;
};

// <Program>.exe in record.exe's own folder.
std::string ProgramBeside(const std::string& program) {
    char self[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string folder(self, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + program + ".exe";
}

}  // namespace

int main(int argc, char** argv) {
    // Lines end in \n, as the scripts that read them expect.
    _setmode(_fileno(stdout), _O_BINARY);
    recorder::CommandLine line;
    std::string lineError;
    if (!recorder::ParseCommandLine({argv + 1, argv + argc}, &line, &lineError)) {
        std::fprintf(stderr, "record: %s\n", lineError.c_str());
        return 2;
    }
    const std::string& folder = line.folder;
    ::CreateDirectoryA(folder.c_str(), nullptr);  // as a console user names a new one
    const std::vector<Step>& steps = line.steps;

    DemoProcess demo(line.exe.empty() ? ProgramBeside(line.program) : line.exe);
    if (!demo.Ok()) return Fail(demo.Error());
    const recorder::ProgramFacts* facts = recorder::FindProgram(demo.Caption());
    if (facts == nullptr) return Fail("no program called \"" + demo.Caption() + "\"");
    std::vector<int> buttonIds;
    for (const Step& step : steps) {
        int id = step.button.empty() ? 0 : demo.ButtonId(step.button);
        if (!step.button.empty() && id == 0) {
            return Fail(facts->name + " has no button " + step.button);
        }
        buttonIds.push_back(id);
    }
    int closeId = demo.ButtonId("CLOSE");
    std::vector<int> paneIds = demo.PaneIds();
    if (paneIds.size() != facts->letters.size()) {
        return Fail(facts->name + " shows " + std::to_string(paneIds.size()) + " panes, not " +
                    std::to_string(facts->letters.size()));
    }

    Recording recording(demo, steps, buttonIds);
    std::string error;
    if (!recording.Run(paneIds, &error)) return Fail(error);
    Say("the writers have finished, " +
        Seconds(recording.FinishedMs() - recording.Presses().front().ms) +
        " after the first press");
    if (!demo.Click(closeId)) return Fail("pressing CLOSE: " + demo.Error());
    Say("pressed CLOSE");
    DWORD exitCode = 0;
    if (!demo.WaitForExit(kCloseTimeoutMs, &exitCode)) {
        return Fail(facts->name + " did not end " + Seconds(kCloseTimeoutMs) + " after CLOSE");
    }
    if (exitCode != 0)
        return Fail(facts->name + " ended with exit code " + std::to_string(exitCode));

    recorder::Story story = recorder::Derive(*facts, recording.Presses(), recording.Samples());
    std::string samples = folder + "/samples.tsv";
    if (!WriteFile(samples, SamplesTsv(recording.Samples(), story.originMs,
                                        static_cast<int>(paneIds.size())))) {
        return Fail("cannot write " + samples);
    }
    Say("wrote " + samples);
    std::string trace = folder + "/trace.json";
    if (!WriteFile(trace, recorder::TraceJson(story))) return Fail("cannot write " + trace);
    Say("wrote " + trace);
    std::string data = folder + "/chart-data";
    ::CreateDirectoryA(data.c_str(), nullptr);
    for (const auto& [name, content] : recorder::ChartFiles(story)) {
        if (!WriteFile(data + "/" + name, content))
            return Fail("cannot write " + data + "/" + name);
    }
    Say("wrote " + data + "/*.dat");
    return 0;
}
