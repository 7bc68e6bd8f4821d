#include "input_latency.h"

#include <algorithm>
#include <string>

#include "process_threads.h"
#include "run.h"

namespace {

constexpr int kStartsPerCell = 3;  // for each figure, in each cell
constexpr int kRefreshesPerStart = 3;
constexpr DWORD kIntoPassMs = 300;        // the first measured press, after the first letter
constexpr double kPassUnderWayMs = 1000;  // later presses only this early (a pass is ≥ 2.56 s)
constexpr double kAnswerTimeoutMs = 30000;
// Once the program has handled a REFRESH click, the empty pane is looked for this much longer.
constexpr double kRefreshGraceMs = 200;

struct Samples {
    std::vector<double> ms;
    int taken = 0;        // presses given
    int timedOut = 0;     // presses with no effect within kAnswerTimeoutMs
    int notSeen = 0;      // REFRESH clicks handled with no empty pane seen
    int failedExits = 0;  // exits with a code other than 0
    bool lookedForEmpty = false;
};

// Starts n writers in the run and waits until kIntoPassMs after their first letter; false when
// that failed.
bool StartedWithWriters(const Run& run, int writers, double* firstLetterMs) {
    if (!StartWriters(run, writers)) return false;
    *firstLetterMs = NowMs();
    ::Sleep(kIntoPassMs);
    return run.Ok();
}

// CLOSE clicked or Esc pressed as a person, to the process's end.
void PersonCloses(int p, int writers, bool escape, Samples& samples) {
    Run run(p);
    double firstLetter;
    if (!StartedWithWriters(run, writers, &firstLetter)) return;
    const DemoProcess& demo = run.Demo();
    ++samples.taken;
    double start = NowMs();
    if (!(escape ? demo.PressEscapeAsPerson() : demo.ClickAsPerson(run.Of().close))) {
        Fail(run.Of().name + std::string(": ") + demo.Error());
        return;
    }
    DWORD exitCode = 0;
    if (!demo.WaitForExit(static_cast<DWORD>(kAnswerTimeoutMs), &exitCode)) {
        ++samples.timedOut;
        return;
    }
    samples.ms.push_back(NowMs() - start);
    samples.failedExits += exitCode != 0;
}

// The start button clicked as a person, until the process has as many threads it did not have
// before as the click starts; each thread's creation time (GetThreadTimes) says when it came, as
// a listing of the threads takes a while (about 20 ms at 100 writers). An ended thread's id is
// dropped from the old ones, in case the system gives it to a new thread.
void PersonStarts(int p, int writers, Samples& samples) {
    Run run(p);
    double firstLetter;
    if (!StartedWithWriters(run, writers, &firstLetter)) return;
    const Program& program = run.Of();
    std::vector<DWORD> old = ProcessThreads(run.ProcessId()).value_or(std::vector<DWORD>{});
    ++samples.taken;
    FILETIME clicked;
    ::GetSystemTimePreciseAsFileTime(&clicked);
    double start = NowMs();
    if (!run.Demo().ClickAsPerson(program.unguardedButton)) {
        Fail(program.name + std::string(": ") + run.Demo().Error());
        return;
    }
    std::vector<DWORD> added;
    for (; static_cast<int>(added.size()) < program.threadsPerClick; ::Sleep(1)) {
        if (NowMs() - start > kAnswerTimeoutMs) {
            ++samples.timedOut;
            run.TimedClose();
            return;
        }
        std::vector<DWORD> now = ProcessThreads(run.ProcessId()).value_or(old);
        added.clear();
        for (DWORD id : now) {
            if (std::count(old.begin(), old.end(), id) == 0) added.push_back(id);
        }
        std::erase_if(old, [&](DWORD id) { return std::count(now.begin(), now.end(), id) == 0; });
    }
    double latest = 0;
    for (DWORD id : added) {
        HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id);
        FILETIME created, exited, kernel, user;
        if (thread == nullptr || !::GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
            latest = NAN;
        } else {
            latest = std::max(latest, Ms(created) - Ms(clicked));
        }
        if (thread != nullptr) ::CloseHandle(thread);
    }
    if (std::isnan(latest)) {
        Fail(program.name + std::string(": a started writer's creation time could not be read"));
    } else {
        samples.ms.push_back(latest);
    }
    run.TimedClose();
}

// Whether the program has handled a click on the button: the press gave it the focus and its
// release ended the capture, which the button does after its handler has run.
bool ClickHandled(const Run& run, HWND button) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    return ::GetGUIThreadInfo(run.UiThread(), &gui) && gui.hwndFocus == button &&
           gui.hwndCapture == nullptr;
}

// The panes' windows are looked up once: finding a control of another process's dialog takes
// several requests to the wineserver, a read of its text one, so each pane is read every few
// hundredths of a millisecond.
bool AnyEmpty(const std::vector<HWND>& panes) {
    for (HWND pane : panes) {
        char text[2];
        if (::GetWindowTextA(pane, text, sizeof text) == 0) return true;
    }
    return false;
}

// Waits until no pane is seen empty for 50 ms: every writer past its start, which empties its
// pane, and the panes refilled after a REFRESH. False after 5 s.
bool Steady(const std::vector<HWND>& panes) {
    for (double start = NowMs(), since = start; NowMs() - start < 5000;) {
        if (AnyEmpty(panes)) since = NowMs();
        if (NowMs() - since >= 50) return true;
    }
    return false;
}

// REFRESH clicked as a person, until a pane it clears is seen empty. The panes that show letters
// are read back to back, with no pause: with many writers a cleared pane may be refilled within
// a fraction of a millisecond. The focus goes to the start button first (a sent message, like
// the set-up clicks), so that the REFRESH button's taking it tells when its click was handled;
// a click handled without an empty pane seen within kRefreshGraceMs counts as not seen.
void PersonRefreshes(int p, int writers, Samples& samples) {
    Run run(p);
    double firstLetter;
    if (!StartedWithWriters(run, writers, &firstLetter)) return;
    const Program& program = run.Of();
    const DemoProcess& demo = run.Demo();
    std::vector<HWND> panes;
    for (int id : program.panes) {
        if (!demo.Text(id).empty()) panes.push_back(demo.Control(id));
    }
    HWND refresh = demo.Control(program.refresh);
    for (int i = 0; i < kRefreshesPerStart; ++i) {
        if (i > 0 && NowMs() - firstLetter > kPassUnderWayMs) break;
        DWORD_PTR result = 0;
        ::SendMessageTimeoutA(demo.Dialog(), WM_NEXTDLGCTL,
                              reinterpret_cast<WPARAM>(demo.Control(program.unguardedButton)), TRUE,
                              SMTO_NORMAL, 30000, &result);
        if (!Steady(panes)) {
            Fail(program.name + std::string(": a pane kept emptying before REFRESH was clicked"));
            return;
        }
        if (ClickHandled(run, refresh)) {
            Fail(program.name + std::string(": the focus did not leave REFRESH"));
            return;
        }
        ++samples.taken;
        double start = NowMs(), handled = NAN, checked = 0;
        if (!demo.ClickAsPerson(program.refresh)) {
            Fail(program.name + std::string(": ") + demo.Error());
            return;
        }
        for (;;) {
            if (AnyEmpty(panes)) {
                samples.ms.push_back(NowMs() - start);
                break;
            }
            double now = NowMs();
            if (now - checked < 1) continue;
            checked = now;
            if (!ClickHandled(run, refresh)) {
                handled = NAN;
            } else if (std::isnan(handled)) {
                handled = now;
            } else if (now - handled > kRefreshGraceMs) {
                ++samples.notSeen;
                break;
            }
            if (now - start > kAnswerTimeoutMs) {
                ++samples.timedOut;
                break;
            }
        }
    }
    run.TimedClose();
}

std::string Cell(const Samples& samples) {
    std::string cell = MedianWorst("%.0f", samples.ms), of = " of " + std::to_string(samples.taken);
    if (samples.lookedForEmpty) cell += " (" + std::to_string(samples.notSeen) + of + " not seen)";
    if (samples.timedOut) {
        cell += " (" + std::to_string(samples.timedOut) + of + " without effect in " +
                Format("%.0f", kAnswerTimeoutMs / 1000) + " s)";
    }
    return cell + FailedExitsNote(samples.failedExits);
}

}  // namespace

InputLatencyRows MeasureInputLatency(int writers) {
    std::string n = std::to_string(writers), of = std::to_string(kStartsPerCell);
    bool bar = writers == 100;
    InputLatencyRows rows{
        {"Person's click on CLOSE to exit, N = " + n + ": median / worst of " + of + ", ms",
         bar ? "< 1000 ms, exit code 0" : ""},
        {"Person's Esc to exit, N = " + n + ": median / worst of " + of + ", ms",
         bar ? "< 1000 ms, exit code 0" : ""},
        {"Person's click on REFRESH to a pane seen empty, N = " + n + ": median / worst of up to " +
             std::to_string(kStartsPerCell * kRefreshesPerStart) +
             ", ms (clicks when no empty pane was seen)",
         writers == 40 ? "< 100 ms"
         : bar         ? "< 1000 ms"
                       : ""},
        {"Person's click on the start button to its writers' threads, N = " + n +
             ": median / worst of " + of + ", ms",
         bar ? "< 1000 ms" : ""}};
    for (int p = 0; p < kPrograms; ++p) {
        Progress("N = " + n + ", input latency", p);
        Samples close, escape, refresh, start;
        refresh.lookedForEmpty = true;
        for (int i = 0; i < kStartsPerCell; ++i) {
            PersonCloses(p, writers, false, close);
            PersonCloses(p, writers, true, escape);
            PersonRefreshes(p, writers, refresh);
            PersonStarts(p, writers, start);
        }
        rows.close.cells.push_back(Cell(close));
        rows.escape.cells.push_back(Cell(escape));
        rows.refresh.cells.push_back(Cell(refresh));
        rows.start.cells.push_back(Cell(start));
    }
    return rows;
}
