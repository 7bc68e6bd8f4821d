#include "queue.h"

#include <deque>

#include "event_log.h"
#include "run_handoff.h"
#include "writer.h"

namespace {
// Every click's run. Only the user-interface thread adds runs and goes through the list; a
// thread reaches its own run through the pointer it is given, and a deque keeps its elements
// where they are as it grows.
std::deque<QueueRun> g_runs;
RunHandoff<QueueRun*> g_runOfThread;

constexpr char kSectionWords[] = "the critical section";
constexpr char kNotEmptyWords[] = "a letter in the queue";
constexpr char kNotFullWords[] = "a free cell in the queue";

// The run's lock and condition variables, as the core uses them, on one of the run's threads.
struct Guard {
    QueueRun& run;

    void Enter() {
        eventlog::WaitsFor(&run.section, kSectionWords);
        ::EnterCriticalSection(&run.section);
        eventlog::WaitEnded();
    }
    void Leave() {
        eventlog::Releasing(&run.section, kSectionWords);
        ::LeaveCriticalSection(&run.section);
    }
    void SleepWhileFull() { Sleep(&run.notFull, kNotFullWords); }
    void SleepWhileEmpty() { Sleep(&run.notEmpty, kNotEmptyWords); }
    void WakeConsumers() {
        eventlog::Waking(&run.notEmpty, true, kNotEmptyWords);
        ::WakeAllConditionVariable(&run.notEmpty);
    }
    void WakeProducer() {
        eventlog::Waking(&run.notFull, false, kNotFullWords);
        ::WakeConditionVariable(&run.notFull);
    }

private:
    void Sleep(CONDITION_VARIABLE* condition, const char* what) {
        eventlog::Sleeps(condition, what);
        ::SleepConditionVariableCS(condition, &run.section, INFINITE);
        eventlog::Awake();
    }
};

// The writer binding's platform, with the queue's points of the event log.
struct Platform : Win32Writers {
    QueueRun* run;
    void Putting(char letter) { eventlog::Putting(&run->queue, letter); }
    void Taking(char letter) { eventlog::Taking(&run->queue, letter); }
};

QueueRun* TakeRun() { return g_runOfThread.Take(::GetCurrentThreadId()); }

UINT Produce(LPVOID) {
    Platform platform;
    platform.run = TakeRun();
    Guard guard{*platform.run};
    return letterqueue::RunProducer(platform, guard, platform.run->queue, platform.run->pane);
}

template <char kLetter, int kNumber>
UINT Consume(LPVOID pane) {
    Platform platform;
    platform.run = TakeRun();
    Guard guard{*platform.run};
    return letterqueue::RunConsumer(platform, guard, platform.run->queue, platform.run->pane,
                                    pane, kLetter, kNumber, platform.run->check);
}

// The stop request: each run's sleepers are woken, and find it. The lock is taken and left
// first, so that a thread between its check of the request and its sleep is asleep by the
// wake-up; no thread holds it for longer than a put or a take.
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

QueueRun::QueueRun(letterqueue::Check check, CStatic* queuePane)
    : check(check), pane(queuePane) {
    ::InitializeCriticalSection(&section);
}

void StartQueueRun(letterqueue::Check check, CStatic* queuePane, CStatic* firstPane,
                   CStatic* secondPane) {
    AtStopRequest(WakeEverySleeper);
    QueueRun* run = &g_runs.emplace_back(check, queuePane);
    Start(Produce, queuePane, run);
    Start(Consume<'C', 1>, firstPane, run);
    Start(Consume<'K', 2>, secondPane, run);
}
