/*
 * Runs the window in which a person, or a schedule file, chooses which thread goes next.
 * OpenScheduler builds it; from then on kThreadStopped messages drive the work, which Handle
 * passes to OnPressing before a press's handler and to OnMoved otherwise. Once the gate is
 * settled, OnMoved closes the choice under way in FinishAction, checks the challenges, and lets
 * PlayNext take the schedule's next line or redraws. Act starts a choice by letting one thread go
 * and does not wait for it. What was really done gathers in m_taken, from which Save and Undo
 * write a schedule.
 */
#include "scheduler_window.h"

#include <climits>
#include <map>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>

#include "../event_log.h"
#include "challenges.h"
#include "code_place.h"
#include "dialog_template.h"
#include "schedule.h"
#include "step_mode.h"
#include "step_state.h"

namespace stepmode {

namespace {

using stepping::Choice;
using stepping::Grant;
using stepping::State;
using stepping::StepKind;
using stepping::ThreadView;

enum : WORD {
    kStatus = 100,
    kThreadsLabel,
    kThreads,
    kDetail,
    kStep = IDOK,  // Enter steps the selected thread
    // kStep breaks the counting, so it starts anew here: without a value of its own kRun would be
    // IDOK + 1, which is IDCANCEL.
    kRun = 110,
    kTimeOut,
    kFree,
    kSave,
    kUndo,
    kObjectsLabel,
    kObjects,
    kNews,
    kNote,
    kCodeLabel,
    kCode,
    kChallengesLabel,
    kChallenges,
    kTry,
    kHint,
    kGiveUp,
};

constexpr WORD kButton = 0x0080, kStatic = 0x0082, kListBox = 0x0083;

// Of three panes 0, 1 and 2 give top, middle and bottom. A single pane is "top", because 0 is
// tested first.
std::string PanePlace(int pane, int panes) {
    if (pane == 0) return "top";
    return pane == panes - 1 ? "bottom" : "middle";
}

// Steps on cells get their words here, from the letter and the cell; the kinds not listed bring
// words of their own.
std::string NextWords(const ThreadView& thread) {
    switch (thread.next.kind) {
        case StepKind::kStart:
            return "empty its pane";
        case StepKind::kLetter:
            return std::string("store ") + thread.letter + " in cell " +
                   std::to_string(thread.next.cell);
        case StepKind::kRead:
            return "read cell " + std::to_string(thread.next.cell);
        default:
            return thread.next.words;
    }
}

class Scheduler {
public:
    explicit Scheduler(HWND dialog) : m_dialog(dialog) {
        // The dialog's caption is the program's name everywhere here: the key into the table of
        // facts, the schedule's first line and the title of this window. m_facts is null for a
        // program the table does not know, so each use tests it.
        char caption[64] = "";
        ::GetWindowTextA(dialog, caption, sizeof caption);
        m_program = caption;
        m_facts = programs::Find(m_program);
    }

    HWND Create();
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND Window() const { return m_window; }
    // Shows the window beside the dialog and starts playing the schedule, if any.
    void Start() {
        Place();
        LoadSchedule();
        // The message posted next reaches OnMoved once messages are being handled, and that call
        // plays the schedule's first line. Nothing is played from inside Start.
        Refresh();
        ::PostMessageA(m_window, kThreadStopped, 0, 0);
    }

private:
    // g_mode must be set before a Scheduler is used; it is not tested here.
    Mode& M() const { return *g_mode; }

    void LoadSchedule();
    void Place();
    void Record(const Choice& choice) { m_taken.push_back(choice); }
    void LogChoice(const Choice& choice) { eventlog::Choice(choice.Line().c_str()); }

    // A press is being handled (before its handler) or was.
    void OnPressing(const char* caption);
    // Something moved: a thread stopped or ended, a press's handler returned.
    void OnMoved();
    void FinishAction();
    void PlayNext();
    void PlayError(int line, const std::string& why);
    // Playback ends before the schedule's end, by the learner's own choice.
    void StopPlaying(const std::string& why);

    // The learner's (or the schedule's) choices; false with *why when they cannot be taken.
    bool Act(Choice choice, std::string* why);
    int FindThread(char letter, int press) const;
    int Selected() const;
    Choice OnSelected(Choice::Kind kind) const;
    void OnButton(WORD id);
    void RunFreelyNow(const std::string& why);
    void Save();
    void Undo();

    void Refresh();
    // Refreshes once, a moment from now: a schedule played back steps far faster than a person
    // reads, and the thread let go shows its step through this thread.
    void RefreshSoon() {
        // A timer that is already running is left alone. Setting it again would start its wait
        // anew, and a quick stream of moves could put the redraw off for as long as it lasts.
        if (!m_refreshDue) ::SetTimer(m_window, kRefreshTimer, kRefreshMs, nullptr);
        m_refreshDue = true;
    }
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 100;
    bool m_refreshDue = false;
    void Say(const std::string& news) {
        // Kept as well as shown: PlayNext looks at m_news to see whether the last choice left
        // words that should stay on screen.
        m_news = news;
        ::SetDlgItemTextA(m_window, kNews, news.c_str());
    }
    std::string BlockedWords() const;

    // The selected thread's code, its next line marked; the challenges, and whether they hold.
    void ShowCode(int slot);
    const std::vector<programs::CodeLine>* CodeOf(const ThreadView& thread) const;
    void CheckChallenges();
    const programs::Challenge* PickedChallenge() const;
    int SelectedChallenge() const;
    // A fresh process of this program in step mode with these arguments, which this one waits
    // for and whose exit code it passes on.
    void Restart(const std::string& arguments);

    HWND m_dialog, m_window = nullptr;
    std::string m_program;
    const programs::Program* m_facts = nullptr;
    std::vector<std::pair<int, std::string>> m_presses;  // number and caption
    std::vector<bool> m_reached;                         // by the table's order
    std::vector<Choice> m_taken;  // the schedule so far, without its program line
    std::deque<stepping::Entry> m_toPlay;
    int m_playLine = 0;  // of the line being played
    // m_playing holds while lines are being taken from the file. m_fromFile is set once a schedule
    // could be opened and stays set. m_playedOut says that no line is left, whether the end was
    // reached, a line failed or a person took over.
    bool m_playing = false, m_fromFile = false, m_playedOut = false;
    // True only while PlayNext sends a button's click, so that OnPressing can tell the schedule's
    // press from a person's, which ends the playback.
    bool m_pressFromPlay = false;
    // Keeps eventlog::Held to one entry for each halt; a press or an accepted choice clears it.
    bool m_heldLogged = false;
    std::string m_news;

    // The choice under way: its thread, and its steps taken when it began.
    struct Action {
        bool active = false;
        Choice choice;
        int slot = -1;
        // FinishAction counts the steps from here. OnPressing moves it forward when it has
        // recorded a part of the action already.
        int takenBefore = 0;
        bool interrupted = false;  // a press cut the run short
        // Blocked before this try too: tells a new refusal, which is recorded, from a repeated
        // one, which is not.
        bool wasBlocked = false;
    } m_action;
};

// The hook and the dialog procedure are plain functions and reach the object through this pointer.
Scheduler* g_scheduler = nullptr;
HHOOK g_hook = nullptr;

// The main dialog's modal loop would take the scheduler's keys for itself: give them to the
// scheduler's own dialog manager first, so that Tab, Space and Enter work in it.
LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    // IsDialogMessage calls the message filters itself: the call below must not come back here.
    static bool inside = false;
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code >= 0 && !inside && g_scheduler != nullptr && message != nullptr) {
        HWND window = g_scheduler->Window();
        // Messages for other windows of this thread, the main dialog's own among them, pass on to
        // the next hook untouched.
        if (window != nullptr && (message->hwnd == window || ::IsChild(window, message->hwnd))) {
            inside = true;
            BOOL handled = ::IsDialogMessageA(window, message);
            inside = false;
            // A nonzero result tells the modal loop that the message is dealt with; otherwise it
            // would handle the same key a second time.
            if (handled) return TRUE;
        }
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

INT_PTR CALLBACK SchedulerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    // Messages also arrive while the window is still being created, before m_window is set, and
    // after WM_DESTROY has cleared it. They get the default treatment.
    if (g_scheduler == nullptr || g_scheduler->Window() != window) return FALSE;
    return g_scheduler->Handle(message, wParam, lParam);
}

// Builds the window from a template in memory and fills the list of challenges. Returns null when
// the window could not be made.
HWND Scheduler::Create() {
    DialogTemplate dialog(m_program + " scheduler", 330, 382);
    const DWORD tab = WS_TABSTOP, box = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    dialog.Add(kStatic, kStatus, "", SS_LEFT, 7, 6, 316, 26);
    // The order of these calls is the tab order. Each label stands right before its list, because
    // the key marked by & in a static text moves the focus to the next control that can take it.
    dialog.Add(kStatic, kThreadsLabel, "T&hreads, in press order:", SS_LEFT, 7, 34, 200, 8);
    dialog.Add(kListBox, kThreads, "", box, 7, 44, 316, 58);
    dialog.Add(kStatic, kDetail, "", SS_LEFT, 7, 104, 316, 10);
    dialog.Add(kStatic, kCodeLabel, "Its co&de, the next line marked >:", SS_LEFT, 7, 116, 316, 8);
    dialog.Add(kListBox, kCode, "", box | LBS_NOSEL, 7, 126, 316, 42);
    dialog.Add(kButton, kStep, "&Step", BS_DEFPUSHBUTTON | tab, 7, 172, 70, 14);
    dialog.Add(kButton, kRun, "&Run to its next wait or release", BS_PUSHBUTTON | tab, 81, 172, 130,
               14);
    dialog.Add(kButton, kTimeOut, "Let it &time out", BS_PUSHBUTTON | tab, 215, 172, 108, 14);
    dialog.Add(kButton, kFree, "Run &freely", BS_PUSHBUTTON | tab, 7, 190, 70, 14);
    dialog.Add(kButton, kSave, "S&ave schedule...", BS_PUSHBUTTON | tab, 81, 190, 130, 14);
    dialog.Add(kButton, kUndo, "&Undo", BS_PUSHBUTTON | tab, 215, 190, 108, 14);
    dialog.Add(kStatic, kObjectsLabel, "&Objects, as the scheduler counts them:", SS_LEFT, 7, 210,
               200, 8);
    dialog.Add(kListBox, kObjects, "", box, 7, 220, 316, 30);
    dialog.Add(kStatic, kChallengesLabel, "&Challenges:", SS_LEFT, 7, 254, 200, 8);
    dialog.Add(kListBox, kChallenges, "", box, 7, 264, 316, 38);
    dialog.Add(kButton, kTry, "Try this challen&ge", BS_PUSHBUTTON | tab, 7, 306, 100, 14);
    dialog.Add(kButton, kHint, "Hi&nt", BS_PUSHBUTTON | tab, 111, 306, 60, 14);
    dialog.Add(kButton, kGiveUp, "Give up and tell me &why", BS_PUSHBUTTON | tab, 175, 306, 148,
               14);
    dialog.Add(kStatic, kNews, "", SS_LEFT, 7, 324, 316, 34);
    dialog.Add(kStatic, kNote,
               "Threads cannot be rolled back: Undo plays this run again, less your last choice, "
               "in a new process. The code leaves out the stop event and the event log.",
               SS_LEFT, 7, 360, 316, 18);
    m_window = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr), dialog.Get(), m_dialog,
                                            &SchedulerProc, 0);
    if (m_window && m_facts) {
        // One flag for each challenge, in the order of the rows added below, so that one index
        // fits m_facts->challenges, m_reached and the list box. CheckChallenges relies on this and
        // replaces a row at its own index.
        m_reached.assign(m_facts->challenges.size(), false);
        for (const programs::Challenge& challenge : m_facts->challenges) {
            ::SendDlgItemMessageA(m_window, kChallenges, LB_ADDSTRING, 0,
                                  (LPARAM)challenge.goal.c_str());
        }
        ::SendDlgItemMessageA(m_window, kChallenges, LB_SETCURSEL, 0, 0);
    }
    return m_window;
}

void Scheduler::Place() {
    RECT main;
    ::GetWindowRect(m_dialog, &main);
    // Unless told otherwise the dialog stays where it is and this window stands 8 pixels to its
    // right: a dialog with its right edge at 500 and its top at 100 puts it at 508, 100.
    int x = main.right + 8, y = main.top, mainX = main.left, mainY = main.top;
    if (!M().place.empty()) {
        // Four numbers in the order Restart writes them, the dialog's corner and then this
        // window's: "100,50,620,50" puts the dialog at 100, 50 and the scheduler at 620, 50. A
        // number that cannot be read leaves the value set above.
        std::sscanf(M().place.c_str(), "%d,%d,%d,%d", &mainX, &mainY, &x, &y);
        ::SetWindowPos(m_dialog, nullptr, mainX, mainY, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(m_window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_window, SW_SHOWNOACTIVATE);
}

// Fills m_toPlay and checks its first line, but takes no choice: that begins with the first
// OnMoved.
void Scheduler::LoadSchedule() {
    if (M().scheduleFile.empty()) return;
    std::ifstream in(M().scheduleFile, std::ios::binary);
    if (!in) {
        Say("Cannot read the schedule " + M().scheduleFile + ": the run is yours from the start.");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    for (const stepping::Entry& entry : stepping::ParseSchedule(text.str())) {
        m_toPlay.push_back(entry);
    }
    // Both are set before the checks, because PlayError copies m_fromFile into m_playedOut and
    // ends the playing.
    m_fromFile = true;
    m_playing = true;
    // The program line first: a file for another program plays nothing.
    if (m_toPlay.empty() || !m_toPlay.front().ok ||
        m_toPlay.front().choice.kind != Choice::Kind::kProgram) {
        int line = m_toPlay.empty() ? 1 : m_toPlay.front().line;
        PlayError(line, m_toPlay.empty() || m_toPlay.front().ok
                            ? "a schedule begins with the program it is for, such as \"program " +
                                  m_program + "\""
                            : m_toPlay.front().why);
        return;
    }
    if (m_toPlay.front().choice.word != m_program) {
        PlayError(m_toPlay.front().line, "this schedule is for " + m_toPlay.front().choice.word +
                                             ", not for " + m_program);
        return;
    }
    // The program line has done its work. Left in the queue, it would be refused by PlayNext,
    // which accepts none later on.
    m_toPlay.pop_front();
}

// Ends the playback for good: the lines left are dropped, while the choices already taken stand
// and the person goes on from there.
void Scheduler::PlayError(int line, const std::string& why) {
    m_playing = false;
    m_playedOut = m_fromFile;  // no line of the file is left to play
    m_toPlay.clear();
    Say("Line " + std::to_string(line) + " cannot be taken: " + why +
        ". The run goes on in step mode from here: it is yours.");
}

void Scheduler::StopPlaying(const std::string& why) {
    // Does nothing when no schedule is playing, so a button or a press may call it without asking
    // first.
    if (!m_playing) return;
    m_playing = false;
    m_playedOut = m_fromFile;
    m_toPlay.clear();
    Say("The schedule stops playing here: " + why + ". The run is yours from here.");
}

void Scheduler::OnPressing(const char* caption) {
    if (m_action.active) {
        // The run ends at the thread's next stop; the steps taken so far come before the press.
        M().gate.Interrupt();
        ThreadView thread = M().gate.Thread(m_action.slot);
        int steps = thread.taken - m_action.takenBefore;
        // With no step taken there is nothing to write: a step line with a count of 0 could not be
        // read back.
        if (steps > 0) {
            Choice done = m_action.choice;
            done.kind = Choice::Kind::kStep;
            done.steps = steps;
            Record(done);
        }
        // These steps are recorded now and must not be counted again. If the action began at 4
        // steps and the thread stands at 9, "step W#1 5" goes before the press; should the thread
        // stop at 10, FinishAction adds one more step after it.
        m_action.takenBefore = thread.taken;
        m_action.interrupted = true;
    }
    // Every press is listed, even one without a caption, because threads and challenges refer to
    // presses by number.
    m_presses.emplace_back(M().presses, caption);
    m_heldLogged = false;  // once its threads stand at their gates, every thread waits again
    // Without a caption there is no schedule line for the press, as "press" alone cannot be read
    // back.
    if (caption[0] != 0) {
        Choice press;
        press.kind = Choice::Kind::kPress;
        press.word = caption;
        Record(press);
        LogChoice(press);
        if (!m_pressFromPlay) StopPlaying("you pressed " + press.word);
    }
}

// Closes the choice under way, once the gate is settled, and records what came of it and not what
// was asked for. With no action open it does nothing, so OnMoved can call it every time.
void Scheduler::FinishAction() {
    if (!m_action.active) return;
    m_action.active = false;
    ThreadView thread = M().gate.Thread(m_action.slot);
    int steps = thread.taken - m_action.takenBefore;
    // A try that the object refused is a choice of its own when it leaves a thread blocked that
    // was not before it: played again, the same try is refused again. Another try refused
    // changes nothing, and is not kept.
    bool refusedNow = thread.state == State::kBlocked && (steps > 0 || !m_action.wasBlocked);
    // Of 5 steps asked for, 3 are taken and the next is refused: steps is 3, choices is 4, and
    // "step W#1 4" is recorded. Played again, that line gives three steps and the same refusal.
    int choices = steps + (refusedNow ? 1 : 0);
    // Either a blocked thread tried and was refused again, or a press cut the action short and
    // OnPressing has recorded all its steps. Only the first case has something to say, and in a
    // playback it ends the playing.
    if (choices == 0) {
        if (!m_action.interrupted) {
            Say(thread.Name() + " is still blocked: " + thread.why + ".");
            if (m_playing) PlayError(m_playLine, thread.Name() + " is blocked: " + thread.why);
        }
        return;
    }
    Choice done = m_action.choice;
    // The choice is kept as asked for when it went as asked for. A run that ended in a refusal, an
    // action cut short by a press, and a step count that was not reached become a plain number of
    // steps, so that playing them stops at the same point.
    if (m_action.interrupted || (done.kind == Choice::Kind::kStep && choices != done.steps) ||
        (done.kind == Choice::Kind::kRun && refusedNow)) {
        done.kind = Choice::Kind::kStep;
        done.steps = choices;
    }
    Record(done);
    if (refusedNow) Say(thread.Name() + " is blocked: " + thread.why + ".");
    // choices is compared, not steps, so that a refusal recorded at the end of a step line plays
    // without an error: "step W#1 4" with 3 steps and one refusal fits, while "step W#1 5" ending
    // the same way is reported.
    if (m_playing && m_action.choice.kind == Choice::Kind::kStep &&
        choices < m_action.choice.steps && !m_action.interrupted) {
        PlayError(m_playLine, thread.Name() + " took " + std::to_string(steps) + " of its " +
                                  std::to_string(m_action.choice.steps) +
                                  " steps, then was blocked: " + thread.why);
    }
}

void Scheduler::OnMoved() {
    // While a press's handler runs or a thread is still moving, the counts are not final. Nothing
    // is concluded yet; a later message leads here again.
    if (M().pressing || !M().gate.Settled()) {
        RefreshSoon();
        return;
    }
    // The order matters: the finished action must be recorded before PlayNext starts another,
    // which overwrites m_action, and the challenges must see this halt before the next line
    // changes it.
    FinishAction();
    CheckChallenges();
    // After "free" there are no more halts, so nothing is played or logged as held.
    if (M().gate.Freed()) {
        m_playing = false;
        Refresh();
        return;
    }
    if (m_playing) {
        PlayNext();
        if (m_action.active || M().pressing || !M().gate.Settled()) {
            RefreshSoon();  // the thread let go must not wait for the window to redraw
            return;
        }
    }
    Refresh();
    // Logged once a halt, and only when the next choice is the person's; the argument is true when
    // a schedule was loaded and has nothing left to play.
    if (!m_heldLogged && !M().gate.Freed() && !m_playing) {
        eventlog::Held(m_fromFile && m_playedOut);
        m_heldLogged = true;
    }
}

// Takes one line a call: each path through the loop body returns, because the next line may be
// taken only when this one's threads have stopped, which the next OnMoved finds out. The part
// after the loop is reached when no line is left.
void Scheduler::PlayNext() {
    while (m_playing && !m_toPlay.empty()) {
        // A copy, because the entry leaves the queue at once and PlayError empties the queue while
        // the entry's text is still needed.
        stepping::Entry entry = m_toPlay.front();
        m_toPlay.pop_front();
        m_playLine = entry.line;
        if (!entry.ok) return PlayError(entry.line, entry.why);
        const Choice& choice = entry.choice;
        if (choice.kind == Choice::Kind::kProgram) {
            return PlayError(entry.line, "\"program\" belongs on the first line only");
        }
        if (choice.kind == Choice::Kind::kPress) {
            HWND button = nullptr;
            for (HWND child = ::GetWindow(m_dialog, GW_CHILD); child;
                 child = ::GetWindow(child, GW_HWNDNEXT)) {
                char className[16] = "", text[64] = "";
                ::GetClassNameA(child, className, sizeof className);
                ::GetWindowTextA(child, text, sizeof text);
                // The caption must match exactly, with its case and any & in it; the class name
                // may differ in case. Should two buttons have the same caption, the last one found
                // is pressed.
                if (lstrcmpiA(className, "Button") == 0 && choice.word == text) button = child;
            }
            if (button == nullptr) {
                return PlayError(entry.line, m_program + " has no button \"" + choice.word + "\"");
            }
            m_heldLogged = false;
            // SendMessage comes back only after the dialog has handled the click, so the flag
            // covers the whole press and is down again before a person can press anything.
            m_pressFromPlay = true;
            ::SendMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                           reinterpret_cast<LPARAM>(button));
            m_pressFromPlay = false;
            return;  // its threads reach their first gates
        }
        std::string why;
        if (!Act(choice, &why)) return PlayError(entry.line, why);
        if (choice.kind == Choice::Kind::kFree) return;
        return;
    }
    if (m_playing) {
        m_playing = false;
        // The last line has been taken and its threads have stopped.
        m_playedOut = true;
        // Act clears the news when it starts a choice, so words found here tell of the last
        // choice, such as a refusal, and are left standing.
        if (m_news.empty()) Say("The schedule is played: the run is yours from here.");
    }
}

int Scheduler::FindThread(char letter, int press) const {
    for (const ThreadView& thread : M().gate.Threads()) {
        if (thread.letter == letter && thread.press == press) return thread.slot;
    }
    return -1;
}

// Starts a choice and returns at once; FinishAction records it when the thread has stopped. When
// it returns false nothing has been recorded, logged or let go.
bool Scheduler::Act(Choice choice, std::string* why) {
    // "free" comes before the test for a settled gate, as it may be chosen while a thread is still
    // moving. It opens no action for FinishAction to close, so it is recorded here.
    if (choice.kind == Choice::Kind::kFree) {
        Record(choice);
        LogChoice(choice);
        RunFreelyNow(
            "You let the run go freely: from here on the system chooses, as without "
            "step mode. The run is no longer yours.");
        return true;
    }
    if (!M().gate.Settled() || M().pressing) {
        *why = "a thread is still on its way: wait until it stops";
        return false;
    }
    std::string name = std::string(1, choice.letter) + " #" + std::to_string(choice.press);
    int slot = FindThread(choice.letter, choice.press);
    if (slot < 0) {
        *why = "there is no thread " + name;
        return false;
    }
    // A copy taken before the thread is let go; its count of steps and its state become the
    // action's starting point below.
    ThreadView thread = M().gate.Thread(slot);
    if (thread.state == State::kDone) {
        *why = name + " is done";
        return false;
    }
    if (choice.kind == Choice::Kind::kTimeOut) {
        // Only a blocked thread whose wait has a time limit can be made to give up.
        if (thread.state != State::kBlocked || !thread.next.timed) {
            *why = name + " is not blocked in a wait that can time out";
            return false;
        }
    } else if (thread.state == State::kBlocked && m_playing) {
        // Played back, a step on a blocked thread whose object still refuses cannot be taken.
        std::string refusal;
        if (!M().account.MayGo(slot, M().Namer(), &refusal)) {
            *why = name + " is blocked: " + refusal;
            return false;
        }
    }
    LogChoice(choice);
    m_heldLogged = false;
    // Filled in before Let, because from then on the thread may already have taken steps, and the
    // counts would begin too late.
    m_action = Action{true, choice, slot, thread.taken, false, thread.state == State::kBlocked};
    Say("");
    switch (choice.kind) {
        case Choice::Kind::kRun:
            // A run ends at a wait or a release and not after a number of steps, so the count is
            // as high as an int goes.
            M().gate.Let(slot, Grant::kTake, INT_MAX, true);
            break;
        case Choice::Kind::kTimeOut:
            M().gate.Let(slot, Grant::kTimeOut);
            break;
        default:
            // The count comes from the schedule's line; for the Step button it is the default of
            // 1.
            M().gate.Let(slot, Grant::kTake, choice.steps);
    }
    return true;
}

int Scheduler::Selected() const {
    LRESULT index = ::SendDlgItemMessageA(m_window, kThreads, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return -1;
    // The row's item data is the thread's slot, put there by Refresh. The row's own number is not
    // a slot.
    return int(::SendDlgItemMessageA(m_window, kThreads, LB_GETITEMDATA, index, 0));
}

Choice Scheduler::OnSelected(Choice::Kind kind) const {
    Choice choice;
    choice.kind = kind;
    // Without a selected row the letter and the press stay 0, which name no thread; OnButton asks
    // for a selection before it comes here.
    int slot = Selected();
    if (slot >= 0) {
        ThreadView thread = M().gate.Thread(slot);
        choice.letter = thread.letter;
        choice.press = thread.press;
    }
    return choice;
}

void Scheduler::OnButton(WORD id) {
    std::string why;
    switch (id) {
        case kStep:
        case kRun:
        case kTimeOut: {
            // These early returns leave the function without the redraw at its end: nothing but
            // the news has changed.
            if (M().gate.Freed()) return Say("The run goes freely: there is nothing to choose.");
            if (Selected() < 0) return Say("Choose a thread first, in the list of threads.");
            Choice::Kind kind = id == kStep  ? Choice::Kind::kStep
                                : id == kRun ? Choice::Kind::kRun
                                             : Choice::Kind::kTimeOut;
            // Before Act, which refuses a step on a thread still blocked as long as a schedule is
            // playing. With the playback ended first, the same button can try again.
            StopPlaying("you chose a step");
            if (!Act(OnSelected(kind), &why)) Say("Not now: " + why + ".");
            break;
        }
        case kFree: {
            Choice choice;
            choice.kind = Choice::Kind::kFree;
            // A second "free" would add another line to the record, so it is taken once.
            if (!M().gate.Freed()) Act(choice, &why);
            break;
        }
        case kSave:
            Save();
            break;
        case kTry:
            if (m_facts && SelectedChallenge() >= 0) {
                // Comes back only when the new process could not be started; otherwise this one
                // ends inside Restart.
                Restart("/challenge " + m_facts->challenges[SelectedChallenge()].id);
            }
            break;
        case kHint:
        case kGiveUp:
            if (m_facts && SelectedChallenge() >= 0) {
                const programs::Challenge& challenge = m_facts->challenges[SelectedChallenge()];
                // A hint is shown as it is. Giving up tells why the challenge cannot be done, if
                // the table has a reason, and otherwise that it can, together with the same hint.
                if (id == kHint) {
                    Say("Hint: " + challenge.hint);
                } else if (!challenge.impossible.empty()) {
                    Say("It cannot be done: " + challenge.impossible);
                } else {
                    Say("It can be done. " + challenge.hint);
                }
            }
            break;
        case kUndo:
            Undo();
            break;
    }
    // After a choice the thread is usually still moving, and a redraw now would show a state that
    // is about to change.
    if (M().gate.Settled() && !M().pressing) {
        Refresh();
    } else {
        RefreshSoon();
    }
}

void Scheduler::RunFreelyNow(const std::string& why) {
    m_playing = false;
    RunFreely();
    Say(why);
}

void Scheduler::Save() {
    using GetSaveFileName = BOOL(WINAPI*)(LPOPENFILENAMEA);
    // Loaded when a schedule is first saved and kept after that. Without the library or the
    // function ask stays null, and Save ends as it does when the person cancels.
    static HMODULE dialogs = ::LoadLibraryA("comdlg32.dll");
    auto ask = dialogs ? reinterpret_cast<GetSaveFileName>(
                             reinterpret_cast<void*>(::GetProcAddress(dialogs, "GetSaveFileNameA")))
                       : nullptr;
    char path[MAX_PATH] = "";
    // The name offered first, such as "Mutex.schedule"; the dialog overwrites it in the same
    // buffer with the path chosen.
    std::snprintf(path, sizeof path, "%s.schedule", m_program.c_str());
    OPENFILENAMEA file{};
    file.lStructSize = sizeof file;
    file.hwndOwner = m_window;
    // Pairs of a label and a pattern, each ended by a zero, with an empty string as the end of the
    // list: the literal's own closing zero supplies that one.
    file.lpstrFilter = "Schedules (*.schedule)\0*.schedule\0All files\0*.*\0";
    file.lpstrFile = path;
    file.nMaxFile = sizeof path;
    file.lpstrDefExt = "schedule";
    file.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // The main dialog waits too, so that CLOSE cannot end it under the file dialog.
    ::EnableWindow(m_dialog, FALSE);
    BOOL chosen = ask != nullptr && ask(&file);
    ::EnableWindow(m_dialog, TRUE);
    if (!chosen) return;
    // Binary, so that the "\r\n" written below stays as it is; text mode would turn each '\n' into
    // a second "\r\n" ending.
    std::ofstream out(path, std::ios::binary);
    // LoadSchedule demands this line first, and m_taken does not hold it.
    out << "program " << m_program << "\r\n";
    for (const Choice& choice : m_taken) out << choice.Line() << "\r\n";
    Say(out ? std::string("Saved the schedule to ") + path + "."
            : std::string("Cannot write ") + path + ".");
}

void Scheduler::Undo() {
    if (m_taken.empty()) return Say("There is no choice to undo.");
    // A choice still under way is not in m_taken yet, so undoing now would drop the one before it.
    if (!M().gate.Settled() || M().pressing) return Say("Not now: a thread is still on its way.");
    char folder[MAX_PATH], path[MAX_PATH];
    ::GetTempPathA(sizeof folder, folder);
    // With 0 as its number the function picks an unused name and creates the file, so the name is
    // taken from here on.
    if (!::GetTempFileNameA(folder, "stp", 0, path)) return Say("Cannot undo: no temporary file.");
    {
        // The inner block closes the file before the new process opens it to read.
        std::ofstream out(path, std::ios::binary);
        out << "program " << m_program << "\r\n";
        // All choices but the last: of a press and two steps, the press and the first step are
        // written. i + 1 is compared because size() - 1 would wrap around for an empty list.
        for (size_t i = 0; i + 1 < m_taken.size(); ++i) out << m_taken[i].Line() << "\r\n";
    }
    // The quotes keep a path with spaces in one piece. Being first, they also tell Restart that a
    // temporary file is to be deleted at the end.
    std::string arguments = std::string("\"") + path + "\" /quick";
    if (!M().challenge.empty()) arguments += " /challenge " + M().challenge;
    Restart(arguments);
    ::DeleteFileA(path);  // reached only when the new run could not start
}

void Scheduler::Restart(const std::string& arguments) {
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    RECT main, mine;
    ::GetWindowRect(m_dialog, &main);
    ::GetWindowRect(m_window, &mine);
    char place[96];
    // Both windows' corners go along, the dialog's first, in the order Place reads them, so that
    // the new windows appear where these stand.
    std::snprintf(place, sizeof place, "%ld,%ld,%ld,%ld", main.left, main.top, mine.left, mine.top);
    std::string command = std::string("\"") + self + "\" /step " + arguments + " /place " + place;
    // The new run logs nothing: the log, if any, is this run's.
    ::SetEnvironmentVariableA("THREAD_DEMO_EVENTS", nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcess takes its command line as a writable buffer, hence data() and not c_str().
    if (!::CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        return Say("Cannot start the run again.");
    }
    // This run's windows go; its process stays until the new one ends, so that whoever started
    // it keeps a handle that tells how the program ended.
    ::ShowWindow(m_window, SW_HIDE);
    ::ShowWindow(m_dialog, SW_HIDE);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    // A leading quote marks the path that Undo wrote; the arguments of a challenge begin with a
    // slash and skip this. In "a.tmp" /quick, quotes included, the closing quote is at index 6, so
    // 5 characters after the first quote make the name. Undo cannot delete the file itself after a
    // successful start, as this process ends below.
    for (const char* arg = arguments.c_str(); *arg == '"';) {  // undo's schedule, if any
        std::string file(arg + 1, arguments.find('"', 1) - 1);
        ::DeleteFileA(file.c_str());
        break;
    }
    ::ExitProcess(code);
}

// Finds the code by the button that started the thread and by its letter. The result points into
// the table and is not the caller's to free; it is null when the program, the button or the code
// is not there.
const std::vector<programs::CodeLine>* Scheduler::CodeOf(const ThreadView& thread) const {
    if (m_facts == nullptr) return nullptr;
    const programs::Button* button = m_facts->FindButton(thread.caption);
    if (button == nullptr) return nullptr;
    for (const programs::Writer& writer : button->writers) {
        // A writer with no code is passed over, so the caller gets null and not an empty listing.
        if (writer.letter == thread.letter && !writer.code.empty()) return &writer.code;
    }
    return nullptr;
}

void Scheduler::ShowCode(int slot) {
    HWND list = ::GetDlgItem(m_window, kCode);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // No thread is selected: the list stays empty.
    if (slot < 0) return;
    ThreadView thread = M().gate.Thread(slot);
    const std::vector<programs::CodeLine>* code = CodeOf(thread);
    if (code == nullptr) {
        ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "(no code for this thread in the table)");
        return;
    }
    // A finished thread has no next line, and -1 matches no index, so no line is marked.
    int next =
        thread.state == State::kDone ? -1 : stepping::NextLine(*code, thread.history, thread.next);
    for (size_t i = 0; i < code->size(); ++i) {
        std::string line = (int(i) == next ? "> " : "   ") + (*code)[i].text;
        ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line.c_str());
    }
    // Scrolled to one line above the marked one, to show what comes before it. For 0 and -1 the
    // freshly filled list is at its top already.
    if (next > 0) ::SendMessageA(list, LB_SETTOPINDEX, next - 1, 0);  // the next line in view
}

int Scheduler::SelectedChallenge() const {
    LRESULT index = ::SendDlgItemMessageA(m_window, kChallenges, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : int(index);
}

// The challenge this run was started for, looked up by its id. It need not be the one selected in
// the list.
const programs::Challenge* Scheduler::PickedChallenge() const {
    if (m_facts == nullptr) return nullptr;
    for (const programs::Challenge& challenge : m_facts->challenges) {
        if (challenge.id == M().challenge) return &challenge;
    }
    return nullptr;
}

// Describes the run at this halt, with its threads, presses and pane texts, and asks of each
// challenge not yet reached whether it holds.
void Scheduler::CheckChallenges() {
    // Once the run goes freely the objects are no longer counted, so the account could not tell
    // who waits for whom.
    if (m_facts == nullptr || M().gate.Freed()) return;
    stepping::RunSeen run;
    std::vector<int> ring = M().account.RingMembers();
    for (const ThreadView& thread : M().gate.Threads()) {
        stepping::WriterSeen writer;
        writer.letter = thread.letter;
        writer.press = thread.press;
        writer.button = thread.caption;
        writer.pane = PanePlace(thread.pane, int(M().panes.size()));
        writer.stores = thread.stores;
        writer.reads = thread.reads;
        writer.waits = thread.waits;
        writer.releases = thread.releases;
        writer.blocked = thread.state == State::kBlocked;
        writer.done = thread.state == State::kDone;
        // True for a thread that is one of the ring's members, which Refresh reports as a
        // deadlock.
        for (int member : ring) writer.inRing = writer.inRing || member == thread.slot;
        // Asked of blocked threads only; for the others mayGo is false, which does not mean that
        // they cannot go on.
        writer.mayGo = writer.blocked && M().account.MayGo(thread.slot, M().Namer(), nullptr);
        writer.started = thread.taken > 0;
        run.writers.push_back(writer);
    }
    run.presses = m_presses;
    for (const programs::Pane& pane : m_facts->panes) {
        char text[512] = "";  // a full text with a line of its own below
        ::GetDlgItemTextA(m_dialog, pane.control, text, sizeof text);
        run.panes.emplace_back(pane.place, text);
    }
    run.background = m_facts->background;
    for (size_t i = 0; i < m_facts->challenges.size(); ++i) {
        const programs::Challenge& challenge = m_facts->challenges[i];
        // Once reached, a challenge stays reached, even when later steps undo the state that met
        // it.
        if (m_reached[i] || !stepping::Holds(challenge, run)) continue;
        m_reached[i] = true;
        eventlog::ChallengeReached(challenge.id.c_str());
        std::string line = challenge.goal + " (reached)";
        ::SendDlgItemMessageA(m_window, kChallenges, LB_DELETESTRING, i, 0);
        ::SendDlgItemMessageA(m_window, kChallenges, LB_INSERTSTRING, i, (LPARAM)line.c_str());
        Say("Challenge reached: " + challenge.goal + " " + challenge.lesson);
    }
}

// Explains a halt at which no thread can go on, or returns an empty string when some thread can or
// none is blocked. A ring is looked for first, as that is a deadlock; then a timed wait, which can
// still give up; what is left needs a press.
std::string Scheduler::BlockedWords() const {
    std::vector<ThreadView> threads = M().gate.Threads();
    bool anyBlocked = false;
    std::map<int, std::string> refusals;  // each blocked thread's, as the account has it now
    for (const ThreadView& thread : threads) {
        // One such thread is enough: the run can go on without a press or a timeout.
        if (thread.state == State::kReady || thread.state == State::kRunning ||
            thread.state == State::kStarting) {
            return "";
        }
        // Finished and sleeping threads are passed over: they are not blocked on an object, nor
        // can they be stepped now.
        if (thread.state != State::kBlocked) continue;
        anyBlocked = true;
        // A thread marked blocked was refused at its last try, but the object may have become free
        // since. If so, a new try can succeed and the run is not stuck.
        if (M().account.MayGo(thread.slot, M().Namer(), &refusals[thread.slot])) return "";
    }
    if (!anyBlocked) return "";
    std::string ring = M().account.Ring(M().Namer());
    if (!ring.empty()) return "No thread can go on: " + ring + ". This is a deadlock.";
    std::string words = "No thread can go on now: ";
    bool first = true, timed = false;
    for (const ThreadView& thread : threads) {
        if (thread.state != State::kBlocked) continue;
        words += (first ? "" : "; ") + thread.Name() + " " + refusals[thread.slot];
        first = false;
        timed = timed || thread.next.timed;
    }
    if (timed) return words + ". A wait that gives up after a while can be let time out.";
    return words +
           ". This is no deadlock: no thread holds an event or a unit that they wait "
           "for, and a press can free them.";
}

void Scheduler::Refresh() {
    // The window is gone after WM_DESTROY, while a message may still lead here.
    if (m_window == nullptr) return;
    std::vector<ThreadView> threads = M().gate.Threads();
    // Remembered by slot before the rows go, since emptying the list loses the selection along
    // with them.
    int selected = Selected();
    HWND list = ::GetDlgItem(m_window, kThreads);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int select = -1, firstReady = -1;
    const int panes = int(M().panes.size());
    for (const ThreadView& thread : threads) {
        std::string line = thread.Name() + " " + thread.caption + " (" +
                           PanePlace(thread.pane, panes) + " pane): ";
        switch (thread.state) {
            case State::kStarting:
                line += "starting";
                break;
            case State::kRunning:
                if (M().gate.Freed()) {
                    line += "runs freely";
                } else if (thread.next.kind == StepKind::kSleep) {
                    line += "woken: the system's part, until it holds its lock again";
                } else {
                    line += "running";
                }
                break;
            case State::kAsleep:
                line += thread.why;
                break;
            case State::kReady:
                line += "ready, next: " + NextWords(thread);
                break;
            case State::kBlocked: {
                std::string refusal;
                // Asked anew at each redraw, because another thread's release may have changed the
                // answer since this one was refused.
                bool mayGo = M().account.MayGo(thread.slot, M().Namer(), &refusal);
                line += "blocked, " +
                        (mayGo ? NextWords(thread) + ": it may get through now" : refusal);
                break;
            }
            case State::kDone:
                line += "done";
                break;
        }
        LRESULT index = ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line.c_str());
        ::SendMessageA(list, LB_SETITEMDATA, index, thread.slot);
        if (thread.slot == selected) select = int(index);
        if (firstReady < 0 && thread.state == State::kReady) firstReady = int(index);
    }
    // The same thread stays selected if it is still listed; otherwise the first ready one is, and
    // failing that the first row. In an empty list no row can be selected, and Selected goes on
    // giving -1.
    if (select < 0) select = firstReady >= 0 ? firstReady : 0;
    ::SendMessageA(list, LB_SETCURSEL, select, 0);
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);

    HWND objects = ::GetDlgItem(m_window, kObjects);
    ::SendMessageA(objects, LB_RESETCONTENT, 0, 0);
    if (M().gate.Freed()) {
        ::SendMessageA(objects, LB_ADDSTRING, 0,
                       (LPARAM) "(not counted since the run goes freely)");
    } else {
        for (const std::string& line : M().account.Describe(M().Namer())) {
            ::SendMessageA(objects, LB_ADDSTRING, 0, (LPARAM)line.c_str());
        }
    }

    std::string status;
    // The order of these tests decides what is said: a free run comes before everything, and the
    // invitations to press a button appear only when nothing is playing or moving.
    if (M().gate.Freed()) {
        status = "The run goes freely: the system chooses now, and the run is no longer yours.";
    } else if (m_playing) {
        status = "Playing the schedule back...";
    } else if (!M().gate.Settled() || M().pressing) {
        status = "A thread is on its way.";
    } else if (threads.empty() && PickedChallenge() != nullptr) {
        status = "Challenge: " + PickedChallenge()->goal + " Press " + PickedChallenge()->button +
                 " to begin.";
    } else if (threads.empty()) {
        status = "Press a button of " + m_program + ": its threads stop here before each step.";
    } else {
        status = BlockedWords();
        // No words means that some thread can go on, so the choice is the person's.
        if (status.empty()) {
            status =
                "Your turn: choose who goes next. Any order you choose is one the system "
                "could choose, not the order it would.";
        }
    }
    ::SetDlgItemTextA(m_window, kStatus, status.c_str());

    std::string detail;
    // Asked again, as the selection may have moved to another thread above.
    int slot = Selected();
    if (slot >= 0) {
        ThreadView thread = M().gate.Thread(slot);
        detail = thread.Name() + ": " + std::to_string(thread.taken) + " steps taken";
        if (thread.state == State::kBlocked) detail += "; blocked: " + thread.why;
        if (thread.state == State::kBlocked && thread.next.timed) {
            detail += "; it may be let time out";
        }
    }
    ::SetDlgItemTextA(m_window, kDetail, detail.c_str());
    ShowCode(slot);
    // Stepping a blocked thread makes it try its object once more, and the button says so.
    bool blocked = slot >= 0 && M().gate.Thread(slot).state == State::kBlocked;
    ::SetDlgItemTextA(m_window, kStep, blocked ? "&Step: try again" : "&Step");
}

INT_PTR Scheduler::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kThreadStopped:
            // wParam tells the message's two uses apart: 1 is a press about to be handled, with
            // its caption in lParam; the 0 that Start posts, like other values, asks for a look at
            // what has moved.
            if (wParam == 1) {
                OnPressing(reinterpret_cast<const char*>(lParam));
            } else {
                OnMoved();
            }
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == kThreads && HIWORD(wParam) == LBN_SELCHANGE) {
                // The detail line, the code and the Step button's label depend on the selected
                // thread.
                Refresh();
            } else if (LOWORD(wParam) == kThreads && HIWORD(wParam) == LBN_DBLCLK) {
                OnButton(kStep);
            } else if (LOWORD(wParam) == IDCANCEL) {
                // Esc ends the program from either of its windows, as it does without step mode.
                ::PostMessageA(m_dialog, WM_COMMAND, IDCANCEL, 0);
            } else if (HIWORD(wParam) == BN_CLICKED) {
                OnButton(LOWORD(wParam));
            }
            return TRUE;
        case WM_TIMER:
            if (wParam == kRefreshTimer) {
                ::KillTimer(m_window, kRefreshTimer);
                // Cleared with the timer, so that the next RefreshSoon can set a new one: each
                // timer serves for one redraw.
                m_refreshDue = false;
                Refresh();
            }
            return TRUE;
        case WM_CLOSE:  // closing the scheduler lets the run go freely
            // Recorded here and not through Act, whose words would go to a window that is about to
            // disappear. A run already free is not recorded twice.
            if (!M().gate.Freed()) {
                Choice choice;
                choice.kind = Choice::Kind::kFree;
                Record(choice);
                LogChoice(choice);
                RunFreely();
            }
            ::DestroyWindow(m_window);
            return TRUE;
        case WM_DESTROY:
            // The mode must not keep the handle of a destroyed window. With m_window cleared too,
            // SchedulerProc and MessageFilter leave further messages alone.
            M().scheduler.store(nullptr);
            m_window = nullptr;
            return TRUE;
    }
    return FALSE;
}

}  // namespace

// To be called on the main dialog's thread with g_mode set: the hook below is for the calling
// thread, whose modal loop it serves.
void OpenScheduler(HWND dialog) {
    g_scheduler = new Scheduler(dialog);  // for the life of the process, as the mode is
    HWND window = g_scheduler->Create();
    // Without a window there is no hook, and the mode's scheduler handle is not set.
    if (window == nullptr) return;
    // Stored before Start, so that the mode knows the window by the time the schedule begins to
    // play.
    g_mode->scheduler.store(window);
    g_hook = ::SetWindowsHookExA(WH_MSGFILTER, &MessageFilter, nullptr, ::GetCurrentThreadId());
    g_scheduler->Start();
}

}  // namespace stepmode
