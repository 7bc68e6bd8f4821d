#include "step_playback.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clocks.h"
#include "log_view.h"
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

using recorder::RunLog;

// What a run with the event log on logged until it was done, and the Sleep(10) period meanwhile.
struct LoggedRun {
    RunLog log;
    bool ok = false;
    double sleepMs = NAN;
};

// Starts the program with its event log on and those arguments, does `act` and waits until the
// log is `done`, measuring Sleep(10) from before the start (a schedule plays as the program
// starts) until then; then closes it. Not ok when anything failed.
LoggedRun RunLogged(int p, const std::string& arguments, const std::function<void(const Run&)>& act,
                    const std::function<bool(const RunLog&)>& done) {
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
        recorder::LogView view(logPath);
        if (!view.Ok()) {
            Fail(std::string(run->Of().name) + " wrote no event log");
            return result;
        }
        double deadline = NowMs() + kRunTimeoutMs;
        while (!done(result.log = view.Decode()) && NowMs() < deadline) {
            SleepReference sleep;
            sleeps.push_back(sleep.PeriodMs());
        }
        result.ok = done(result.log);
        if (!result.ok) {
            Fail(std::string(run->Of().name) + ": the run was not over within " +
                 Format("%.0f", kRunTimeoutMs / 1000) + " s");
        }
    }
    run->TimedClose();
    ::DeleteFileA(logPath.c_str());
    result.sleepMs = 0;
    for (double ms : sleeps) result.sleepMs += ms / double(sleeps.size());
    result.ok = result.ok && run->Ok();
    return result;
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
        [](const RunLog& log) { return !log.helds.empty(); });
    Playback result;
    if (!run.ok) return result;
    // The decoder leaves out what the threads did once the schedule was played out.
    const recorder::LoggedHeld& held = run.log.helds.front();
    std::vector<double> choices, stores;
    for (const recorder::LoggedChoice& choice : run.log.choices) choices.push_back(choice.ms);
    for (const recorder::LoggedWriter& writer : run.log.writers) {
        for (const recorder::LoggedStore& store : writer.stores) stores.push_back(store.ms);
    }
    const double heldMs = held.ms;
    const std::string name = kProgram[p].name;
    if (!held.playedOut || choices.size() != size_t(kChoices)) {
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
        [](const RunLog& log) { return log.writers.size() == 2 && log.WritersEnded(); });
    std::vector<double> lettersMs;
    if (!run.ok) return lettersMs;
    for (const recorder::LoggedWriter& writer : run.log.writers) {
        for (size_t i = 1; i < writer.stores.size(); ++i) {
            lettersMs.push_back(writer.stores[i].ms - writer.stores[i - 1].ms - run.sleepMs);
        }
    }
    if (lettersMs.size() != size_t(2 * (kLetters - 1))) {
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
