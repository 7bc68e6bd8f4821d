// Starting a program for one measurement, pressing its buttons as the end-to-end tests do, and
// what went wrong in the run as a whole.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "clocks.h"
#include "demo_process.h"
#include "pane_sampler.h"
#include "programs.h"

// Prints what failed; the run's exit code is then 1.
void Fail(const std::string& what);
int Failures();

// The time from process start to a visible dialog of every start of the program in this run.
const std::vector<double>& StartupMs(int program);
// Forgets the starts so far (the first start of a Wine session is slow, and not counted).
void ForgetStartups();

// One start of a program, with arguments if any. The time from process start to its dialog being
// visible is recorded.
class Run {
public:
    explicit Run(int program, const std::string& arguments = "");
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // False once anything failed: the program did not start or did not take a click.
    bool Ok() const { return m_uiThread != 0 && m_failures == Failures(); }
    const Program& Of() const { return m_program; }
    const DemoProcess& Demo() const { return *m_demo; }
    DWORD ProcessId() const { return m_demo->ProcessId(); }
    ThreadTimes Threads() const { return ProcessThreadCpu(ProcessId()); }
    double ProcessCpu() const { return ProcessCpuMs(m_demo->Process()); }
    DWORD UiThread() const { return m_uiThread; }
    double UiCpu() const { return ThreadCpuMs(m_uiThread); }

    // BM_CLICK, as often as asked; each returns once the program has handled it.
    void Click(int button, int times = 1) const;
    // The round trip of one click: SendMessageTimeout returns once the program has handled it.
    double TimedClick(int button) const;
    // CLOSE, and the time until the process has ended; NAN when it has not within 20 s.
    double TimedClose(DWORD* exitCode = nullptr) const;
    // The same, watching the panes meanwhile: *writingMs is the time after the click at which
    // a writer last showed a new text (the panes' windows read as empty once they are gone).
    double WatchedClose(DWORD* exitCode, double* writingMs) const;

    // Samples the panes about every millisecond until done(snapshot); false after timeoutMs.
    template <class Done>
    bool WaitFor(const std::vector<int>& panes, Done done, double timeoutMs = 60000) const {
        return SamplePanes(
            *m_demo, panes, [&](const Snapshot& now, double) { return done(now); }, timeoutMs);
    }

private:
    const Program& m_program;
    std::unique_ptr<DemoProcess> m_demo;
    DWORD m_uiThread = 0;
    int m_failures = Failures();

    void Press(int button) const;
};

// How far the leading writer has come: what any pane shows in front of the untouched cells.
size_t LeadProgress(const Snapshot& snapshot, char background);

// Starts n unguarded writers and waits for the first letter; false if it does not come.
bool StartWriters(const Run& run, int writers);
