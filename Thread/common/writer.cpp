#include "writer.h"

#include <chrono>
#include <cstring>

#include "display_gate.h"
#include "stoppable_wait.h"

writer::TextBuffer g_buffer;

namespace {
// Writers stop at their next letter; a pass after the stop request is at most one letter, one
// display and one pause long, and writers queued on a guard each take it and give it back at
// once. So the roster empties within a few pauses. Should it ever not (a writer waiting for
// something that nobody is left to give it), the process ends without running anything further,
// with an exit code that says so.
constexpr DWORD kStopBudgetMs = 1000;
constexpr UINT kWritersNotStoppedExitCode = 3;

writer::Roster g_writers;
void (*g_wakeAtStop)() = nullptr;

// Input waits at most about kMaxBusy plus the serving of the steps in flight, and a click's press
// and release may need a breath each. ./bench measures what a person gets: a click on CLOSE,
// REFRESH or a start button, and Esc, at 40 and 100 writers (BENCHMARKS.md has the runs); the
// more writers, the longer serving the steps in flight takes, and with it a click. The gate
// holds only once the writers' display steps come faster than the user-interface thread serves
// them, which depends on the machine (about 40 writers in ./bench's runs). kBreath is
// ample for the user-interface thread to find its queue empty, read the input and take it. Under
// Wine, Sleep(1) lasts about 1 ms, and a saturated user-interface thread loses about that much in
// every kMaxBusy, a few per cent of its display steps; on Windows, with its default timer tick of
// 15.6 ms, the breath lasts a tick, which by the same reckoning costs about a quarter of them.
constexpr auto kMaxBusy = std::chrono::milliseconds(40);
constexpr auto kBreath = std::chrono::milliseconds(1);

// The performance counter, which every Windows has. Sleep pauses in whole milliseconds at least:
// about that under Wine, up to a timer tick (15.6 ms by default) on Windows.
struct PerformanceClock {
    using duration = std::chrono::microseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<PerformanceClock>;
    static constexpr bool is_steady = true;

    static time_point now() {
        static const LONGLONG frequency = [] {
            LARGE_INTEGER f;
            ::QueryPerformanceFrequency(&f);
            return f.QuadPart;
        }();
        LARGE_INTEGER count;
        ::QueryPerformanceCounter(&count);
        LONGLONG seconds = count.QuadPart / frequency;
        LONGLONG rest = count.QuadPart % frequency;
        return time_point(duration(seconds * 1000000 + rest * 1000000 / frequency));
    }
    static void Pause(duration length) { ::Sleep(DWORD((length.count() + 999) / 1000)); }
};

writer::DisplayGate<PerformanceClock> g_displayGate(kMaxBusy, kBreath);
}  // namespace

writer::Roster& Win32Writers::Writers() { return g_writers; }

void Win32Writers::SetText(void* pane, const char* text) { Display(pane, text, nullptr); }

void Win32Writers::ShowMessage(void* pane, const char* text) { Display(pane, text, text); }

void Win32Writers::Display(void* pane, const char* text, const char* loggedText) {
    auto* window = static_cast<CStatic*>(pane);
    if (eventlog::g_log == nullptr) {
        g_displayGate.Pass([&] { window->SetWindowText(text); });
        return;
    }
    eventlog::Log(eventlog::Kind::kDisplayBegin, 0, std::strlen(text), loggedText);
    uint64_t arrived = eventlog::Ticks();
    uint64_t passed = arrived;
    g_displayGate.Pass([&] {
        passed = eventlog::Ticks();
        window->SetWindowText(text);
    });
    eventlog::Log(eventlog::Kind::kDisplayEnd, 0, eventlog::Microseconds(passed - arrived));
}

bool StartWriter(AFX_THREADPROC routine, CStatic* pane) {
    Win32Writers platform;
    return writer::StartWriter(platform, routine, pane);
}

unsigned long DisplayGateBreaths() { return g_displayGate.Breaths(); }

// The roster first: a writer that a stoppable wait lets go finds the request.
void RequestWritersStop() {
    g_writers.RequestStop();
    StopStoppableWaits();
    if (stepmode::On()) stepmode::RunFreely();
    if (g_wakeAtStop != nullptr) g_wakeAtStop();
}

void AtStopRequest(void (*wake)()) { g_wakeAtStop = wake; }

int LiveWriters() { return g_writers.Live(); }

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
