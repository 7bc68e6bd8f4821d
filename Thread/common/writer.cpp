#include "writer.h"

#include "display_gate.h"

writer::TextBuffer g_buffer;

namespace {
// Writers stop at their next letter; a pass after the stop request is at most one letter, one
// display and one pause long, and writers queued on a guard each take it and give it back at
// once. So the roster empties within a few pauses; if it does not (a writer waiting for an event
// that nobody is left to set), the process ends without running anything further, with an exit
// code that says so.
constexpr DWORD kStopBudgetMs = 1000;
constexpr UINT kWritersNotStoppedExitCode = 3;

writer::Roster g_writers;

// Input waits at most about kMaxBusy plus the serving of the steps in flight (some 25 ms at 100
// writers), so a click, whose press and release may need a breath each, is taken within about a
// tenth of a second however many writers run. kBreath is ample for the user-interface thread to
// find its queue empty, read the input and take it; a saturated user-interface thread loses about
// that much in every kMaxBusy, a few per cent of its display steps.
constexpr auto kMaxBusy = std::chrono::milliseconds(40);
constexpr auto kBreath = std::chrono::milliseconds(1);
writer::DisplayGate g_displayGate(kMaxBusy, kBreath);
}  // namespace

writer::Roster& Win32Writers::Writers() { return g_writers; }

void Win32Writers::SetText(void* pane, const char* text) {
    g_displayGate.Pass([&] { static_cast<CStatic*>(pane)->SetWindowText(text); });
}

CWinThread* Win32Writers::StartSuspended(Routine routine, void* pane) {
    return AfxBeginThread(routine, pane, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
}

bool StartWriter(AFX_THREADPROC routine, CStatic* pane) {
    Win32Writers platform;
    return writer::StartWriter(platform, routine, pane);
}

void RequestWritersStop() { g_writers.RequestStop(); }

void StopWriters() {
    RequestWritersStop();
    DWORD start = ::GetTickCount();
    while (g_writers.Live() > 0) {
        DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= kStopBudgetMs) {
            ::TerminateProcess(::GetCurrentProcess(), kWritersNotStoppedExitCode);
        }
        // Writers in their display step wait for this thread: serve their WM_SETTEXT.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
        MSG message;
        ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
