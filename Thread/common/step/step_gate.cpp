/*
 * Runs threads one step at a time by parking each on its own condition variable until a controller
 * lets it go. An enlisted thread calls Stop before each step; arriving there counts the step it
 * has just finished, then either goes on within its budget or reports through m_stopped and waits.
 * Let hands over a grant and a budget, which the thread picks up under m_mutex, the guard of the
 * slots and both flags. A sleep on a condition variable leaves this cycle through Sleeps and comes
 * back through Wakes. Free ends the waiting for good.
 */
#include "step_gate.h"

namespace stepping {

std::string ThreadView::Name() const {
    return std::string(1, letter ? letter : '?') + " #" + std::to_string(press);
}

int Gate::Enlist(int press, std::string caption, int pane) {
    std::lock_guard lock(m_mutex);
    // Built in place, since a condition variable cannot be moved. No slot is ever removed, so its
    // index stays its number.
    Slot& slot = m_slots.emplace_back();
    slot.view.slot = int(m_slots.size()) - 1;
    slot.view.press = press;
    slot.view.caption = std::move(caption);
    slot.view.pane = pane;
    return slot.view.slot;
}

// Counts the step in view.next, which is the one just carried out: Stop replaces it only
// afterwards. A timed wait that was taken adds 'w' and one to waits; let time out, it adds 't' and
// leaves waits as it was.
void Gate::Count(Slot& slot) {
    ++slot.view.taken;
    char taken = 's';
    switch (slot.view.next.kind) {
        case StepKind::kLetter:
            ++slot.view.stores;
            taken = 'l';
            break;
        case StepKind::kRead:
            ++slot.view.reads;
            taken = 'r';
            break;
        case StepKind::kWait:
            if (slot.grant != Grant::kTimeOut) ++slot.view.waits;
            taken = slot.grant == Grant::kTimeOut ? 't' : slot.view.next.pause ? 'p' : 'w';
            break;
        case StepKind::kRelease:
            ++slot.view.releases;
            taken = 'R';
            break;
        case StepKind::kLength:
            taken = 'n';
            break;
        case StepKind::kStart:
            break;
        case StepKind::kSleep:
            taken = 'z';
            break;
        case StepKind::kPut:
            taken = 'i';
            break;
        case StepKind::kTake:
            taken = 'o';
            break;
        case StepKind::kWake:
            taken = 'k';
            break;
    }
    // Overrides the 'w' chosen above: a sleep and the lock taken back after it read "zb", and
    // waits has still grown by one.
    if (slot.view.next.kind == StepKind::kWait && slot.view.next.waking &&
        slot.grant != Grant::kTimeOut) {
        taken = 'b';
    }
    slot.view.history += taken;
}

void Gate::Name(int index, char letter) {
    std::lock_guard lock(m_mutex);
    m_slots[index].view.letter = letter;
}

Grant Gate::Stop(int index, char letter, const Step& next) {
    std::unique_lock lock(m_mutex);
    Slot& slot = m_slots[index];
    if (letter != 0) slot.view.letter = letter;
    const bool wasRunning = slot.view.state == State::kRunning;
    // A thread at its first gate has taken no step yet, a refused wait is not one, and Sleeps has
    // counted a sleep already. Let go for 3 steps, a thread arrives here with the budget falling
    // to 2, 1 and 0, and stops the third time.
    if (wasRunning && !slot.refused && !slot.counted) {
        Count(slot);
        slot.view.why.clear();
        --slot.budget;
    }
    slot.counted = false;
    slot.view.next = next;
    if (m_free) {
        slot.view.state = State::kRunning;
        return Grant::kFree;
    }
    // With untilWaitOrRelease, these four kinds end the run before they are taken. The budget is
    // tested too, so the flag can shorten a run but not lengthen it.
    const bool sync = next.kind == StepKind::kWait || next.kind == StepKind::kRelease ||
                      next.kind == StepKind::kSleep || next.kind == StepKind::kWake;
    if (wasRunning && !slot.refused && !m_interrupt && slot.budget > 0 &&
        !(slot.untilWaitOrRelease && sync)) {
        return Grant::kTake;  // still on its way
    }
    slot.view.state = slot.refused ? State::kBlocked : State::kReady;
    slot.refused = false;
    slot.budget = 0;
    if (wasRunning) m_interrupt = false;  // the run it ends was this thread's
    // The state is already set, so a callback that asks Settled finds this thread stopped; calling
    // it with m_mutex held would deadlock there.
    lock.unlock();
    m_stopped();
    lock.lock();
    // Let may have come while the lock was free. The predicate then finds let set and the thread
    // does not wait, so no wake-up is lost.
    slot.baton.wait(lock, [&] { return slot.let || m_free; });
    slot.view.state = State::kRunning;
    if (m_free) return Grant::kFree;
    slot.let = false;
    return slot.grant;
}

void Gate::Refused(int index, std::string why) {
    std::lock_guard lock(m_mutex);
    m_slots[index].refused = true;
    m_slots[index].view.why = std::move(why);
}

void Gate::Done(int index) {
    {
        std::lock_guard lock(m_mutex);
        Slot& slot = m_slots[index];
        // No Stop follows the last step, so it is counted here.
        if (slot.view.state == State::kRunning) {
            if (!slot.refused) Count(slot);
            m_interrupt = false;  // the run it ends was this thread's
        }
        slot.view.state = State::kDone;
    }
    m_stopped();
}

// Counts the sleep as it begins, so that the controller sees it in the history while it lasts;
// counted keeps the next Stop from adding it again.
void Gate::Sleeps(int index, std::string why) {
    {
        std::lock_guard lock(m_mutex);
        Slot& slot = m_slots[index];
        Count(slot);
        slot.counted = true;
        slot.budget = 0;  // a run ends in a sleep
        slot.view.why = std::move(why);
        slot.view.state = State::kAsleep;
        m_interrupt = false;  // the run it ends was this thread's
    }
    m_stopped();
}

void Gate::Wakes(int index) {
    std::lock_guard lock(m_mutex);
    Slot& slot = m_slots[index];
    // A second wake-up of the same sleeper changes nothing.
    if (slot.view.state != State::kAsleep) return;
    slot.view.state = State::kRunning;
    slot.view.why.clear();
}

bool Gate::Asleep(int index) const {
    std::lock_guard lock(m_mutex);
    return m_slots[index].view.state == State::kAsleep;
}

// A sleeper counts as settled, as do ready, blocked and ended threads; with no slots the answer is
// true.
bool Gate::Settled() const {
    std::lock_guard lock(m_mutex);
    for (const Slot& slot : m_slots) {
        if (slot.view.state == State::kStarting || slot.view.state == State::kRunning) {
            return false;
        }
    }
    return true;
}

bool Gate::Let(int index, Grant grant, int steps, bool untilWaitOrRelease) {
    std::condition_variable* baton = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (index < 0 || index >= int(m_slots.size())) return false;
        Slot& slot = m_slots[index];
        baton = &slot.baton;  // a slot stays where it is as the deque grows
        State state = slot.view.state;
        if (state != State::kReady && state != State::kBlocked) return false;
        slot.let = true;
        slot.grant = grant;
        slot.budget = steps;
        slot.untilWaitOrRelease = untilWaitOrRelease;
        // Set here rather than by the woken thread, so that Settled is false at once and a second
        // Let is turned down.
        slot.view.state = State::kRunning;
        m_interrupt = false;
    }
    baton->notify_one();
    return true;
}

// One flag serves the whole gate. Let clears it, so an interrupt that finds no thread running does
// not cut the next run short.
void Gate::Interrupt() {
    std::lock_guard lock(m_mutex);
    m_interrupt = true;
}

void Gate::Free() {
    std::lock_guard lock(m_mutex);  // held while notifying: the slots may grow meanwhile
    m_free = true;
    for (Slot& slot : m_slots) slot.baton.notify_one();
}

bool Gate::Freed() const {
    std::lock_guard lock(m_mutex);
    return m_free;
}

std::vector<ThreadView> Gate::Threads() const {
    std::lock_guard lock(m_mutex);
    std::vector<ThreadView> views;
    for (const Slot& slot : m_slots) views.push_back(slot.view);
    return views;
}

ThreadView Gate::Thread(int index) const {
    std::lock_guard lock(m_mutex);
    return m_slots.at(index).view;
}

}  // namespace stepping
