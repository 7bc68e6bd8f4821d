// Broadcast: three writers wait for one event. An auto-reset event lets one of them through per
// SIGNAL, a manual-reset event all three at once; and an event is set or not, so two SIGNALs that
// come before a writer has taken the first count once. The dialog and its writers; the
// application object is in BroadcastApp.cpp, so that tests can link these without it.
#include <deque>

#include "../common/logged_sync.h"
#include "../common/run_handoff.h"
#include "../common/writer.h"
#include "BroadcastDlg.h"
#include "broadcast_steps.h"
#include "resource.h"

// Every click's run, oldest first. Only the user-interface thread adds runs and reads the list; a
// writer reaches its own run through the pointer it is given, and a deque keeps its elements
// where they are as it grows. Runs and their events stay until the process ends.
std::deque<BroadcastRun> g_runs;

// Writer threads.

// Each click's run, for exactly the three writers it starts, by their threads' ids: a writer must
// wait for its own run's event, whichever click's writers begin first.
RunHandoff<BroadcastRun*> g_runOfWriter;

// Each writer takes its run as its routine starts, on its own thread.
BroadcastRun* TakeRun() { return g_runOfWriter.Take(::GetCurrentThreadId()); }

UINT WriteO(LPVOID pane) { return RunWriter(pane, 'O', WaitForRunEvent{TakeRun()}); }
UINT WriteT(LPVOID pane) { return RunWriter(pane, 'T', WaitForRunEvent{TakeRun()}); }
UINT WriteH(LPVOID pane) { return RunWriter(pane, 'H', WaitForRunEvent{TakeRun()}); }

// The dialog.

BEGIN_MESSAGE_MAP(CBroadcastDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CBroadcastDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CBroadcastDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_AUTO, &CBroadcastDlg::OnClickedAuto)
    ON_BN_CLICKED(IDC_MANUAL, &CBroadcastDlg::OnClickedManual)
    ON_BN_CLICKED(IDC_SIGNAL, &CBroadcastDlg::OnClickedSignal)
END_MESSAGE_MAP()

void CBroadcastDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
    DDX_Control(dx, IDC_PANE3, m_pane3);
}

void CBroadcastDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2, &m_pane3}); }

void CBroadcastDlg::OnClickedAuto() { StartRun(FALSE); }
void CBroadcastDlg::OnClickedManual() { StartRun(TRUE); }

// A fresh event, not set, and three writers that wait for it. A writer counts as waiting from
// the moment its thread exists, before it runs; one whose thread did not start never counts.
void CBroadcastDlg::StartRun(BOOL manualReset) {
    BroadcastRun& run = g_runs.emplace_back(
        ::CreateEventA(nullptr, manualReset, FALSE, nullptr),
        manualReset ? "this press's manual-reset event" : "this press's auto-reset event");
    stepmode::KnowEvent(run.event, manualReset,
                        manualReset ? "the manual-reset event" : "the auto-reset event");
    auto giveRun = [&run](unsigned long threadId) {
        run.waiting.fetch_add(1);
        g_runOfWriter.Give(threadId, &run);
    };
    StartWriter(WriteO, &m_pane1, giveRun);
    StartWriter(WriteT, &m_pane2, giveRun);
    StartWriter(WriteH, &m_pane3, giveRun);
}

// Sets the event of the oldest run that still has a writer waiting; with none waiting, nothing.
// A set event that no writer has taken yet stays set: a second SIGNAL then changes nothing.
void CBroadcastDlg::OnClickedSignal() {
    for (BroadcastRun& run : g_runs) {
        if (run.waiting.load() > 0) {
            SetEventLogged(run.event, run.what);
            return;
        }
    }
}
