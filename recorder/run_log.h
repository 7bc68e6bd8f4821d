// A program's event log (Thread/common/event_log_format.h), decoded into what happened in the
// run: the presses, the writers with their waits, stores and display steps, and the releases
// that ended waits. Free of Windows: record.exe, the native tests and any other reader share it.
//
// Times are milliseconds on the program's clock (the performance counter, the same clock the
// recorder's NowMs() reads), not shifted to any origin; -1 where something did not happen.
// Indices (writer, release, press) index the vectors of the RunLog they come from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

// A click on a button, as the program's user-interface thread handled it.
struct LoggedPress {
    int number;           // 1-based, counting every click of the run (REFRESH and CLOSE too)
    double ms;            // when the handler was entered
    double handledMs;     // when it returned; -1 if it never did (the log ends before)
    int control;          // the button's control id
    std::string caption;  // the button's caption, "" for Esc (no button)
    bool closes = false;  // its handler ended the dialog (CLOSE, Esc)
};

// A release of an object: a mutex released, a critical section left, a unit given back, an
// event set. Logged just before the call, so it comes before any wait it ends.
struct LoggedRelease {
    double ms;
    uint64_t object;   // the object's identity in the program (its handle or address)
    std::string what;  // in words, e.g. "the mutex"
    int writer;        // the writer that released it; -1 for the user-interface thread
    int press = -1;    // the user-interface thread's: index of the press whose handler made it
};

// One wait of a writer, for one object or for all of several.
struct LoggedWait {
    double beginMs;                 // when the wait began (the call was made)
    double endMs;                   // when it returned; -1 if it had not by the end of the log
    std::vector<uint64_t> objects;  // what it waited for
    std::string what;               // that in words, e.g. "a unit of this press's semaphore"
    bool timedOut = false;          // it returned because its time was up
    // It returned holding a mutex that its holder had ended holding: abandonedBy is that holder,
    // the writer whose wait took the object last before (-1 if none is known). No release
    // hands such a wait its object.
    bool abandoned = false;
    int abandonedBy = -1;
    bool stopped = false;  // given up at the stop request as the program closed (endMs stays -1)
    bool retry = false;    // it follows a wait of the same thread that timed out
    // The releases that handed its objects over to it: per object, the latest release of that
    // object logged before the wait returned, unless the waiter made it itself, or it was a
    // mutex's, a critical section's or a lock's made before the wait began (the wait found the
    // object free). An event set or a unit given back hands over however late the wait began.
    // None for an object never released before (it was free); none for a wait that timed out.
    std::vector<int> releasedBy;
};

// One cell a reader read, with the letter it read then.
struct LoggedCellRead {
    double ms;    // just after the read
    int cell;     // 0..255
    char letter;  // 0 for an empty cell
};

// A reader's reading of an object (for programs whose threads read what others write).
struct LoggedRead {
    double beginMs;
    double endMs;  // -1 if it had not ended by the end of the log
    uint64_t object;
    std::string what;
    std::vector<LoggedCellRead> cells;  // in the order read
};

// An appender found its cell: the shared length as it found it.
struct LoggedLength {
    double ms;     // just after the read or the increment
    int length;    // the cell it will store into
    bool claimed;  // by an atomic increment, not a plain read
};

struct LoggedStore {
    double ms;  // just before the store
    int cell;   // 0..255
};

// A display step: the writer hands its copy of the buffer to its pane and waits until the pane
// has it.
struct LoggedDisplay {
    double beginMs;
    double endMs;         // -1 if the pane never took it within the log
    int length;           // the length of the text shown (0: the writer empties its pane)
    double heldMs;        // of that, how long the display gate held it back
    std::string message;  // the text shown when it is the writer's own, not the buffer's ("")
};

// A queue's step of a writer: a sleep on a condition variable (from the call until it returned
// holding its lock again), a put, a take, or a wake-up of a condition variable's sleepers.
struct LoggedQueueStep {
    double beginMs;
    double endMs = -1;   // a sleep's return; -1 if it had not by the end of the log
    uint64_t object = 0;  // a sleep's or a wake-up's condition variable, a put's or take's queue
    char letter = 0;      // put or taken; 0 for a take that found the queue empty
    bool all = false;     // a wake-up of every sleeper
    std::string what;     // a sleep's or a wake-up's condition variable in words
};

// One step of a writer, as its thread logged it: an entry of the writer's lists above (or of the
// run's releases), in the order the thread took them.
struct LoggedStep {
    enum class Kind {
        kBegin, kWait, kStore, kRead, kRelease, kRetry, kEnd, kLength, kSleep, kPut, kTake, kWake
    };
    Kind kind;
    double ms;       // when it was logged: a wait's or a reading's beginning
    int index = -1;  // kWait: of its waits; kStore: its stores; kRead: its reads; kRelease:
                     // RunLog::releases; kLength: its lengths; kSleep, kPut, kTake, kWake: its
                     // queueSteps
};

// One writer thread, from its start by a click to its end.
struct LoggedWriter {
    uint32_t threadId;    // the system's id; the system reuses ids, so it names no writer alone
    int paneControl;      // the control id of its pane
    char letter = 0;      // 0 until its thread ran
    int press = -1;       // index of the press whose handler started it; -1 if none was running
    double startMs;       // created (suspended) by the user-interface thread
    double beginMs = -1;  // its thread began to run
    double endMs = -1;    // its routine returned; -1 if not within the log (killed, or endless)
    // A scheduled run's thread that had not ended once its schedule was played out: it was ready
    // or blocked, waiting for a learner who is no longer there.
    bool leftWaiting = false;
    std::vector<LoggedWait> waits;  // in order
    std::vector<LoggedRead> reads;
    std::vector<LoggedStore> stores;
    std::vector<LoggedLength> lengths;  // an appender's, one for each letter
    std::vector<LoggedDisplay> displays;
    std::vector<LoggedQueueStep> queueSteps;
    // Its begin, waits, stores, readings, releases, retries after a wait that timed out, lengths
    // found, and end,
    // in its own order, which their times alone do not tell where two share a tick.
    std::vector<LoggedStep> steps;

    double FirstStoreMs() const { return stores.empty() ? -1 : stores.front().ms; }
    // When the last display step ended; -1 if none did.
    double LastDisplayEndMs() const;
};

// A choice of the learner's in step mode, as its schedule line: "step W#1 37", "run W#1",
// "timeout D#1", "press LOCK", "free". Logged before the thread it lets go runs.
struct LoggedChoice {
    double ms;
    std::string line;
    // The thread it lets go, by letter and its press's number as the schedule names it (0 for
    // "press" and "free").
    char letter = 0;
    int pressNumber = 0;
    int press = -1;  // for "press CAPTION": index of the press it made; -1 if the log has none
};

// Every scheduled thread waits for the learner (step mode).
struct LoggedHeld {
    double ms;
    bool playedOut;  // a schedule played from a file had no line left
};

// A real object answered a try otherwise than the scheduler's account of it expected.
struct LoggedFault {
    double ms;
    std::string what;  // what each said
};

// A challenge of the program's table reached in step mode.
struct LoggedChallenge {
    double ms;
    std::string id;  // as the table gives it
};

// A pane emptied by REFRESH.
struct LoggedClear {
    double ms;
    int paneControl;
    int press = -1;  // index of the press whose handler emptied it; -1 if none was running
};

struct RunLog {
    std::string program;  // the program's file name, e.g. "Mutex.exe"
    double openMs = -1;   // when the program opened the log
    std::vector<LoggedPress> presses;
    std::vector<LoggedWriter> writers;  // in start order
    std::vector<LoggedRelease> releases;
    std::vector<LoggedClear> clears;
    // The challenges reached (step mode), in the order reached.
    std::vector<LoggedChallenge> challenges;
    double closeMs = -1;     // CLOSE (or Esc) asked the dialog to end; -1 if never
    double closedMs = -1;    // every writer had stopped and the dialog went; -1 if never
    double lastMs = -1;      // the latest time in the log
    bool truncated = false;  // the log was full: events after some point are missing
    int incomplete = 0;      // records cut off while being written (the program was killed)
    std::string error;       // not a log at all (empty when decoded)

    // Step mode only: the learner's choices, the moments every thread waited for them, and the
    // faults of the scheduler's account. A scheduled run is told until its schedule was played
    // out (playedOutMs): the threads' records after it, as the close stops them, are left out.
    std::vector<LoggedChoice> choices;
    std::vector<LoggedHeld> helds;
    std::vector<LoggedFault> faults;
    double playedOutMs = -1;  // the first held with the schedule played out; -1 if none

    bool Ok() const { return error.empty(); }
    // Where the charts, the trace and the replay start: the first press (the log's opening
    // without one).
    double OriginMs() const { return presses.empty() ? openMs : presses.front().ms; }
    // Whether every writer started has ended.
    bool WritersEnded() const;
    // Whether a learner scheduled the run (step mode).
    bool Scheduled() const { return !choices.empty() || !helds.empty(); }
};

// What kind of object the log's words name, for the verb its release takes and for how it hands
// over: "critical section", "semaphore", "event", "lock" or "mutex" (also for anything else held
// and released).
std::string ObjectKind(const std::string& words);

// Decodes the bytes of a log file (4-byte aligned, as a mapping or an allocation is); a log still
// being written, by this process or another, decodes up to where it has got.
RunLog DecodeRunLog(const void* bytes, std::size_t size);

}  // namespace recorder
