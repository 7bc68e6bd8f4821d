// Vestrel: two writers that each hold one critical section for their whole pass fill the buffer
// one after the other; without it their letters interleave. The buffer starts full of 'I', so
// every pane shows 256 letters from the first one on.
#include "../afx/sync.h"
#include "../common/demo_app.h"
#include "../common/logged_sync.h"
#include "../common/writer.h"
#include "VestrelDlg.h"
#include "resource.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CVestrelApp : public CDemoApp<CVestrelDlg, kRegistryKey> {};

// Constructed in this order and destroyed in reverse at exit, when no writer is left.
CVestrelApp g_app;
CCriticalSection g_critSec;

// Writer threads.

struct CritSecGuard {
    void Before() { LockLogged(g_critSec, "the critical section"); }
    void After() { UnlockLogged(g_critSec, "the critical section"); }
};

UINT WriteWLocked(LPVOID pane) { return RunWriter(pane, 'W', CritSecGuard{}); }
UINT WriteDLocked(LPVOID pane) { return RunWriter(pane, 'D', CritSecGuard{}); }
UINT WriteW(LPVOID pane) { return RunWriter(pane, 'W'); }
UINT WriteD(LPVOID pane) { return RunWriter(pane, 'D'); }

// Sets all 256 cells to 'I' before any writer runs.
void FillBuffer() { g_buffer.Fill('I'); }

// The dialog.

BEGIN_MESSAGE_MAP(CVestrelDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CVestrelDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CVestrelDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_LOCK, &CVestrelDlg::OnClickedLock)
    ON_BN_CLICKED(IDC_UNLOCK, &CVestrelDlg::OnClickedUnlock)
END_MESSAGE_MAP()

void CVestrelDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE2, m_pane2);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_UNLOCK, m_unlockButton);
    DDX_Control(dx, IDC_LOCK, m_lockButton);
}

BOOL CVestrelDlg::OnInitDialog() {
    CDemoDlg::OnInitDialog();
    FillBuffer();
    return TRUE;
}

void CVestrelDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2}); }

void CVestrelDlg::OnClickedLock() {
    StartWriter(WriteWLocked, &m_pane1);
    StartWriter(WriteDLocked, &m_pane2);
}

void CVestrelDlg::OnClickedUnlock() {
    StartWriter(WriteW, &m_pane1);
    StartWriter(WriteD, &m_pane2);
}
