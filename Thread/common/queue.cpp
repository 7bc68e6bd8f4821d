#include "queue.h"

#include <deque>
#include <string>

#include "event_log.h"
#include "run_handoff.h"
#include "step/step_mode.h"
#include "writer.h"

namespace {
// Every click's run. Only the user-interface thread adds runs and goes through the list; a
// thread reaches its own run through the pointer it is given, and a deque keeps its elements
// where they are as it grows.
std::deque<QueueRun> g_runs;
RunHandoff<QueueRun*> g_runOfThread;

constexpr char kSectionWords[] = "the critical section";
constexpr char kNotEmptyWords[] = "notEmpty";
constexpr char kNotFullWords[] = "notFull";

// In step mode a sleeper looks this often whether a wake-up has reached it, in case the real
// wake-up came before its real sleep began.
constexpr DWORD kAsleepCheckMs = 20;

// The run's lock and condition variables, as the core uses them, on one of the run's threads.
struct Guard {
    QueueRun& run;

    void Enter() {
        auto waited = stepmode::Wait(
            [&] {
                return stepmode::WaitStep{
                    {{stepmode::Id(&run.section), stepping::ObjectKind::kSection}}};
            },
            [&] { return ::TryEnterCriticalSection(&run.section) != FALSE; },
            [&] { eventlog::WaitsFor(&run.section, kSectionWords); });
        if (waited == stepmode::Waited::kUnscheduled) ::EnterCriticalSection(&run.section);
        eventlog::WaitEnded();
    }
    void Leave() {
        stepmode::BeforeRelease(stepmode::Id(&run.section));
        eventlog::Releasing(&run.section, kSectionWords);
        ::LeaveCriticalSection(&run.section);
    }
    void SleepWhileFull() { Sleep(&run.notFull, kNotFullWords); }
    void SleepWhileEmpty() { Sleep(&run.notEmpty, kNotEmptyWords); }
    void WakeConsumers() { Wake(&run.notEmpty, true, kNotEmptyWords); }
    void WakeProducer() { Wake(&run.notFull, false, kNotFullWords); }

private:
    void Sleep(CONDITION_VARIABLE* condition, const char* what) {
        eventlog::Sleeps(condition, what);
        std::string words = std::string("sleep on ") + what + ", leaving the critical section";
        if (stepmode::SleepsScheduled(stepmode::Id(condition), stepmode::Id(&run.section),
                                      words)) {
            SleepScheduled(condition);
        } else {
            ::SleepConditionVariableCS(condition, &run.section, INFINITE);
        }
        eventlog::Awake();
    }

    // Step mode: the sleep on the real condition variable, with a lock of the thread's own, so
    // that the wake-up's return is at once; then the run's lock taken back, as a step of its own.
    void SleepScheduled(CONDITION_VARIABLE* condition) {
        CRITICAL_SECTION own;
        ::InitializeCriticalSection(&own);
        ::EnterCriticalSection(&own);
        ::LeaveCriticalSection(&run.section);
        while (stepmode::StillAsleep()) ::SleepConditionVariableCS(condition, &own, kAsleepCheckMs);
        ::LeaveCriticalSection(&own);
        ::DeleteCriticalSection(&own);
        stepmode::WaitStep back{{{stepmode::Id(&run.section), stepping::ObjectKind::kSection}},
                                "wake up: take the critical section back (the system's part)"};
        back.waking = true;
        auto waited = stepmode::Wait(
            [&] { return back; }, [&] { return ::TryEnterCriticalSection(&run.section) != FALSE; },
            [] {});
        if (waited == stepmode::Waited::kUnscheduled) ::EnterCriticalSection(&run.section);
    }

    void Wake(CONDITION_VARIABLE* condition, bool all, const char* what) {
        std::string words =
            std::string(all ? "wake every sleeper of " : "wake a sleeper of ") + what;
        stepmode::BeforeWake(stepmode::Id(condition), all, words);
        eventlog::Waking(condition, all, what);
        all ? ::WakeAllConditionVariable(condition) : ::WakeConditionVariable(condition);
    }
};

// The writer binding's platform, with the queue's steps and points of the event log.
struct Platform : Win32Writers {
    QueueRun* run;
    void Putting(char letter) {
        stepmode::BeforeQueueStep(stepping::StepKind::kPut,
                                  std::string("put ") + letter + " into the queue");
        eventlog::Putting(&run->queue, letter);
    }
    void BeforeTake() {
        stepmode::BeforeQueueStep(stepping::StepKind::kTake, "take a letter from the queue");
    }
    void Taking(char letter) { eventlog::Taking(&run->queue, letter); }
};

QueueRun* TakeRun() { return g_runOfThread.Take(::GetCurrentThreadId()); }

UINT Produce(LPVOID pane) {
    Platform platform;
    platform.run = TakeRun();
    Guard guard{*platform.run};
    return letterqueue::RunProducer(platform, guard, platform.run->queue, pane);
}

template <char kLetter, int kNumber>
UINT Consume(LPVOID pane) {
    Platform platform;
    platform.run = TakeRun();
    Guard guard{*platform.run};
    return letterqueue::RunConsumer(platform, guard, platform.run->queue, pane, kLetter, kNumber,
                                    platform.run->check);
}

// The stop request: each run's sleepers are woken, and find it. The lock is taken and left
// first, so that a thread between its check of the request and its sleep is asleep by the
// wake-up; no thread holds it for longer than a put or a take (the request lets every
// scheduled thread run freely first).
void WakeEverySleeper() {
    for (QueueRun& run : g_runs) {
        ::EnterCriticalSection(&run.section);
        ::LeaveCriticalSection(&run.section);
        ::WakeAllConditionVariable(&run.notEmpty);
        ::WakeAllConditionVariable(&run.notFull);
    }
}

void Start(AFX_THREADPROC routine, CStatic* pane, QueueRun* run) {
    StartWriter(routine, pane, [&](unsigned long threadId) { g_runOfThread.Give(threadId, run); });
}
}  // namespace

QueueRun::QueueRun(letterqueue::Check check) : check(check) {
    ::InitializeCriticalSection(&section);
}

void StartQueueRun(letterqueue::Check check, CStatic* queuePane, CStatic* firstPane,
                   CStatic* secondPane) {
    AtStopRequest(WakeEverySleeper);
    QueueRun* run = &g_runs.emplace_back(check);
    if (stepmode::On()) {
        stepmode::KnowSection(stepmode::Id(&run->section), kSectionWords);
        stepmode::KnowCondition(stepmode::Id(&run->notEmpty), kNotEmptyWords);
        stepmode::KnowCondition(stepmode::Id(&run->notFull), kNotFullWords);
    }
    Start(Produce, queuePane, run);
    Start(Consume<'C', 1>, firstPane, run);
    Start(Consume<'K', 2>, secondPane, run);
}
