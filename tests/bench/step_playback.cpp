#include "step_playback.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "clocks.h"
#include "event_log_format.h"
#include "program_facts.h"
#include "run.h"

namespace {

constexpr int kLetters = 256;         // each writer's
constexpr int kSteps = 2 * kLetters;  // the schedule's letter steps, the two writers' in turn
constexpr int kChoices = 3 + kSteps;  // the press and the two starts come first
constexpr double kRunTimeoutMs = 60000;

std::string TempFile(const char* name) {
    char folder[MAX_PATH];
    ::GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

// The press, both writers' starts (they empty their panes, with no pause), then every letter of
// the two, one step a line, in turn: each letter is a choice of its own.
std::string Schedule(const programs::Program& facts) {
    const programs::Button& unguarded = *facts.FindButton(facts.bench.many);
    std::string first = std::string(1, unguarded.writers[0].letter) + "#1";
    std::string second = std::string(1, unguarded.writers[1].letter) + "#1";
    std::string text = "program " + facts.name + "\npress " + unguarded.caption + "\n";
    text += "step " + first + "\nstep " + second + "\n";
    for (int letter = 0; letter < kLetters; ++letter) {
        text += "step " + first + "\nstep " + second + "\n";
    }
    return text;
}

// A program's event log, mapped as the program writes it.
class LogFile {
public:
    explicit LogFile(const std::string& path) {
        m_file = ::CreateFileA(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file == INVALID_HANDLE_VALUE) return;
        m_mapping = ::CreateFileMappingA(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (m_mapping != nullptr) m_view = ::MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0);
    }
    ~LogFile() {
        if (m_view != nullptr) ::UnmapViewOfFile(m_view);
        if (m_mapping != nullptr) ::CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool Ok() const { return m_view != nullptr; }

    // The kinds and times (ms) of the records sealed so far, in log order, without text.
    struct Entry {
        eventlog::Kind kind;
        uint32_t thread;
        double ms;
        uint32_t value;
    };
    std::vector<Entry> Entries() const {
        const auto* header = static_cast<const eventlog::Header*>(m_view);
        const auto* records = reinterpret_cast<const eventlog::Record*>(
            static_cast<const char*>(m_view) + eventlog::kHeaderBytes);
        uint32_t claimed = header->next.load(std::memory_order_acquire);
        if (claimed > header->capacity) claimed = header->capacity;
        std::vector<Entry> entries;
        for (uint32_t i = 0; i < claimed; ++i) {
            uint32_t seal = records[i].seal.load(std::memory_order_acquire);
            auto kind = eventlog::Kind(seal & ~eventlog::kSealMask);
            if ((seal & eventlog::kSealMask) != eventlog::kSeal || kind == eventlog::Kind::kText) {
                continue;
            }
            double ms = double(records[i].ticks) * 1000 / double(header->ticksPerSecond);
            entries.push_back({kind, records[i].thread, ms, records[i].value});
        }
        return entries;
    }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
};

using Entries = std::vector<LogFile::Entry>;

// What a run with the event log on logged until it was done, and the Sleep(10) period meanwhile.
struct LoggedRun {
    Entries entries;
    double sleepMs = NAN;
};

// Starts the program with its event log on and those arguments, does `act` and waits until the
// log is `done`, measuring Sleep(10) from before the start (a schedule plays as the program
// starts) until then; then closes it. Empty entries when anything failed.
LoggedRun RunLogged(int p, const std::string& arguments, const std::function<void(const Run&)>& act,
                    const std::function<bool(const Entries&)>& done) {
    const std::string logPath = TempFile("thread-demo-bench-step-events.log");
    ::SetEnvironmentVariableA("THREAD_DEMO_EVENTS", logPath.c_str());
    std::vector<double> sleeps;
    std::unique_ptr<Run> run;
    {
        SleepReference sleep;
        run = std::make_unique<Run>(p, arguments);
        ::SetEnvironmentVariableA("THREAD_DEMO_EVENTS", nullptr);
        if (run->Ok()) act(*run);
        sleeps.push_back(sleep.PeriodMs());
    }
    LoggedRun result;
    if (!run->Ok()) return result;
    {
        LogFile log(logPath);
        if (!log.Ok()) {
            Fail(std::string(run->Of().name) + " wrote no event log");
            return result;
        }
        double deadline = NowMs() + kRunTimeoutMs;
        while (!done(result.entries = log.Entries()) && NowMs() < deadline) {
            SleepReference sleep;
            sleeps.push_back(sleep.PeriodMs());
        }
        if (!done(result.entries)) {
            Fail(std::string(run->Of().name) + ": the run was not over within " +
                 Format("%.0f", kRunTimeoutMs / 1000) + " s");
            result.entries.clear();
        }
    }
    run->TimedClose();
    ::DeleteFileA(logPath.c_str());
    result.sleepMs = 0;
    for (double ms : sleeps) result.sleepMs += ms / double(sleeps.size());
    if (!run->Ok()) result.entries.clear();
    return result;
}

size_t Count(const Entries& entries, eventlog::Kind kind) {
    size_t count = 0;
    for (const LogFile::Entry& entry : entries) count += entry.kind == kind;
    return count;
}

struct Playback {
    std::vector<double> stepsMs;  // each letter's choice to the next stop, less Sleep(10)
    double scheduleMs = NAN;      // the first letter's choice to the held after the last
    double sleepMs = NAN;
};

// One playback. The next choice is taken as soon as the scheduler sees the thread stopped, so
// each letter's choice runs to the next choice, the last one's to the held that ends the play.
Playback PlayBack(int p, const std::string& schedulePath) {
    LoggedRun run = RunLogged(
        p, "/step \"" + schedulePath + "\"", [](const Run&) {},
        [](const Entries& entries) { return Count(entries, eventlog::Kind::kHeld) > 0; });
    std::vector<double> choices, stores;
    double heldMs = NAN;
    bool playedOut = false;
    for (const LogFile::Entry& entry : run.entries) {
        if (!std::isnan(heldMs)) break;  // the play ended there
        if (entry.kind == eventlog::Kind::kChoice) choices.push_back(entry.ms);
        if (entry.kind == eventlog::Kind::kStore) stores.push_back(entry.ms);
        if (entry.kind == eventlog::Kind::kHeld) {
            heldMs = entry.ms;
            playedOut = entry.value == 1;
        }
    }
    Playback result;
    if (run.entries.empty()) return result;
    const std::string name = kProgram[p].name;
    if (!playedOut || choices.size() != size_t(kChoices)) {
        Fail(name + ": the step schedule was not played out (" + std::to_string(choices.size()) +
             " of " + std::to_string(kChoices) + " choices taken)");
        return result;
    }
    // Every letter step stores once: none was lost or run on past its stop.
    size_t letterStores = 0;
    for (double ms : stores) letterStores += ms > choices[kChoices - kSteps];
    if (letterStores != size_t(kSteps)) {
        Fail(name + ": " + std::to_string(letterStores) + " letters stored in " +
             std::to_string(kSteps) + " letter steps");
        return result;
    }
    for (int i = kChoices - kSteps; i < kChoices; ++i) {
        double nextStop = i + 1 < kChoices ? choices[i + 1] : heldMs;
        result.stepsMs.push_back(nextStop - choices[i] - run.sleepMs);
    }
    result.scheduleMs = heldMs - choices[kChoices - kSteps];
    result.sleepMs = run.sleepMs;
    return result;
}

// The same writers without step mode, for comparison: the time from each of a writer's stores to
// its next, less Sleep(10).
std::vector<double> FreeLettersMs(int p) {
    LoggedRun run = RunLogged(
        p, "", [](const Run& started) { started.Click(started.Of().unguardedButton); },
        [](const Entries& entries) { return Count(entries, eventlog::Kind::kWriterEnd) == 2; });
    std::map<uint32_t, double> lastStore;
    std::vector<double> lettersMs;
    for (const LogFile::Entry& entry : run.entries) {
        if (entry.kind != eventlog::Kind::kStore) continue;
        auto last = lastStore.find(entry.thread);
        if (last != lastStore.end()) lettersMs.push_back(entry.ms - last->second - run.sleepMs);
        lastStore[entry.thread] = entry.ms;
    }
    if (!run.entries.empty() && lettersMs.size() != size_t(2 * (kLetters - 1))) {
        Fail(std::string(kProgram[p].name) + ": " + std::to_string(lettersMs.size() + 2) +
             " letters stored by the two UNLOCK writers");
        lettersMs.clear();
    }
    return lettersMs;
}

}  // namespace

StepPlaybackFigures MeasureStepPlayback() {
    constexpr int kRounds = 4;
    Row choice{
        "Step mode: a letter's choice to its thread's next stop, less Sleep(10), median / "
        "worst of " +
            std::to_string(kRounds * kSteps) + ", ms",
        "< 2 ms"};
    Row free{
        "The same writers without step mode: a letter's store to the next, less Sleep(10), "
        "median / worst, ms",
        ""};
    Row schedule{"Step mode: " + std::to_string(kSteps) + " letters' steps played back ÷ " +
                     std::to_string(kSteps) + " × Sleep(10)",
                 "≤ 1.10"};
    int mutex = 0;
    while (mutex < kPrograms && std::string(kProgram[mutex].name) != "Mutex") ++mutex;
    const programs::Program& facts = programs::Named("Mutex");
    const std::string schedulePath = TempFile("thread-demo-bench.schedule");
    if (FILE* file = std::fopen(schedulePath.c_str(), "wb")) {
        std::fputs(Schedule(facts).c_str(), file);
        std::fclose(file);
    }
    // Rounds alternate, without and with step mode, so that both see the same machine.
    std::vector<double> stepsMs, freeMs;
    double ratio = 0, sleepMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        Progress("step mode playback", mutex);
        std::vector<double> letters = FreeLettersMs(mutex);
        freeMs.insert(freeMs.end(), letters.begin(), letters.end());
        Playback played = PlayBack(mutex, schedulePath);
        stepsMs.insert(stepsMs.end(), played.stepsMs.begin(), played.stepsMs.end());
        ratio += played.scheduleMs / (kSteps * played.sleepMs) / kRounds;
        sleepMs += played.sleepMs / kRounds;
    }
    ::DeleteFileA(schedulePath.c_str());
    if (stepsMs.size() != size_t(kRounds * kSteps)) stepsMs.clear();
    if (freeMs.size() != size_t(kRounds * 2 * (kLetters - 1))) freeMs.clear();
    for (int p = 0; p < kPrograms; ++p) {
        choice.cells.push_back(p == mutex ? MedianWorst("%.2f", stepsMs) : "");
        free.cells.push_back(p == mutex ? MedianWorst("%.2f", freeMs) : "");
        schedule.cells.push_back(p == mutex ? Format("%.3f", ratio) : "");
    }
    std::string note =
        "Step mode: Mutex /step FILE with the schedule " + facts.bench.many +
        ", both writers' starts, then their " + std::to_string(kSteps) +
        " letters one step a line, in turn, played back at its letters' pace " +
        std::to_string(kRounds) + " times, each after a free " + facts.bench.many +
        " run; all timed from the program's event log. A letter's choice runs to the next "
        "choice, which the scheduler takes once it sees the thread stopped, the last one's to "
        "the held that ends the play.";
    return {{choice, free, schedule}, sleepMs, note};
}
