// What the replay page is built from, free of Windows: a run's presses and, per writer thread,
// what the event log says it did. Times are microseconds since the first press. The page's data
// format, which this becomes, is in replay/README.md. Built by the recorder's thread from the
// decoded log; read only by ReplayPage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

struct ReplayPress {
    std::int64_t us;
    std::string caption;
    bool clears = false;  // it emptied every pane (REFRESH)
};

// Something writers wait on and release: kind is "mutex", "critical section", "semaphore",
// "event" or "lock"; name as the log names it ("the mutex", "O's event").
struct ReplayObject {
    std::string kind;
    std::string name;
};

// A release that handed a wait its objects (run_log.h's releasedBy): the writer's (an index into
// the run's writers) and which of its releases, or with writer -1 one of the run's own releases.
struct ReplayHandOver {
    int writer;
    int release;
};

struct ReplayWait {
    std::int64_t begunUs;
    std::int64_t endedUs = -1;  // -1: still waiting at the close
    bool timedOut = false;
    std::vector<int> objects;  // indices into the run's objects; a wait for all of them
    std::string what;          // what it waits for, in the log's words ("the lock, shared")
    std::vector<ReplayHandOver> handedBy;  // none: it found its objects free, or timed out
    bool abandoned = false;                // it took a mutex whose holder had ended holding it
};

struct ReplayStore {
    std::int64_t us;
    int cell;
};

// A cell a reader read, with the letter it read (0: the cell was empty).
struct ReplayCellRead {
    std::int64_t us;
    int cell;
    char letter;
};

// An appender found its cell: the shared length as it read it, or claimed it by an increment.
struct ReplayLength {
    std::int64_t us;
    int length;
    bool claimed;
};

// A queue's step of a writer: a sleep on a condition variable (until it returned holding its
// lock again), a put, a take, or a wake-up of a condition variable's sleepers.
struct ReplayQueueStep {
    enum class Kind { kSleep, kPut, kTake, kWake };
    Kind kind;
    std::int64_t us;
    std::int64_t endUs = -1;  // a sleep's return; -1 if it had not returned
    char letter = 0;          // put or taken; 0 for a take that found the queue empty
    bool all = false;         // a wake-up of every sleeper
    std::string what;         // a sleep's or a wake-up's condition variable in words
};

struct ReplayDisplay {
    std::int64_t beginUs;
    std::int64_t endUs;  // when the pane had the text
    int length;
    std::string message;  // the writer's own text shown, not the buffer's; "" for the buffer's
};

struct ReplayRelease {
    std::int64_t us;
    int object;
};

// A release by the user-interface thread: a button's handler setting an event.
struct ReplayPressRelease {
    std::int64_t us;
    int object;
    int press;  // the press whose handler made it, 1-based; 0 for none
};

// A writer thread, or a reader: a thread that reads the buffer a cell at a time and stores
// nothing, named by its pane's letter.
struct ReplayWriter {
    char letter;
    std::string pane;  // "top", "middle" or "bottom"
    int press;         // 1-based, counting every press of the run
    unsigned long threadId;
    std::int64_t startUs;
    std::vector<ReplayWait> waits;
    std::vector<ReplayStore> stores;
    std::vector<ReplayDisplay> displays;
    std::vector<ReplayRelease> releases;
    std::int64_t endUs = -1;  // -1: it had not ended at the close
    bool reader = false;
    std::vector<ReplayCellRead> reads;  // a reader's, in the order read
    std::vector<ReplayLength> lengths;  // an appender's, one for each letter
    // A queue's producer's or consumer's, in the order its thread took them.
    std::vector<ReplayQueueStep> queueSteps;
    bool leftWaiting = false;  // a scheduled run's: ready or blocked once the schedule ended
};

// A choice of the learner's in a scheduled run: its schedule line, and the thread it let go by
// its letter and press (1-based), or for "press CAPTION" the press it made (letter 0); letter 0
// and press 0 for "free".
struct ReplayChoice {
    std::int64_t us;
    std::string line;
    char letter = 0;
    int press = 0;
};

// A challenge of the program's table that the run reached, by its id.
struct ReplayChallenge {
    std::int64_t us;
    std::string id;
};

struct ReplayRun {
    std::string title;  // "Mutex LOCK +1s UNLOCK"
    std::vector<ReplayPress> presses;
    std::vector<ReplayObject> objects;
    std::vector<ReplayWriter> writers;
    std::vector<ReplayPressRelease> releases;  // the user-interface thread's
    std::int64_t closeUs = -1;                 // -1: not closed
    bool scheduled = false;                    // a learner chose the order (step mode)
    std::vector<ReplayChoice> choices;
    std::int64_t playedOutUs = -1;  // the schedule had no line left; -1: it ended free, or never
    std::vector<ReplayChallenge> challenges;  // in the order reached
};

}  // namespace recorder
