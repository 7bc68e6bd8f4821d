// Step mode (`Program.exe /step [FILE]`): every writer and reader thread stops before each of its
// steps, and a learner lets them go one at a time from the scheduler window. This is the threads'
// side: the gate calls that the writer core, the waits and the releases make. Off (no /step),
// each is one branch on a pointer that stays null, as the event log's are.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "step_account.h"
#include "step_gate.h"

namespace stepmode {

struct Mode;
// Null unless the program was started with /step. Set once, before the dialog exists.
extern Mode* g_mode;
inline bool On() { return g_mode != nullptr; }

// Reads /step [FILE] from the program's command line; turns step mode on when it is there.
void FromCommandLine(const char* commandLine);

// The user-interface thread. A button's click is about to be handled, and has been.
void Pressing(const char* caption);
void Pressed();
// A writer or reader thread now exists, before it runs.
void Enlist(unsigned long threadId, HWND pane);
// An object that a press has just made, named in words ("the event of #1" for "the event").
void KnowSemaphore(HANDLE semaphore, int units, const char* name);
void KnowEvent(HANDLE event, bool manualReset, const char* name);

// A writer's or reader's thread: stops before its start, a letter or a read (cell); letter names
// the thread from its first stop on (0: a reader, named by its pane). Returns at once when the
// thread is not scheduled.
void StopBeforeStart(char letter);
void StopBeforeCell(bool read, int cell);
inline void BeforeStart(char letter) {
    if (g_mode) StopBeforeStart(letter);
}
inline void BeforeCell(bool read, int cell) {
    if (g_mode) StopBeforeCell(read, cell);
}
// An appender's thread: stops before it finds its cell, by reading the shared length or, when it
// claims, incrementing it.
void StopBeforeLength(bool claims);
inline void BeforeLength(bool claims) {
    if (g_mode) StopBeforeLength(claims);
}
// A shared value that threads read and set without a guard, as it is now. Any thread.
void KnowValue(const char* name, long value);
inline void ShowValue(const char* name, long value) {
    if (g_mode) KnowValue(name, value);
}
// Whether pauses between letters are skipped (a run played again for undo).
bool QuickPlayback();
inline bool SkipsPauses() { return g_mode && QuickPlayback(); }

// How a scheduled wait ended.
enum class Waited {
    kUnscheduled,  // the thread runs freely: the caller waits as usual
    kTaken,
    kTimedOut,   // the learner let it time out
    kAbandoned,  // taken, and a mutex of it was abandoned: its holder ended holding it
};
struct WaitStep {
    std::vector<stepping::Want> wants;  // none: a pause (X's half-second start)
    std::string words;                  // the step in words: "take the mutex"
    const char* firstName = nullptr;    // an object first met here: its name in the account
    bool timed = false;
    std::vector<const char*> firstNames;  // or, one for each of wants, each one's
    bool waking = false;  // the lock taken back after a sleep on a condition variable
};
// The wait step of the calling thread: stops at its gate and, once let go, asks the objects
// without blocking (tryNow: true when it took them all). Refused, the thread is blocked until it
// is let go again. begin() logs the wait's beginning, once, at its first try; *begun says whether
// it did.
Waited StopBeforeWait(const WaitStep& step, const std::function<bool()>& tryNow,
                      const std::function<void()>& begin, bool* begun);
// A logged wait, as a step in step mode: makeStep() gives the step, made only then. Off, or once
// the run is free, begin() logs the wait's beginning and the caller waits as usual
// (kUnscheduled); in step mode begin() is called at the first try.
template <class MakeStep, class TryNow, class Begin>
Waited Wait(const MakeStep& makeStep, const TryNow& tryNow, const Begin& begin) {
    if (g_mode == nullptr) {
        begin();
        return Waited::kUnscheduled;
    }
    bool begun = false;
    Waited waited = StopBeforeWait(makeStep(), tryNow, begin, &begun);
    if (waited == Waited::kUnscheduled && !begun) begin();
    return waited;
}
// Stops before a release of object, named in words ("release the mutex"); then the account
// counts it as released. Any thread: the user-interface thread's releases are never held.
void StopBeforeRelease(uint64_t object);
inline void BeforeRelease(uint64_t object) {
    if (g_mode) StopBeforeRelease(object);
}

// Names the calling thread, a writer whose first step comes before its routine's start. Its
// thread.
void NameThread(char letter);

// A writer's or reader's routine is done. Its thread. What it still holds is left so: a mutex
// is abandoned, a critical section held for good.
void ThreadEnds();

// Whether the account knows object as a mutex whose holder has ended: the next try takes it, as
// abandoned, once the holder's thread is gone. Any thread.
bool AccountHolderEnded(uint64_t object);
template <class Object>
bool HolderEnded(Object* object) {
    return g_mode && AccountHolderEnded(reinterpret_cast<uintptr_t>(object));
}

// A release that is part of the step the thread is taking: the account counts it, with no stop.
void CountReleaseWithinStep(uint64_t object);
inline void ReleasedWithinStep(uint64_t object) {
    if (g_mode) CountReleaseWithinStep(object);
}

// Whether the calling thread stops at its gates: a writer or reader started in step mode.
bool ScheduledThread();
inline bool Scheduled() { return g_mode && ScheduledThread(); }

// The rest of the run goes on unscheduled: no thread stops again (also at the stop request).
void RunFreely();

// A queue's thread. Stops before a put or a take (words: "put a into the queue").
void StopBeforeQueueStep(stepping::StepKind kind, const std::string& words);
inline void BeforeQueueStep(stepping::StepKind kind, const std::string& words) {
    if (g_mode) StopBeforeQueueStep(kind, words);
}
// A sleep on condition, a condition variable, that leaves section, a critical section: a step of
// its own; once let go, the thread is asleep until a wake-up that the account says reaches it.
// True when the caller sleeps so (while StillAsleep()), then takes section back as a wait step of
// its own (WaitStep::waking); false when it sleeps as usual.
bool StartSleep(uint64_t condition, uint64_t section, const std::string& words);
inline bool SleepsScheduled(uint64_t condition, uint64_t section, const std::string& words) {
    return g_mode && StartSleep(condition, section, words);
}
bool StillAsleep();
// Stops before a wake-up of condition's sleepers, all or one; then the sleepers it reaches, as
// the account has them, run to their next gate: taking their lock back is the system's part.
void StopBeforeWake(uint64_t condition, bool all, const std::string& words);
inline void BeforeWake(uint64_t condition, bool all, const std::string& words) {
    if (g_mode) StopBeforeWake(condition, all, words);
}
// A condition variable made now, named in words ("notEmpty of #1").
void KnowCondition(uint64_t condition, const char* name);
void KnowSection(uint64_t section, const char* name);

// ReadWrite's readers have no letter of their own: each is named by its pane's.
void NamePane(HWND pane, char letter);

template <class Object>
uint64_t Id(Object* object) {
    return reinterpret_cast<uintptr_t>(object);
}

}  // namespace stepmode
