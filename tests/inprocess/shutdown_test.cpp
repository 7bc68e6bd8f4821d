// The shell's shutdown, in process: a dialog on the shell with writers of the real binding, two
// writing freely and three queued on one guard, is ended by CLOSE or by Esc while they write.
// When DoModal returns, the dialog's windows and panes are gone: no writer may be left by then,
// and every writer's AFTER step (which gives the guard back) must have run.
//
// A stop request lasts for the rest of the process, so each case needs a process of its own, as
// CTest gives it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../../Thread/afx/app.h"
#include "../../Thread/afx/sync.h"
#include "../../Thread/common/demo_dlg.h"
#include "../../Thread/common/writer.h"
#include "demo_window.h"
#include "shutdown_dialog_ids.h"

namespace {

constexpr int kFreeWriters = 2, kGuardedWriters = 3, kWriters = kFreeWriters + kGuardedWriters;
// Each AFTER step lasts a while after giving the guard back, so that a dialog that does not wait
// for its writers is gone while they are still in it.
constexpr DWORD kAfterStepMs = 50;

CWinApp g_app;
CSyncObject* g_guard = nullptr;
std::atomic<int> g_queued{0};     // guarded writers that have come to the guard
std::atomic<int> g_afterDone{0};  // writers whose AFTER step has ended

struct CountedSteps {
    CSyncObject* guard;
    void Before() {
        if (guard == nullptr) return;
        ++g_queued;
        guard->Lock();
    }
    void After() {
        if (guard != nullptr) guard->Unlock();
        ::Sleep(kAfterStepMs);
        ++g_afterDone;
    }
};

UINT WriteFree(LPVOID pane) { return RunWriter(pane, 'F', CountedSteps{nullptr}); }
UINT WriteGuarded(LPVOID pane) { return RunWriter(pane, 'G', CountedSteps{g_guard}); }

class CShutdownDlg : public CDemoDlg {
public:
    CShutdownDlg() : CDemoDlg(nullptr) {}

    std::atomic<HWND> window{nullptr};  // for the thread that drives the dialog

protected:
    BOOL OnInitDialog() override {
        CDemoDlg::OnInitDialog();
        window = m_hWnd;
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override {
        CDemoDlg::DoDataExchange(dx);
        for (int i = 0; i < kWriters; ++i) DDX_Control(dx, IDC_PANE_FIRST + i, m_panes[i]);
    }
    void OnClickedStart() {
        for (int i = 0; i < kWriters; ++i) {
            StartWriter(i < kFreeWriters ? WriteFree : WriteGuarded, &m_panes[i]);
        }
    }

    CStatic m_panes[kWriters];

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShutdownDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_START, &CShutdownDlg::OnClickedStart)
    ON_BN_CLICKED(IDC_CLOSE, &CShutdownDlg::OnClickedClose)
END_MESSAGE_MAP()

enum class Closing { kCloseButton, kEscape };
enum class Guard { kMutex, kCriticalSection };

struct ShutdownCase {
    const char* label;
    Closing closing;
    Guard guard;
};

void PrintTo(const ShutdownCase& c, std::ostream* out) { *out << c.label; }

const ShutdownCase kShutdownCases[] = {
    {"CloseWithWritersQueuedOnAMutex", Closing::kCloseButton, Guard::kMutex},
    {"EscapeWithWritersQueuedOnACriticalSection", Closing::kEscape, Guard::kCriticalSection},
};

bool WaitFor(auto condition, DWORD timeoutMs) {
    for (DWORD start = ::GetTickCount(); !condition(); ::Sleep(1)) {
        if (::GetTickCount() - start > timeoutMs) return false;
    }
    return true;
}

class Shutdown : public testing::TestWithParam<ShutdownCase> {};

TEST_P(Shutdown, LeavesNoWriterOnceTheDialogHasGone) {
    const ShutdownCase& c = GetParam();
    Win32Writers platform;
    ASSERT_FALSE(platform.Writers().StopRequested())
        << "a dialog has been closed in this process already: run each case on its own";
    g_app.m_hInstance = ::GetModuleHandleA(nullptr);
    CMutex mutex;
    CCriticalSection criticalSection;
    g_guard = c.guard == Guard::kMutex ? static_cast<CSyncObject*>(&mutex) : &criticalSection;

    CShutdownDlg dialog;
    int lettersAtClose = -1;
    std::string driverError;
    std::thread driver([&] {
        if (!WaitFor([&] { return dialog.window.load() != nullptr; }, 10000)) {
            driverError = "the dialog did not open";
            return;
        }
        DemoWindow window(dialog.window);
        if (!window.Click(IDC_START)) driverError = window.Error();
        // Two writers write, one holds the guard and two are queued on it.
        auto writing = [] {
            writer::Text text;
            return g_queued == kGuardedWriters && g_buffer.CopyText(text) >= 20;
        };
        if (!WaitFor(writing, 10000)) driverError = "the writers did not get going";
        writer::Text text;
        lettersAtClose = g_buffer.CopyText(text);
        if (c.closing == Closing::kEscape) {
            window.PressEscape();
        } else if (!window.Click(IDC_CLOSE)) {
            driverError = window.Error();
        }
    });
    INT_PTR result = dialog.DoModal();
    int liveAtEnd = platform.Writers().Live();
    int afterStepsAtEnd = g_afterDone;
    driver.join();
    // Should writers be left, let them end before their guard and panes go.
    WaitFor([&] { return platform.Writers().Live() == 0; }, 5000);

    ASSERT_EQ(driverError, "");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_LT(lettersAtClose, writer::kCells)
        << "the writers had ended before the dialog was closed";
    EXPECT_EQ(liveAtEnd, 0) << "writers were left when the dialog had gone";
    EXPECT_EQ(afterStepsAtEnd, kWriters) << "AFTER steps that had not run when the dialog had gone";
}

INSTANTIATE_TEST_SUITE_P(Dialog, Shutdown, testing::ValuesIn(kShutdownCases),
                         [](const testing::TestParamInfo<ShutdownCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
