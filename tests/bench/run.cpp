/*
 * Starts a program, presses its buttons and times its clicks and its close. Failures go into one
 * counter for the whole process; a Run keeps the count it began with, and Ok() compares the two,
 * so a failure reported anywhere during its life makes it not ok. Start-up times are likewise
 * shared, collected per program across runs.
 */
#include "run.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>

#include "pane_text.h"

namespace {
std::atomic<int> g_failures{0};
std::map<int, std::vector<double>> g_startupMs;  // per program, every start of this run
}  // namespace

void Fail(const std::string& what) {
    ++g_failures;
    std::fprintf(stderr, "bench: %s\n", what.c_str());
}

int Failures() { return g_failures; }

// Indexing adds an empty vector for a program without a recorded start, so the reference is valid
// and its Median is NAN. ForgetStartups ends the life of such references.
const std::vector<double>& StartupMs(int program) { return g_startupMs[program]; }

void ForgetStartups() { g_startupMs.clear(); }

Run::Run(int program, const std::string& arguments) : m_program(kProgram[program]) {
    double start = NowMs();
    // Found by its caption, the program's name (the baseline's file is named in lower case).
    m_demo = std::make_unique<DemoProcess>(std::string(DEMO_DIR) + "/" + m_program.path + ".exe",
                                           arguments, m_program.name);
    if (!m_demo->Ok()) {
        Fail(m_demo->Error());
        // Leaves m_uiThread at 0, which keeps Ok() false, and records no start-up time.
        return;
    }
    g_startupMs[program].push_back(NowMs() - start);
    m_uiThread = ::GetWindowThreadProcessId(m_demo->Dialog(), nullptr);
}

void Run::Click(int button, int times) const {
    for (int i = 0; i < times; ++i) Press(button);
}

double Run::TimedClick(int button) const {
    double start = NowMs();
    Press(button);
    return NowMs() - start;
}

double Run::TimedClose(DWORD* exitCode) const {
    double start = NowMs();
    Press(m_program.close);
    return m_demo->WaitForExit(20000, exitCode) ? NowMs() - start : NAN;
}

double Run::WatchedClose(DWORD* exitCode, double* writingMs) const {
    double start = NowMs();
    // Read before the click, so that text already on show does not count as new writing.
    Snapshot last = ReadPanes(*m_demo, m_program.panes);
    *writingMs = 0;
    Press(m_program.close);
    bool ended = SamplePanes(
        *m_demo, m_program.panes,
        [&](const Snapshot& now, double ms) {
            // Tested before the panes are compared, so a reading handled after the exit cannot
            // move *writingMs.
            if (m_demo->WaitForExit(0, exitCode)) return true;
            for (size_t pane = 0; pane < now.size(); ++pane) {
                // Each change overwrites the last: with the click at 1000 ms, changes at 1020 and
                // 1040 leave 40.
                if (!now[pane].empty() && now[pane] != last[pane]) *writingMs = ms - start;
            }
            last = now;
            return false;
        },
        20000);
    return ended ? NowMs() - start : NAN;
}

void Run::Press(int button) const {
    if (!m_demo->Click(button)) Fail(m_program.name + std::string(": ") + m_demo->Error());
}

size_t LeadProgress(const Snapshot& snapshot, char background) {
    size_t most = 0;
    for (const std::string& text : snapshot)
        most = std::max(most, Written(text, background).size());
    return most;
}

bool StartWriters(const Run& run, int writers) {
    if (!run.Ok()) return false;
    const Program& program = run.Of();
    run.Click(program.unguardedButton, ClicksFor(program, writers));
    return run.WaitFor(program.panes,
                       [&](const Snapshot& s) { return LeadProgress(s, program.background) >= 1; });
}
