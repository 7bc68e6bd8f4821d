/*
 * Turns what the program's threads are about to do into steps at the gate, and keeps an account of
 * who holds and awaits which object. FromCommandLine creates the one Mode, and Enlist ties a
 * thread's id to a gate slot before that thread runs. From then on the StopBefore functions look
 * up the caller's slot, describe the step, stop at the gate and, for waits, releases, sleeps and
 * wake-ups, update the account once let go. Threads without a slot pass through unstopped. The
 * scheduler window learns of changes through kThreadStopped messages.
 */
#include "step_mode.h"

#include "../event_log.h"
#include "step_state.h"

namespace stepmode {

Mode* g_mode = nullptr;

// The gate calls this on the thread that stopped, so the message is posted: the thread goes on to
// its wait without waiting for the window. Before the window exists there is nothing to tell.
Mode::Mode()
    : gate([this] {
          if (HWND window = scheduler.load()) ::PostMessageA(window, kThreadStopped, 0, 0);
      }) {}

namespace {
// The words of a command line, quotes grouping, after the program's own path.
std::vector<std::string> Arguments(const char* line) {
    // Splits at spaces and tabs outside quotes and drops the quotes themselves: Program.exe /step
    // "my run.txt" gives /step and my run.txt. A quote also sets inWord, so that an empty pair
    // still yields an empty word; a quote left open runs to the end of the line.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char* c = line; *c; ++c) {
        if (*c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((*c == ' ' || *c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    if (!words.empty()) words.erase(words.begin());
    return words;
}

thread_local int t_slot = -2;  // -2: not looked up yet
}  // namespace

void FromCommandLine(const char* commandLine) {
    std::vector<std::string> words = Arguments(commandLine);
    // The switch has to be the first word after the program's path; anywhere else, step mode stays
    // off.
    if (words.empty() || (words[0] != "/step" && words[0] != "-step")) return;
    auto* mode = new Mode;  // for the life of the process
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "/quick") {
            mode->quick = true;
        } else if (words[i] == "/place" && i + 1 < words.size()) {
            mode->place = words[++i];
        } else if (words[i] == "/challenge" && i + 1 < words.size()) {
            // The index moves past the value, so that it is not read again as the schedule file.
            mode->challenge = words[++i];
        } else if (mode->scheduleFile.empty()) {
            mode->scheduleFile = words[i];
        }
    }
    // Published last, once its options are filled in.
    g_mode = mode;
}

// Gives the slot, or -1 for a thread that the gate does not schedule. The answer is looked up once
// and kept per thread, so Enlist must have stored the id before the thread first asks; a -1 found
// too early would stay. Step mode must be on, as g_mode is read unchecked.
int SlotOfCallingThread() {
    if (t_slot == -2) {
        std::lock_guard lock(g_mode->threadsMutex);
        auto found = g_mode->slotOfThread.find(::GetCurrentThreadId());
        t_slot = found == g_mode->slotOfThread.end() ? -1 : found->second;
    }
    return t_slot;
}

// The number counted up here marks the threads and objects that the press goes on to make, so it
// has to come before them. The message is sent, not posted, because it carries the caller's
// pointer: the window is done with it when the call returns.
void Pressing(const char* caption) {
    if (g_mode == nullptr) return;
    ++g_mode->presses;
    g_mode->pressCaption = caption;
    g_mode->pressing = true;
    if (HWND window = g_mode->scheduler.load()) {
        ::SendMessageA(window, kThreadStopped, 1, reinterpret_cast<LPARAM>(caption));
    }
}

void Pressed() {
    if (g_mode == nullptr) return;
    g_mode->pressing = false;
    if (HWND window = g_mode->scheduler.load()) ::PostMessageA(window, kThreadStopped, 2, 0);
}

void Enlist(unsigned long threadId, HWND pane) {
    if (g_mode == nullptr) return;
    if (g_mode->gate.Freed()) {
        // A thread that runs freely is none of the gate's, even with an id that an ended
        // scheduled thread had.
        std::lock_guard lock(g_mode->threadsMutex);
        g_mode->slotOfThread.erase(threadId);
        return;
    }
    // The place is the number of panes met so far whose top edge lies higher. With tops at 100,
    // 300 and 500 known, the pane at 300 gets place 1; panes side by side share a place.
    int place = 0;
    bool known = false;
    for (HWND seen : g_mode->panes) known = known || seen == pane;
    if (!known) g_mode->panes.push_back(pane);
    RECT mine;
    ::GetWindowRect(pane, &mine);
    for (HWND other : g_mode->panes) {
        RECT theirs;
        ::GetWindowRect(other, &theirs);
        if (theirs.top < mine.top) ++place;
    }
    int slot = g_mode->gate.Enlist(g_mode->presses, g_mode->pressCaption, place);
    // A pane's letter is given before the thread runs, since a reader passes 0 at its stops and so
    // would not name itself.
    auto named = g_mode->paneLetters.find(pane);
    if (named != g_mode->paneLetters.end()) g_mode->gate.Name(slot, named->second);
    std::lock_guard lock(g_mode->threadsMutex);
    // Assigned rather than inserted: the system may reuse the id of an ended thread, and the new
    // slot must replace the old one.
    g_mode->slotOfThread[threadId] = slot;
}

void KnowSemaphore(HANDLE semaphore, int units, const char* name) {
    if (g_mode == nullptr) return;
    g_mode->account.Know(Id(semaphore), stepping::ObjectKind::kSemaphore,
                         std::string(name) + " of #" + std::to_string(g_mode->presses), units);
}

void KnowEvent(HANDLE event, bool manualReset, const char* name) {
    if (g_mode == nullptr) return;
    g_mode->account.Know(Id(event), stepping::ObjectKind::kEvent,
                         std::string(name) + " of #" + std::to_string(g_mode->presses), 0,
                         manualReset);
}

// The start is the step at which a thread first names itself; a letter of 0 leaves the name it
// has.
void StopBeforeStart(char letter) {
    int slot = SlotOfCallingThread();
    if (slot < 0) return;
    stepping::Step step;
    step.kind = stepping::StepKind::kStart;
    step.words = "empty its pane";
    g_mode->gate.Stop(slot, letter, step);
}

void StopBeforeCell(bool read, int cell) {
    int slot = SlotOfCallingThread();
    if (slot < 0) return;
    stepping::Step step;
    step.kind = read ? stepping::StepKind::kRead : stepping::StepKind::kLetter;
    step.cell = cell;
    g_mode->gate.Stop(slot, 0, step);
}

void StopBeforeLength(bool claims) {
    int slot = SlotOfCallingThread();
    if (slot < 0) return;
    stepping::Step step;
    step.kind = stepping::StepKind::kLength;
    step.words = claims ? "claim a cell: increment the length" : "read the length";
    g_mode->gate.Stop(slot, 0, step);
}

void KnowValue(const char* name, long value) { g_mode->account.SetValue(name, value); }

void NameThread(char letter) {
    if (g_mode == nullptr) return;
    int slot = SlotOfCallingThread();
    if (slot >= 0) g_mode->gate.Name(slot, letter);
}

void ThreadEnds() {
    int slot = SlotOfCallingThread();
    if (slot < 0) return;
    // The account is told first: Done reports to the controller, which may then let another thread
    // go, and that thread's try must already find this one ended.
    g_mode->account.Ended(slot);
    g_mode->gate.Done(slot);
}

bool AccountHolderEnded(uint64_t object) { return g_mode->account.Abandoned(object); }

bool ScheduledThread() { return SlotOfCallingThread() >= 0; }

// Free lets the stopped threads go but calls no callback, so the window is told here.
void RunFreely() {
    g_mode->gate.Free();
    if (HWND window = g_mode->scheduler.load()) ::PostMessageA(window, kThreadStopped, 0, 0);
}

void NamePane(HWND pane, char letter) {
    if (g_mode) g_mode->paneLetters[pane] = letter;
}

bool QuickPlayback() { return g_mode->quick; }

// Each pass of the loop is one try: stop, get a grant, ask the objects without blocking. A refusal
// leads back to Stop, where the thread shows as blocked until it is let go again. For example, a
// mutex refused once and then granted takes two grants but counts as one wait, and its beginning
// is logged once.
Waited StopBeforeWait(const WaitStep& wait, const std::function<bool()>& tryNow,
                      const std::function<void()>& begin, bool* begun) {
    int slot = SlotOfCallingThread();
    if (slot < 0) return Waited::kUnscheduled;
    Mode& mode = *g_mode;
    for (size_t i = 0; i < wait.wants.size(); ++i) {
        // An object without a name here is not registered; this comes before TakeWords, which
        // describes the same objects.
        const char* name = i < wait.firstNames.size() ? wait.firstNames[i] : wait.firstName;
        if (name) mode.account.KnowIfNew(wait.wants[i].object, wait.wants[i].kind, name);
    }
    stepping::Step step;
    step.kind = stepping::StepKind::kWait;
    step.words = wait.words.empty() ? mode.account.TakeWords(wait.wants) : wait.words;
    step.timed = wait.timed;
    step.pause = wait.wants.empty();
    step.waking = wait.waking;
    for (;;) {
        stepping::Grant grant = mode.gate.Stop(slot, 0, step);
        // The caller now waits as usual. If an earlier try has logged the beginning, *begun keeps
        // Wait from logging it again.
        if (grant == stepping::Grant::kFree) return Waited::kUnscheduled;
        if (!*begun) {
            begin();
            *begun = true;
        }
        // Gives up without asking the objects, even if they could be had by now.
        if (grant == stepping::Grant::kTimeOut) {
            mode.account.StopsWaiting(slot);
            return Waited::kTimedOut;
        }
        std::string why;
        // Asked before the real try, so that the forecast describes the objects as they were. The
        // try decides what happens; a difference is only reported.
        bool expected = mode.account.Expects(slot, wait.wants, mode.Namer(), &why);
        bool took = tryNow();
        if (took != expected) {
            std::string fault = mode.NameOf(slot) + ": " + step.words + " was " +
                                (took ? "granted" : "refused") + " where the account expected " +
                                (expected ? "it granted" : "it refused");
            eventlog::Fault(fault.c_str());
            ::OutputDebugStringA(("step mode: " + fault + "\n").c_str());
        }
        if (took) {
            return mode.account.Took(slot, wait.wants) ? Waited::kAbandoned : Waited::kTaken;
        }
        mode.account.Waits(slot, wait.wants, wait.timed);
        // When the account had expected a grant, it has no refusal to explain, so general words
        // stand in.
        mode.gate.Refused(slot, expected ? "waits for what it asked for" : why);
    }
}

// Once the run is free the account is no longer kept, so the release is not entered.
void CountReleaseWithinStep(uint64_t object) {
    int slot = SlotOfCallingThread();
    if (!g_mode->gate.Freed()) g_mode->account.Released(slot, object);
}

void StopBeforeRelease(uint64_t object) {
    int slot = SlotOfCallingThread();
    if (slot >= 0) {
        stepping::Step step;
        step.kind = stepping::StepKind::kRelease;
        step.words = g_mode->account.ReleaseWords(object);
        // Freed while stopped here, the thread goes on to its release with no entry in the
        // account.
        if (g_mode->gate.Stop(slot, 0, step) == stepping::Grant::kFree) return;
    } else if (g_mode->gate.Freed()) {
        return;
    }
    // A thread without a slot gets here without stopping and is entered as slot -1, so its
    // releases still count for the threads that wait.
    g_mode->account.Released(slot, object);
}

void StopBeforeQueueStep(stepping::StepKind kind, const std::string& words) {
    int slot = SlotOfCallingThread();
    if (slot < 0) return;
    stepping::Step step;
    step.kind = kind;
    step.words = words;
    g_mode->gate.Stop(slot, 0, step);
}

bool StartSleep(uint64_t condition, uint64_t section, const std::string& words) {
    int slot = SlotOfCallingThread();
    if (slot < 0) return false;
    stepping::Step step;
    step.kind = stepping::StepKind::kSleep;
    step.words = words;
    if (g_mode->gate.Stop(slot, 0, step) == stepping::Grant::kFree) return false;
    // Entered in the account before the gate reports the sleep. The other way round, the
    // controller could let a waker go whose Wake does not find this sleeper yet.
    g_mode->account.Sleeps(slot, condition, section);
    g_mode->gate.Sleeps(slot, "asleep on " + g_mode->account.NameOf(condition) +
                                  ": a wake-up of it lets it go");
    return true;
}

// Turns false on a wake-up and also when the run is freed, so that a thread looping on it does not
// stay asleep with no one left to wake it.
bool StillAsleep() {
    int slot = SlotOfCallingThread();
    return slot >= 0 && g_mode->gate.Asleep(slot) && !g_mode->gate.Freed();
}

void StopBeforeWake(uint64_t condition, bool all, const std::string& words) {
    int slot = SlotOfCallingThread();
    if (slot >= 0) {
        stepping::Step step;
        step.kind = stepping::StepKind::kWake;
        step.words = words;
        if (g_mode->gate.Stop(slot, 0, step) == stepping::Grant::kFree) return;
    } else if (g_mode->gate.Freed()) {
        return;
    }
    // The sleepers count as running before the waker reaches its next gate, so Settled stays false
    // until they too have stopped. Their budget is 0 since the sleep, so they stop at their next
    // gate, before taking the lock back.
    for (int woken : g_mode->account.Wake(condition, all)) g_mode->gate.Wakes(woken);
}

// The press number tells objects of the same name apart: notEmpty made by the second press becomes
// "notEmpty of #2".
void KnowCondition(uint64_t condition, const char* name) {
    g_mode->account.Know(condition, stepping::ObjectKind::kCondition,
                         std::string(name) + " of #" + std::to_string(g_mode->presses));
}

void KnowSection(uint64_t section, const char* name) {
    g_mode->account.Know(section, stepping::ObjectKind::kSection,
                         std::string(name) + " of #" + std::to_string(g_mode->presses));
}

}  // namespace stepmode
