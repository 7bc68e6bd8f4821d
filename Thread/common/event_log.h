// The program's event log: off unless the environment variable THREAD_DEMO_EVENTS names a file
// when the program starts. Then every event below is appended, with the performance counter's
// time and the calling thread's id, to that file, mapped into memory (event_log_format.h has the
// format), so that nothing logged is lost however the process ends. The file is made new; one
// already there is replaced only when it is an earlier log or empty (event_log_file.h). When the
// log cannot be had, the program says why in one line on its standard error and to a debugger,
// and runs without it. Off, each call is one predictable branch on a pointer that stays null.
//
// The shared code logs what every program does: the dialog shell its button clicks, REFRESH and
// the close; the writer binding each writer's start, letters, display steps and end, and a
// reader's cells read. What a thread waits for and releases is logged where it waits or releases,
// named in words, such as "the mutex": through logged_sync.h (Mutex's and Vestrel's guards,
// Semaphore's units, Event's events, Deadlock's releases, Broadcast's SIGNAL), stoppable_wait.h
// (Deadlock's and Broadcast's waits, which the stop request ends too) and ReadWrite's
// srw_steps.h (its lock, shared or exclusive).
#pragma once

#include <cstdint>

#include "event_log_format.h"

namespace eventlog {

// The log, or null when it is off. Set once, before the program's dialog exists.
extern Appender* g_log;

// Appends one record from the calling thread, with the time now. Any thread.
void Log(Kind kind, uint64_t object = 0, uint32_t value = 0, const char* text = nullptr,
         uint32_t extra = 0);
// The performance counter now, in the log's ticks.
uint64_t Ticks();
// That many ticks in whole microseconds.
uint32_t Microseconds(uint64_t ticks);
// The control id of a window (a pane, as a CWnd's m_hWnd).
int ControlId(void* window);

template <class Object>
uint64_t Id(Object* object) {
    return reinterpret_cast<uintptr_t>(object);
}

// User-interface thread.
inline void ButtonClicked(int control, const char* caption) {
    if (g_log) Log(Kind::kButton, 0, control, caption);
}
inline void ButtonHandled() {
    if (g_log) Log(Kind::kButtonDone);
}
inline void PaneCleared(void* paneWindow) {
    if (g_log) Log(Kind::kCleared, 0, ControlId(paneWindow));
}
inline void WriterStarted(unsigned long threadId, void* paneWindow) {
    if (g_log) Log(Kind::kWriterStart, threadId, ControlId(paneWindow));
}
inline void Closing(bool writersStopped) {
    if (g_log) Log(Kind::kClose, 0, writersStopped ? 1 : 0);
}

// A writer's thread (a reader's too).
inline void WriterBegins(char letter) {
    if (g_log) Log(Kind::kWriterBegin, 0, static_cast<unsigned char>(letter));
}
inline void Storing(int cell) {
    if (g_log) Log(Kind::kStore, 0, cell);
}
inline void WriterEnds() {
    if (g_log) Log(Kind::kWriterEnd);
}
// A wait for object, named in words ("the mutex"); for a wait for all of several objects, the
// others follow with WaitAlsoFor. Then WaitEnded once the wait returns.
template <class Object>
void WaitsFor(Object* object, const char* what) {
    if (g_log) Log(Kind::kWaitBegin, Id(object), 0, what);
}
template <class Object>
void WaitAlsoFor(Object* object) {
    if (g_log) Log(Kind::kWaitAlso, Id(object));
}
// How a wait ended, as the log keeps it (the values are the log's).
enum class WaitOutcome : uint32_t {
    kTaken = 0,      // the object was signalled; a mutex is now the caller's
    kTimedOut = 1,   // the time given passed first
    kStopped = 2,    // the writers were asked to stop
    kAbandoned = 3,  // a mutex whose owner ended without releasing it: now the caller's, with
                     // whatever the owner left half done
};
// Whether the wait left the caller holding what it waited for.
inline bool Holds(WaitOutcome outcome) {
    return outcome == WaitOutcome::kTaken || outcome == WaitOutcome::kAbandoned;
}
inline void WaitEnded(WaitOutcome outcome = WaitOutcome::kTaken) {
    if (g_log) Log(Kind::kWaitEnd, 0, uint32_t(outcome));
}
inline void WaitEnded(bool timedOut) {
    WaitEnded(timedOut ? WaitOutcome::kTimedOut : WaitOutcome::kTaken);
}
// After a wait that timed out, before the thread waits again (with WaitsFor).
inline void Retrying() {
    if (g_log) Log(Kind::kRetry);
}
// Just before the call that releases object (a mutex released, a critical section left, a unit
// given back, an event set), so that the release comes before the wait it ends.
template <class Object>
void Releasing(Object* object, const char* what) {
    if (g_log) Log(Kind::kRelease, Id(object), 0, what);
}
template <class Object>
void ReadingBegins(Object* object, const char* what) {
    if (g_log) Log(Kind::kReadBegin, Id(object), 0, what);
}
// Just after the load, with the letter as read: a replay cannot tell it from the stores, which
// other writers make meanwhile.
inline void CellRead(int cell, char letter) {
    if (g_log) Log(Kind::kCellRead, 0, cell, nullptr, static_cast<unsigned char>(letter));
}
inline void ReadingEnds() {
    if (g_log) Log(Kind::kReadEnd);
}
// An appender's thread, just after it found its cell: the length as read, or as it was before
// the increment that claimed the cell.
inline void LengthRead(int length, bool claimed) {
    if (g_log) Log(Kind::kLength, 0, uint32_t(length), nullptr, claimed ? 1 : 0);
}

// Step mode. The user-interface thread: a choice, as its schedule line; every scheduled thread
// waits for the learner (playedOut: a schedule from a file has no line left).
inline void Choice(const char* line) {
    if (g_log) Log(Kind::kChoice, 0, 0, line);
}
inline void Held(bool playedOut) {
    if (g_log) Log(Kind::kHeld, 0, playedOut ? 1 : 0);
}
// The user-interface thread: a challenge of the table is reached, by its id.
inline void ChallengeReached(const char* id) {
    if (g_log) Log(Kind::kChallenge, 0, 0, id);
}
// A queue's thread: a put or a take (letter 0: the queue was empty), a sleep on a condition
// variable and its end, a wake-up of its sleepers.
template <class Object>
void Putting(Object* queue, char letter) {
    if (g_log) Log(Kind::kPut, Id(queue), static_cast<unsigned char>(letter));
}
template <class Object>
void Taking(Object* queue, char letter) {
    if (g_log) Log(Kind::kTake, Id(queue), static_cast<unsigned char>(letter));
}
template <class Object>
void Sleeps(Object* condition, const char* what) {
    if (g_log) Log(Kind::kSleep, Id(condition), 0, what);
}
inline void Awake() {
    if (g_log) Log(Kind::kAwake);
}
template <class Object>
void Waking(Object* condition, bool all, const char* what) {
    if (g_log) Log(Kind::kWake, Id(condition), all ? 1 : 0, what);
}

// Any thread: an object answered a try otherwise than the scheduler's account expected.
inline void Fault(const char* words) {
    if (g_log) Log(Kind::kFault, 0, 0, words);
}

}  // namespace eventlog
