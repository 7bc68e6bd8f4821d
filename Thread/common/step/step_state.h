// What step mode keeps for the life of the process, shared by the threads' side (step_mode.cpp)
// and the scheduler window. Made once, by FromCommandLine, and never freed: writer threads may
// use it until the process ends.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "schedule.h"
#include "step_account.h"
#include "step_gate.h"
#include "step_mode.h"

namespace stepmode {

// Posted to the scheduler window when a thread stops at its gate or ends.
constexpr UINT kThreadStopped = WM_APP + 41;

struct Mode {
    Mode();

    stepping::Gate gate;
    stepping::Account account;
    std::atomic<HWND> scheduler{nullptr};

    // The command line's.
    std::string scheduleFile;  // empty: none to play
    bool quick = false;        // a run played again for undo: letters' pauses skipped
    std::string place;         // the windows' places, from the run that undo replaced
    std::string challenge;     // the id of the challenge the learner picked, if any

    // User-interface thread.
    int presses = 0;                   // counted over all presses
    std::string pressCaption;          // of the press being handled, or the latest
    bool pressing = false;             // a press's handler runs
    std::vector<HWND> panes;           // every pane a thread was enlisted for
    std::map<HWND, char> paneLetters;  // NamePane's

    // A writer's slot by its thread id.
    std::mutex threadsMutex;
    std::map<DWORD, int> slotOfThread;

    std::string NameOf(int slot) const { return gate.Thread(slot).Name(); }
    stepping::Account::Namer Namer() const {
        return [this](int slot) { return NameOf(slot); };
    }
};

// The calling thread's slot; -1 when it is not scheduled (the user-interface thread).
int SlotOfCallingThread();

}  // namespace stepmode
