// bench [results.md [capture flag]]: measures the four demos and the bare Win32 baseline under
// Wine, driving them through the window system as the end-to-end tests do, and prints one Markdown
// table (and writes it to the file given). Machines are shared and noisy, so every figure is a
// ratio or a comparison of measurements taken in this same run.
//
// Pass times are read from the panes: sampled about every millisecond with GetWindowTextA, a
// pass runs from the first sample that shows one letter to the first that shows 256 letters,
// that is 255 letter periods. Its limit is 255 periods of Sleep(10) as measured in this process
// while the pass runs, so a ratio of 1.00 means no cost beyond the pauses.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "baseline_ids.h"
#include "clock.h"
#include "demo_process.h"
#include "pane_sampler.h"
#include "pane_text.h"
#include "process_threads.h"

namespace {

// --- What is measured --------------------------------------------------------------------------

enum class Idle {
    kNone,          // no guarded writer waits behind another
    kPair,          // LOCK: the second writer alone; with 10 more LOCK clicks, 20 wait behind it
    kSecondOfThree  // ONE: the second writer writes while the third waits; then the third alone
};

struct Program {
    const char* name;
    const char* path;        // below the build folder, without ".exe"
    std::vector<int> panes;  // every pane, top first
    char background;         // what the cells hold before the first pass: 0 or a fill letter
    int refresh, close;
    int passButton;              // starts a pass that runs alone at first
    std::vector<int> passPanes;  // where that lone pass shows
    int unguardedButton;         // starts unguarded writers
    int writersPerClick;
    Idle idle;
};

// Control numbers as the programs' resource headers give them.
const Program kProgram[] = {
    {"Baseline",
     "tests/bench/baseline",
     {IDC_PANE},
     0,
     IDC_REFRESH,
     IDC_CLOSE,
     IDC_START,
     {IDC_PANE},
     IDC_START,
     1,
     Idle::kNone},
    // LOCK 1003, UNLOCK 1002, REFRESH 1000, CLOSE 1001; panes 1007 (top), 1006.
    {"Mutex",
     "Thread/Mutex",
     {1007, 1006},
     0,
     1000,
     1001,
     1003,
     {1007, 1006},
     1002,
     2,
     Idle::kPair},
    // LOCK 1007, UNLOCK 1005, REFRESH 1003, CLOSE 1001; panes 1000 (top), 1002.
    {"Vestrel",
     "Thread/Vestrel",
     {1000, 1002},
     'I',
     1003,
     1001,
     1007,
     {1000, 1002},
     1005,
     2,
     Idle::kPair},
    // ONE 1002, THREE 1004, REFRESH 1001, CLOSE 1000; panes 1007 (top), 1006, 1005.
    {"Semaphore",
     "Thread/Semaphore",
     {1007, 1006, 1005},
     0,
     1001,
     1000,
     1002,
     {1007, 1006, 1005},
     1004,
     3,
     Idle::kSecondOfThree},
    // START 1002, REFRESH 1001, CLOSE 1000; panes 1005 (top), 1004, 1003. The bottom writer
    // writes alone once the two others are done; START starts two unguarded writers.
    {"Event",
     "Thread/Event",
     {1005, 1004, 1003},
     0,
     1001,
     1000,
     1002,
     {1003},
     1002,
     2,
     Idle::kNone},
};
constexpr int kPrograms = sizeof kProgram / sizeof kProgram[0];
const int kWriterCounts[] = {2, 10, 40, 100};
constexpr int kIdleExtraLocks = 10;  // LOCK clicks that queue 20 writers behind one

// --- Clocks ------------------------------------------------------------------------------------

double Ms(FILETIME time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;
}

// The CPU time, user and kernel, that a thread has used so far; NAN when it cannot be read.
double ThreadCpuMs(DWORD threadId) {
    HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == nullptr) return NAN;
    FILETIME created, exited, kernel, user;
    BOOL ok = ::GetThreadTimes(thread, &created, &exited, &kernel, &user);
    ::CloseHandle(thread);
    return ok ? Ms(kernel) + Ms(user) : NAN;
}

// The CPU time, user and kernel, that a process has used so far, as GetProcessTimes says.
double ProcessCpuMs(HANDLE process) {
    FILETIME created, exited, kernel, user;
    return ::GetProcessTimes(process, &created, &exited, &kernel, &user) ? Ms(kernel) + Ms(user)
                                                                         : NAN;
}

// The CPU time of each thread of a process. Wine 8's GetProcessTimes reports next to nothing for
// another process (a process spinning for 2 s showed 20 ms; the table's notes compare the two),
// while GetThreadTimes works, so a process's time is the sum over its threads; a window that
// compares two such readings must not see threads start or end.
using ThreadTimes = std::map<DWORD, double>;

ThreadTimes ProcessThreadCpu(DWORD processId) {
    ThreadTimes times;
    for (DWORD id : ProcessThreads(processId).value_or(std::vector<DWORD>{})) {
        times[id] = ThreadCpuMs(id);
    }
    return times;
}

// The CPU time that the threads in both readings used between them; only those in `only` when
// it is given.
double CpuBetween(const ThreadTimes& before, const ThreadTimes& after,
                  const ThreadTimes* only = nullptr) {
    double sum = 0;
    for (auto [id, ms] : after) {
        if (before.count(id) && (only == nullptr || only->count(id))) sum += ms - before.at(id);
    }
    return sum;
}

// Measures the period of Sleep(10), 256 times over, on a thread of its own while a pass runs.
class SleepReference {
public:
    SleepReference()
        : m_thread([this] {
              double start = NowMs();
              for (size_t i = 0; i < kCells; ++i) ::Sleep(10);
              m_periodMs = (NowMs() - start) / kCells;
          }) {}
    double PeriodMs() {
        if (m_thread.joinable()) m_thread.join();
        return m_periodMs;
    }
    ~SleepReference() { PeriodMs(); }

private:
    double m_periodMs = NAN;
    std::thread m_thread;
};

// --- Runs --------------------------------------------------------------------------------------

std::map<int, std::vector<double>> g_startupMs;  // per program, every start of this run

// Whatever failed in the run: each failure is printed, and the run's exit code is then 1.
std::atomic<int> g_failures{0};

void Fail(const std::string& what) {
    ++g_failures;
    std::fprintf(stderr, "bench: %s\n", what.c_str());
}

// One start of a program. The time from process start to its dialog being visible is recorded.
class Run {
public:
    explicit Run(int program) : m_program(kProgram[program]) {
        double start = NowMs();
        m_demo =
            std::make_unique<DemoProcess>(std::string(DEMO_DIR) + "/" + m_program.path + ".exe");
        if (!m_demo->Ok()) {
            Fail(m_demo->Error());
            return;
        }
        g_startupMs[program].push_back(NowMs() - start);
        m_uiThread = ::GetWindowThreadProcessId(m_demo->Dialog(), &m_processId);
        m_process = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, m_processId);
    }
    ~Run() {
        if (m_process != nullptr) ::CloseHandle(m_process);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // False once anything failed: the program did not start or did not take a click.
    bool Ok() const { return m_uiThread != 0 && m_failures == g_failures; }
    const DemoProcess& Demo() const { return *m_demo; }
    ThreadTimes Threads() const { return ProcessThreadCpu(m_processId); }
    double ProcessCpu() const { return ProcessCpuMs(m_process); }
    DWORD UiThread() const { return m_uiThread; }
    double UiCpu() const { return ThreadCpuMs(m_uiThread); }

    void Click(int button, int times = 1) const {
        for (int i = 0; i < times; ++i) Press(button);
    }
    // The round trip of one click: SendMessageTimeout returns once the program has handled it.
    double TimedClick(int button) const {
        double start = NowMs();
        Press(button);
        return NowMs() - start;
    }
    // CLOSE, and the time until the process has ended; NAN when it has not within 20 s.
    double TimedClose(DWORD* exitCode = nullptr) const {
        double start = NowMs();
        Press(m_program.close);
        return m_demo->WaitForExit(20000, exitCode) ? NowMs() - start : NAN;
    }
    // The same, watching the panes meanwhile: *writingMs is the time after the click at which
    // a writer last showed a new text (the panes' windows read as empty once they are gone).
    double WatchedClose(DWORD* exitCode, double* writingMs) const {
        double start = NowMs();
        Snapshot last = ReadPanes(*m_demo, m_program.panes);
        *writingMs = 0;
        Press(m_program.close);
        bool ended = SamplePanes(
            *m_demo, m_program.panes,
            [&](const Snapshot& now, double ms) {
                if (m_demo->WaitForExit(0, exitCode)) return true;
                for (size_t pane = 0; pane < now.size(); ++pane) {
                    if (!now[pane].empty() && now[pane] != last[pane]) *writingMs = ms - start;
                }
                last = now;
                return false;
            },
            20000);
        return ended ? NowMs() - start : NAN;
    }

    // Samples the panes about every millisecond until done(snapshot); false after timeoutMs.
    template <class Done>
    bool WaitFor(const std::vector<int>& panes, Done done, double timeoutMs = 60000) const {
        return SamplePanes(
            *m_demo, panes, [&](const Snapshot& now, double) { return done(now); }, timeoutMs);
    }

private:
    const Program& m_program;
    std::unique_ptr<DemoProcess> m_demo;
    DWORD m_processId = 0, m_uiThread = 0;
    HANDLE m_process = nullptr;
    int m_failures = g_failures;

    void Press(int button) const {
        if (!m_demo->Click(button)) Fail(m_program.name + std::string(": ") + m_demo->Error());
    }
};

// The longest run of one letter at the start of any of the panes: a lone writer's progress.
size_t LoneProgress(const Snapshot& snapshot) {
    size_t most = 0;
    for (const std::string& text : snapshot) most = std::max(most, Front(text));
    return most;
}

// How far the leading writer has come: what any pane shows in front of the untouched cells.
size_t LeadProgress(const Snapshot& snapshot, char background) {
    size_t most = 0;
    for (const std::string& text : snapshot)
        most = std::max(most, Written(text, background).size());
    return most;
}

int ClicksFor(const Program& program, int writers) {
    return std::max(1, static_cast<int>(std::lround(double(writers) / program.writersPerClick)));
}

struct PassResult {
    double passMs = NAN;   // 256 letter periods
    double sleepMs = NAN;  // one Sleep(10) period, measured meanwhile
    double uiBusy = NAN;   // the user-interface thread's CPU time per wall time meanwhile
    double Ratio() const { return passMs / (kCells * sleepMs); }
};

// Clicks, and meanwhile watches the panes until progress reaches 256 letters: with many clicks,
// the first writers write before the last click.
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
    result.passMs = (last - first) * kCells / (kCells - 1);
    result.sleepMs = sleep.PeriodMs();
    return run.Ok() ? result : PassResult{};
}

// One pass of a writer that runs alone.
PassResult OnePass(int p) {
    const Program& program = kProgram[p];
    Run run(p);
    if (!run.Ok()) return {};
    PassResult result = Pass(run, program.passButton, 1, program.passPanes, LoneProgress);
    run.TimedClose();
    return result;
}

// The leading writer's pass among n unguarded writers started by as many clicks as it takes.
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

// Starts n unguarded writers and waits for the first letter; false if it does not come.
bool StartWriters(const Run& run, const Program& program, int writers) {
    if (!run.Ok()) return false;
    run.Click(program.unguardedButton, ClicksFor(program, writers));
    return run.WaitFor(program.panes,
                       [&](const Snapshot& s) { return LeadProgress(s, program.background) >= 1; });
}

constexpr int kShutdownSamples = 3;

struct Responsiveness {
    std::vector<double> refreshMs;   // REFRESH round trips while the writers run
    std::vector<double> shutdownMs;  // CLOSE click to process exit while the writers run
    std::vector<double> writingMs;   // how long after the click the panes still changed
    int failedExits = 0;             // exits with a code other than 0
    void Close(const Run& run) {
        DWORD exitCode = 0;
        double writing = NAN;
        shutdownMs.push_back(run.WatchedClose(&exitCode, &writing));
        writingMs.push_back(writing);
        failedExits += exitCode != 0;
    }
};

// REFRESH clicks during the first second of the writers' pass (a pass lasts at least 2.56 s),
// then CLOSE; and more starts that close 0.3 s into the pass.
Responsiveness Respond(int p, int writers) {
    const Program& program = kProgram[p];
    Responsiveness result;
    {
        Run run(p);
        if (!StartWriters(run, program, writers)) return {};
        for (double start = NowMs(); NowMs() - start < 1000; ::Sleep(20)) {
            result.refreshMs.push_back(run.TimedClick(program.refresh));
        }
        result.Close(run);
        if (!run.Ok()) return {};
    }
    for (int i = 1; i < kShutdownSamples; ++i) {
        Run run(p);
        if (!StartWriters(run, program, writers)) return {};
        ::Sleep(300);
        result.Close(run);
        if (!run.Ok()) return {};
    }
    return result;
}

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

// --- What recording costs ----------------------------------------------------------------------

// A pass timed from the system alone: the life of the first writer thread that a click starts
// to end, from its creation to its exit, with no pane read to time it. It writes alone from its
// first letter (LOCK, ONE, the baseline's START) or beside its twin (Event's START), so the life
// is 256 letter periods and a few display steps; measured while the recorder's sampler reads
// every pane about every millisecond (the harness's SamplePanes, as record.exe runs it), and
// without. While the sampler runs, the file named by captureFlag exists, so that ./bench can
// also take the recorder's frame captures meanwhile.
struct LifeResult {
    double lifeMs = NAN;
    double sleepMs = NAN;
    double Ratio() const { return lifeMs / (kCells * sleepMs); }
};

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
    ThreadTimes before = run.Threads();
    run.Click(program.passButton);
    std::vector<HANDLE> writers;
    for (const auto& thread : run.Threads()) {
        if (before.count(thread.first)) continue;
        HANDLE handle = ::OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, thread.first);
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

// --- The table ---------------------------------------------------------------------------------

double Median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? NAN : *std::max_element(values.begin(), values.end());
}

std::string Format(const char* format, double value) {
    if (std::isnan(value)) return "—";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct Row {
    Row(std::string figure, std::string target) : figure(figure), target(target) {}
    std::string figure, target;
    std::vector<std::string> cells;  // one per program
};

std::string Table(const std::vector<Row>& rows) {
    std::string out = "| Figure |";
    for (const Program& program : kProgram) out += std::string(" ") + program.name + " |";
    out += " Target |\n|---|";
    for (int p = 0; p < kPrograms; ++p) out += "---:|";
    out += "---|\n";
    for (const Row& row : rows) {
        out += "| " + row.figure + " |";
        for (const std::string& cell : row.cells) out += " " + cell + " |";
        out += " " + row.target + " |\n";
    }
    return out;
}

void Progress(const std::string& what, int p) {
    std::fprintf(stderr, "bench: %s: %s\n", kProgram[p].name, what.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // bench [results.md [capture flag]]: the flag file exists while the recorder's sampler runs.
    std::string captureFlag = argc > 2 ? argv[2] : "";
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    double runStart = NowMs();

    // Wine starts the first program of a session slowly: one start that is not counted.
    Run(0).TimedClose();
    g_startupMs.clear();

    // One pass, four times over, the programs in turn.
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
    std::vector<Row> rows;
    Row passLimit{"One pass ÷ 256 × Sleep(10)", "≤ 1.03"};
    Row passBaseline{"One pass ÷ baseline's", "≤ 1.01"};
    Row letterCost{"Per-letter time beyond Sleep(10), ms", ""};
    for (int p = 0; p < kPrograms; ++p) {
        passLimit.cells.push_back(Format("%.3f", onePass[p].Ratio()));
        passBaseline.cells.push_back(Format("%.3f", onePass[p].passMs / onePass[0].passMs));
        letterCost.cells.push_back(Format("%.2f", onePass[p].passMs / kCells - onePass[p].sleepMs));
    }
    rows.insert(rows.end(), {passLimit, passBaseline, letterCost});

    std::vector<Row> scaleRows, refreshRows, shutdownRows;
    for (int writers : kWriterCounts) {
        std::string n = std::to_string(writers);
        Row scale{"Scale N = " + n + ": pass ÷ 256 × Sleep(10) (UI thread busy)",
                  writers == 40 ? "≤ 1.10" : ""};
        Row refresh{"REFRESH round trip, N = " + n + ": median / worst ms",
                    writers == 40 ? "< 50 ms" : ""};
        Row shutdown{"Shutdown, N = " + n + ": CLOSE to exit, median / worst of " +
                         std::to_string(kShutdownSamples) +
                         ", ms (writers still showing letters after CLOSE, worst)",
                     writers == 100 ? "< 1000 ms" : ""};
        for (int p = 0; p < kPrograms; ++p) {
            Progress("N = " + n, p);
            PassResult s = Scale(p, writers);
            scale.cells.push_back(Format("%.3f", s.Ratio()) + " (" +
                                  Format("%.0f", 100 * s.uiBusy) + " %)");
            Responsiveness r = Respond(p, writers);
            refresh.cells.push_back(Format("%.1f", Median(r.refreshMs)) + " / " +
                                    Format("%.1f", Worst(r.refreshMs)));
            shutdown.cells.push_back(
                Format("%.0f", Median(r.shutdownMs)) + " / " + Format("%.0f", Worst(r.shutdownMs)) +
                " (" + Format("%.0f", Worst(r.writingMs)) + ")" +
                (r.failedExits ? " (" + std::to_string(r.failedExits) + " exit code ≠ 0)" : ""));
        }
        scaleRows.push_back(scale);
        refreshRows.push_back(refresh);
        shutdownRows.push_back(shutdown);
    }
    rows.insert(rows.end(), scaleRows.begin(), scaleRows.end());
    rows.insert(rows.end(), refreshRows.begin(), refreshRows.end());

    double threadsCpuMs = 0, processTimesMs = 0;
    Row idle{"Idle: CPU with writers waiting ÷ one writer alone (CPU ms; the waiters' own)",
             "1.00 (waiting: 0 ms)"};
    for (int p = 0; p < kPrograms; ++p) {
        if (kProgram[p].idle == Idle::kNone) {
            idle.cells.push_back("n/a");
            continue;
        }
        Progress("idle cost", p);
        IdleResult r = IdleCost(p);
        threadsCpuMs += r.aloneCpuMs + r.waitingCpuMs;
        processTimesMs += r.processTimesMs;
        if (std::isnan(r.Ratio())) {
            idle.cells.push_back("—");
            continue;
        }
        idle.cells.push_back(Format("%.2f", r.Ratio()) + " (" + Format("%.0f", r.waitingCpuMs) +
                             " vs " + Format("%.0f", r.aloneCpuMs) + " ms; " +
                             std::to_string(r.waiters) +
                             " waiting: " + Format("%.0f", r.waitersCpuMs) + " ms)");
    }
    rows.push_back(idle);
    rows.insert(rows.end(), shutdownRows.begin(), shutdownRows.end());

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
    rows.insert(rows.end(), {recorderWithout, recorderWith});

    Row startup{"Start-up to visible dialog, median ms", ""};
    Row startupBaseline{"Start-up ÷ baseline's", ""};
    double baselineStartup = Median(g_startupMs[0]);
    for (int p = 0; p < kPrograms; ++p) {
        double ms = Median(g_startupMs[p]);
        startup.cells.push_back(Format("%.0f", ms));
        startupBaseline.cells.push_back(Format("%.2f", ms / baselineStartup));
    }
    rows.insert(rows.end(), {startup, startupBaseline});

    double sleepMs = 0;
    for (const PassResult& r : onePass) sleepMs += r.sleepMs / kPrograms;
    char header[256];
    std::snprintf(header, sizeof header,
                  "Cores: %lu. Sleep(10) lasted %.3f ms on average in this run. Run time: %.0f s."
                  "\n\n",
                  system.dwNumberOfProcessors, sleepMs, (NowMs() - runStart) / 1000);
    const char* notes =
        "\nN writers: Mutex and Vestrel click UNLOCK N/2 times; Semaphore THREE N/3 times, "
        "rounded (3, 9, 39, 99 writers); Event START N/2 times (N writers write, N/2 wait for "
        "their events); the baseline START N times. One pass: the first LOCK writer (Mutex, "
        "Vestrel), the first ONE writer (Semaphore), the third START writer once the two "
        "others are done (Event), one START writer (baseline); mean of 4 starts each. UI thread "
        "busy: its CPU time per wall time from the first click to the 256th letter. Idle: CPU "
        "time over 2 rounds, summed over the process's threads (GetThreadTimes; 10 ms steps)";
    char idleNote[160];
    std::snprintf(idleNote, sizeof idleNote,
                  ": %.0f ms in all its windows, where GetProcessTimes says %.0f ms.\n",
                  threadsCpuMs, processTimesMs);
    std::string report = header + Table(rows) + notes + idleNote;
    std::fputs(report.c_str(), stdout);
    if (argc > 1) {
        FILE* file = std::fopen(argv[1], "wb");
        if (file == nullptr) return 1;
        std::fputs(report.c_str(), file);
        std::fclose(file);
    }
    return g_failures == 0 ? 0 : 1;
}
