// A program's real dialog, with its real click handlers and writers, run in this process: modally
// on a user-interface thread of its own, while the test's thread presses its buttons and reads its
// panes through the window system, as the end-to-end tests do with a program of its own.
//
// The dialog is closed (CLOSE) when the object goes. A stop request lasts for the rest of the
// process, so each test needs a process of its own, as CTest gives it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../../Thread/afx/app.h"
#include "../../Thread/common/writer.h"
#include "demo_window.h"
#include "pane_sampler.h"

// The test's application object, whose resources are the program's.
extern CWinApp g_app;

// Generous: the passes take seconds.
constexpr double kWritersEndWithinMs = 30000;

template <class Dialog>
class RealDialog {
public:
    RealDialog(const char* caption, int closeId, std::vector<int> paneIds)
        : panes(std::move(paneIds)), m_closeId(closeId) {
        g_app.m_hInstance = ::GetModuleHandleA(nullptr);
        m_ui = std::thread([this] {
            m_uiThreadId = ::GetCurrentThreadId();
            Dialog dialog(nullptr);
            m_result = dialog.DoModal();
        });
        window = FindDialog(caption);
        if (window.Dialog() == nullptr) ADD_FAILURE() << "the dialog did not open";
    }
    // Closes the dialog, which waits for every writer (a writer beyond stopping ends the process
    // with exit code 3).
    ~RealDialog() {
        if (window.Dialog() != nullptr) {
            EXPECT_TRUE(window.Click(m_closeId)) << window.Error();
        }
        m_ui.join();
        EXPECT_EQ(m_result, IDCANCEL);
        EXPECT_EQ(Win32Writers().Writers().Live(), 0)
            << "writers were left when the dialog had gone";
    }

    void Click(int buttonId) { EXPECT_TRUE(window.Click(buttonId)) << window.Error(); }

    // Records the panes, appending every change to timeline, until no writer of this process is
    // left but `held` (writers whose threads the test holds back); false when more still run after
    // kWritersEndWithinMs. Each writer's last text is in its pane before it leaves, and the last
    // reading comes after that.
    bool WatchUntilWritersEnded(int held = 0) {
        Snapshot last;
        bool ended = SamplePanes(
            window, panes,
            [&](const Snapshot& now, double) {
                AppendIfChanged(timeline, now);
                return Win32Writers().Writers().Live() <= held;
            },
            kWritersEndWithinMs, &last);
        AppendIfChanged(timeline, ReadPanes(window, panes));
        if (!ended) ADD_FAILURE() << "writers still ran; the panes show:" << Describe(last);
        return ended;
    }

    // After WatchUntilWritersEnded, when the writers' threads were created one per pane, top
    // first, and those numbered (from 1) in failing could not start: each pane of a writer that
    // started ends with a whole pass, and each of the others never showed a thing.
    void ExpectOnlyStartedPanesWrote(const std::set<int>& failing) const {
        for (int pane = 0; pane < int(panes.size()); ++pane) {
            if (failing.count(pane + 1) == 0) {
                EXPECT_EQ(timeline.back()[pane].size(), size_t(writer::kCells)) << "pane " << pane;
                continue;
            }
            for (const Snapshot& s : timeline) {
                ASSERT_EQ(s[pane], "") << "the pane of a writer that did not start changed";
            }
        }
    }

    DemoWindow window;
    const std::vector<int> panes;  // top first
    Timeline timeline;

private:
    struct Search {
        const std::string& caption;
        HWND found = nullptr;
    };
    static BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
        auto* search = reinterpret_cast<Search*>(lParam);
        if (!::IsWindowVisible(window) || DemoWindow(window).Caption() != search->caption) {
            return TRUE;
        }
        search->found = window;
        return FALSE;
    }
    // This process's dialog, as other tests may show the same one at the same time.
    DemoWindow FindDialog(const std::string& caption) {
        Search search{caption};
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 10000; ::Sleep(10)) {
            if (m_uiThreadId == 0) continue;
            ::EnumThreadWindows(m_uiThreadId, &MatchDialog, reinterpret_cast<LPARAM>(&search));
            if (search.found != nullptr) return DemoWindow(search.found);
        }
        return DemoWindow();
    }

    const int m_closeId;
    std::atomic<DWORD> m_uiThreadId{0};
    std::thread m_ui;
    INT_PTR m_result = -1;
};
