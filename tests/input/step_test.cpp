// The scheduler window from the keyboard, as a person uses it: a click on LOCK in the dialog, a
// click on the scheduler's list of threads, then Tab to its Step button, and Space, Space and
// Enter, each a step of the selected thread, W: its start, the mutex, its first letter, which its
// pane then shows. Each key is given only once the step before it has stopped, as a person
// watching the list would; a key given while a thread is on its way is no step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_watch.h"
#include "program_facts.h"
#include "stepped_demo.h"

namespace {

const programs::Program& kMutex = programs::Named("Mutex");
// How long a key may take to be handled, generously.
constexpr double kWithinMs = 10000;

bool PressKey(WORD key) {
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = key;
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return ::SendInput(2, press, sizeof(INPUT)) == 2;
}

// A click at a point of the screen, on whatever window is there.
bool ClickAt(POINT point) {
    if (!::SetCursorPos(point.x, point.y)) return false;
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, press, sizeof(INPUT)) == 2;
}

// The control that has the keyboard focus in the window's thread.
HWND Focus(const DemoWindow& window) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window.Dialog(), nullptr), &gui);
    return gui.hwndFocus;
}

// Waits until the control has the focus; false, with a failure, when it does not come.
bool FocusComesTo(const DemoWindow& window, HWND control) {
    for (double start = NowMs(); Focus(window) != control; ::Sleep(1)) {
        if (NowMs() - start > kWithinMs) {
            ADD_FAILURE() << "the focus did not come to the control";
            return false;
        }
    }
    return true;
}

// Presses Tab, as a person does, until the control has the focus: each time once the focus has
// moved on from where it was. False when it did not get there.
bool TabTo(const DemoWindow& window, HWND control) {
    for (int tabs = 0; tabs < 20 && Focus(window) != control; ++tabs) {
        HWND before = Focus(window);
        if (!PressKey(VK_TAB)) return false;
        for (double start = NowMs(); Focus(window) == before; ::Sleep(1)) {
            if (NowMs() - start > kWithinMs) {
                ADD_FAILURE() << "Tab moved the focus nowhere";
                return false;
            }
        }
    }
    if (Focus(window) == control) return true;
    ADD_FAILURE() << "Tab never reached the control";
    return false;
}

TEST(SchedulerAsPerson, StepsTheSelectedThreadWithTabSpaceAndEnter) {
    stepped::SteppedDemo demo("Mutex", "");
    ASSERT_TRUE(demo.Ok());
    ASSERT_TRUE(demo.WaitUntilPlayed());  // nothing to play: the run is the learner's
    const std::string w = "W #1 LOCK (top pane): ready, next: ";
    auto listShows = [&](const std::string& line) {
        return demo.WaitUntil([](const Snapshot&) {},
                              [&](const Snapshot&) {
                                  std::vector<std::string> threads = demo.Threads();
                                  return !threads.empty() && threads[0] == line;
                              },
                              kWithinMs);
    };

    ASSERT_TRUE(demo.process.ClickAsPerson(kMutex.Control("LOCK"))) << demo.process.Error();
    ASSERT_TRUE(listShows(w + "empty its pane"));

    // The list's first line: W's.
    ::SetForegroundWindow(demo.scheduler.Dialog());
    RECT list{};
    ::GetWindowRect(demo.scheduler.Control(stepped::kThreads), &list);
    ASSERT_TRUE(ClickAt(POINT{list.left + 20, list.top + 5}));
    // Each key once the one before has been taken: a Tab given while the click is still queued
    // would move the focus on from where the click puts it.
    ASSERT_TRUE(FocusComesTo(demo.scheduler, demo.scheduler.Control(stepped::kThreads)));
    HWND step = demo.scheduler.Control(IDOK);
    ASSERT_TRUE(TabTo(demo.scheduler, step));
    ASSERT_TRUE(PressKey(VK_SPACE));
    ASSERT_TRUE(listShows(w + "take the mutex"));
    EXPECT_EQ(demo.Panes(), (Snapshot{"", ""}));

    ASSERT_TRUE(PressKey(VK_SPACE));
    ASSERT_TRUE(listShows(w + "store W in cell 0"));
    EXPECT_EQ(demo.Panes(), (Snapshot{"", ""}));

    ASSERT_TRUE(PressKey(VK_RETURN));
    ASSERT_TRUE(listShows(w + "store W in cell 1"));
    EXPECT_EQ(demo.Panes(), (Snapshot{"W", ""}));
    EXPECT_EQ(demo.Threads().at(1), "D #1 LOCK (bottom pane): ready, next: empty its pane");
}

}  // namespace
