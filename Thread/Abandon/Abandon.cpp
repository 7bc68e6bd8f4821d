// Abandon: two writers that each hold a mutex of their click's own write one after the other
// (RELEASE); a W whose routine returns halfway through its pass still holding the mutex leaves
// it abandoned, and D gets it with the buffer half written (ABANDON); with a critical section
// instead, D waits for ever (SECTION).
#include "../common/demo_app.h"
#include "../common/writer.h"
#include "AbandonDlg.h"
#include "abandon_steps.h"
#include "resource.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CAbandonApp : public CDemoApp<CAbandonDlg, kRegistryKey> {};

CAbandonApp g_app;
RunHandoff<Click*> g_clicks;

// Writer threads.

UINT WriteWReleasing(LPVOID pane) { return RunWriter(pane, 'W', MutexWriter(false)); }
UINT WriteDReleasing(LPVOID pane) { return RunWriter(pane, 'D', MutexWriter(false)); }
UINT WriteWAbandoning(LPVOID pane) { return RunWriter(pane, 'W', MutexWriter(true)); }
UINT WriteDAfterAbandon(LPVOID pane) { return RunWriter(pane, 'D', AbandonedMutexHeir(pane)); }
UINT WriteWInSection(LPVOID pane) { return RunWriter(pane, 'W', SectionOwner()); }
UINT WriteDAfterSection(LPVOID pane) { return RunWriter(pane, 'D', SectionHeir(pane)); }

// The dialog.

BEGIN_MESSAGE_MAP(CAbandonDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CAbandonDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CAbandonDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_RELEASE, &CAbandonDlg::OnClickedRelease)
    ON_BN_CLICKED(IDC_ABANDON, &CAbandonDlg::OnClickedAbandon)
    ON_BN_CLICKED(IDC_SECTION, &CAbandonDlg::OnClickedSection)
END_MESSAGE_MAP()

void CAbandonDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
}

void CAbandonDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2}); }

namespace {
// Starts W and D of one click, each given the click's guard before its thread runs; D under
// SECTION also learns W's thread, to wait until it has ended. A writer whose thread did not start
// is given nothing.
void StartPair(Click* click, AFX_THREADPROC w, AFX_THREADPROC d, CStatic* paneW, CStatic* paneD) {
    StartWriter(w, paneW, [click](unsigned long threadId) {
        click->wThread = ::OpenThread(SYNCHRONIZE, FALSE, threadId);
        g_clicks.Give(threadId, click);
    });
    StartWriter(d, paneD, [click](unsigned long threadId) { g_clicks.Give(threadId, click); });
}
}  // namespace

void CAbandonDlg::OnClickedRelease() {
    StartPair(new Click(false), WriteWReleasing, WriteDReleasing, &m_pane1, &m_pane2);
}

void CAbandonDlg::OnClickedAbandon() {
    StartPair(new Click(false), WriteWAbandoning, WriteDAfterAbandon, &m_pane1, &m_pane2);
}

void CAbandonDlg::OnClickedSection() {
    StartPair(new Click(true), WriteWInSection, WriteDAfterSection, &m_pane1, &m_pane2);
}
