// ReadWrite: two readers that read the buffer cell by cell beside a writer that fills it. Under a
// slim reader/writer lock the readers read together and the writer waits for both (shared), or
// everyone takes turns (exclusive); without the lock the writer overtakes the readers, who show
// the dots it has not reached yet and then its letters: a torn read.
#include "../common/demo_app.h"
#include "../common/reader.h"
#include "../common/writer.h"
#include "ReadWriteDlg.h"
#include "resource.h"
#include "srw_steps.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CReadWriteApp : public CDemoApp<CReadWriteDlg, kRegistryKey> {};

CReadWriteApp g_app;
SRWLOCK g_lock = SRWLOCK_INIT;  // needs no freeing

// What the buffer holds before the writer reaches a cell.
constexpr char kUnwritten = '.';

// Reader and writer threads. R and S run the same routine, each with its own pane.

UINT ReadShared(LPVOID pane) { return RunReader(pane, SharedHold{&g_lock}); }
UINT ReadExclusive(LPVOID pane) { return RunReader(pane, ExclusiveHold{&g_lock}); }
UINT ReadUnlocked(LPVOID pane) { return RunReader(pane); }
UINT WriteX(LPVOID pane) {
    StartLater();
    return RunWriter(pane, 'X', ExclusiveHold{&g_lock});
}

// The dialog.

BEGIN_MESSAGE_MAP(CReadWriteDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CReadWriteDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CReadWriteDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_SHARED, &CReadWriteDlg::OnClickedShared)
    ON_BN_CLICKED(IDC_EXCLUSIVE, &CReadWriteDlg::OnClickedExclusive)
    ON_BN_CLICKED(IDC_NONE, &CReadWriteDlg::OnClickedNone)
END_MESSAGE_MAP()

void CReadWriteDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
    DDX_Control(dx, IDC_PANE3, m_pane3);
}

BOOL CReadWriteDlg::OnInitDialog() {
    CDemoDlg::OnInitDialog();
    g_buffer.Fill(kUnwritten);
    stepmode::NamePane(m_pane1.m_hWnd, 'R');
    stepmode::NamePane(m_pane2.m_hWnd, 'S');
    return TRUE;
}

void CReadWriteDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2, &m_pane3}); }

void CReadWriteDlg::OnClickedShared() { StartRun(ReadShared); }
void CReadWriteDlg::OnClickedExclusive() { StartRun(ReadExclusive); }
void CReadWriteDlg::OnClickedNone() { StartRun(ReadUnlocked); }

// Each run reads a fresh buffer, unless threads of an earlier click still use the buffer: then it
// is left to them as it is.
void CReadWriteDlg::StartRun(AFX_THREADPROC read) {
    if (LiveWriters() == 0) g_buffer.Fill(kUnwritten);
    StartWriter(read, &m_pane1);
    StartWriter(read, &m_pane2);
    StartWriter(WriteX, &m_pane3);
}
