// Mutex: two writers that each hold one mutex for their whole pass fill the buffer one after the
// other; without the mutex their letters interleave.
#include "../afx/sync.h"
#include "../common/demo_app.h"
#include "../common/logged_sync.h"
#include "../common/writer.h"
#include "MutexDlg.h"
#include "resource.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CMutexApp : public CDemoApp<CMutexDlg, kRegistryKey> {};

// Constructed in this order and destroyed in reverse at exit, when no writer is left.
CMutexApp g_app;
CMutex g_mutex(FALSE, nullptr, nullptr);

// Writer threads.

struct MutexGuard {
    void Before() { LockLogged(g_mutex, "the mutex"); }
    void After() { UnlockLogged(g_mutex, "the mutex"); }
};

UINT WriteWLocked(LPVOID pane) { return RunWriter(pane, 'W', MutexGuard{}); }
UINT WriteDLocked(LPVOID pane) { return RunWriter(pane, 'D', MutexGuard{}); }
UINT WriteW(LPVOID pane) { return RunWriter(pane, 'W'); }
UINT WriteD(LPVOID pane) { return RunWriter(pane, 'D'); }

// The dialog.

BEGIN_MESSAGE_MAP(CMutexDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CMutexDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CMutexDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_UNLOCK, &CMutexDlg::OnClickedUnlock)
    ON_BN_CLICKED(IDC_LOCK, &CMutexDlg::OnClickedLock)
END_MESSAGE_MAP()

void CMutexDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
}

void CMutexDlg::OnClickedRefresh() { ClearPanes({&m_pane2, &m_pane1}); }

void CMutexDlg::OnClickedLock() {
    StartWriter(WriteWLocked, &m_pane1);
    StartWriter(WriteDLocked, &m_pane2);
}

void CMutexDlg::OnClickedUnlock() {
    StartWriter(WriteW, &m_pane1);
    StartWriter(WriteD, &m_pane2);
}
