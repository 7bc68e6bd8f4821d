// The gate at which every scheduled thread stops before each of its steps, so that a learner,
// not the system, chooses who goes next. Each thread blocks itself at its gate, before the step;
// the controller (the scheduler window, on the user-interface thread) lets exactly one thread go
// at a time, for one step, for a given number of steps, or until its next wait or release. Once
// the run is freed (the learner lets it run freely, or the program closes), no thread stops again.
//
// Free of Windows: the programs and the native tests run the same gate.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace stepping {

// A queue's: a sleep on a condition variable, a put, a take and a wake-up of sleepers.
enum class StepKind { kStart, kWait, kLetter, kRead, kRelease, kLength, kSleep, kPut, kTake, kWake };

// What a thread does when it is let go next.
struct Step {
    StepKind kind = StepKind::kStart;
    int cell = -1;       // a letter's or a read's
    std::string words;   // a wait's or a release's: "take the mutex", "release mutex A"
    bool timed = false;  // a wait that gives up after a while, which the learner may let time out
    bool pause = false;  // a wait on no object: a pause that is a step of its own
    bool waking = false;  // a wait to take the lock back after a sleep that a wake-up ended
};

// How a stopped thread is let go.
enum class Grant {
    kTake,     // take the step
    kTimeOut,  // a timed wait: give up, as if its time had passed
    kFree,     // the run is free: take this step and every later one unscheduled
};

enum class State {
    kStarting,  // enlisted, not yet at its first gate
    kReady,     // stopped before its next step
    kBlocked,   // stopped before a wait that its object refused when last tried
    kRunning,   // let go, not yet at its next gate
    kDone,      // its routine has returned
    kAsleep,    // let go for a sleep on a condition variable, and asleep: a wake-up, not the
                // learner, lets it go on
};

// A thread as the controller sees it.
struct ThreadView {
    int slot = 0;
    char letter = 0;  // known from its first gate on
    int press = 0;    // the number of the press that started it, counted from 1 over all presses
    std::string caption;
    int pane = 0;  // 0 = top
    State state = State::kStarting;
    Step next;
    std::string why;  // blocked: what refused it
    int taken = 0;    // steps taken so far
    // The steps taken, in order, a letter each: s start, w wait, t a wait let time out,
    // p a wait on nothing (a pause), l letter, r read, R release, n an appender's length found;
    // a queue's: z sleep, b the lock taken back after it, i put, o take, k wake-up.
    std::string history;
    int stores = 0, reads = 0, waits = 0, releases = 0;  // of each kind; a wait let time out is
                                                         // no wait taken

    // As the trace names it: "W #1".
    std::string Name() const;
};

class Gate {
public:
    // stopped is called, on the thread that stopped or ended and with no lock held, each time a
    // thread reaches a gate where it waits for the controller, or ends.
    explicit Gate(std::function<void()> stopped) : m_stopped(std::move(stopped)) {}
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // A thread that will stop at its gates; before it runs. Returns its slot. Controller.
    int Enlist(int press, std::string caption, int pane);
    void Name(int slot, char letter);

    // The thread's side. Stops before next until the controller lets the thread go; letter,
    // when not 0, names the thread from now on.
    Grant Stop(int slot, char letter, const Step& next);
    // The wait just tried was refused: the thread's next Stop leaves it blocked, with why.
    void Refused(int slot, std::string why);
    void Done(int slot);
    // Let go for its sleep step, the thread sleeps now (why: on what), until Wakes(slot), after
    // which it runs to its next gate as if let go. Whether it still sleeps.
    void Sleeps(int slot, std::string why);
    void Wakes(int slot);
    bool Asleep(int slot) const;

    // The controller's side.
    // Whether no thread is running or starting: each is stopped or done.
    bool Settled() const;
    // Lets a stopped thread go, for `steps` steps or, with untilWaitOrRelease, until its next
    // step is a wait or a release (it stops before that one); false when it is not stopped.
    bool Let(int slot, Grant grant, int steps = 1, bool untilWaitOrRelease = false);
    // The running thread stops at its next gate, whatever it was let go for.
    void Interrupt();
    // No thread stops again; those stopped now go on.
    void Free();
    bool Freed() const;
    std::vector<ThreadView> Threads() const;
    ThreadView Thread(int slot) const;

private:
    struct Slot {
        ThreadView view;
        bool let = false;  // the controller's word, until the thread takes it
        Grant grant = Grant::kTake;
        int budget = 0;  // steps still to take without stopping
        bool untilWaitOrRelease = false;
        bool refused = false;  // its last step was a wait that was refused
        bool counted = false;  // its last step, a sleep, is counted already
        // The thread's own baton: a thread let go is the only one woken.
        std::condition_variable baton;
    };

    // The step just taken, counted by its kind. With m_mutex held.
    static void Count(Slot& slot);

    mutable std::mutex m_mutex;
    std::deque<Slot> m_slots;  // stays where it is as it grows
    bool m_free = false;
    bool m_interrupt = false;
    std::function<void()> m_stopped;
};

}  // namespace stepping
