// Append: two writers that each add their letter 128 times at the end of one shared text. Read
// the length, pause, store and set it, and two writers read the same length: one letter
// overwrites the other, and the text ends short. Claim the cell with InterlockedIncrement, or
// hold a critical section around the read and the write, and none is lost.
#include "../afx/sync.h"
#include "../common/appender.h"
#include "../common/demo_app.h"
#include "../common/logged_sync.h"
#include "AppendDlg.h"
#include "resource.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CAppendApp : public CDemoApp<CAppendDlg, kRegistryKey> {};

// Constructed in this order and destroyed in reverse at exit, when no writer is left.
CAppendApp g_app;
CCriticalSection g_section;

// Writer threads.

// LOCKED's guard, taken for each letter: the length's read and the store with the length set.
struct SectionPerLetter {
    void Before() { LockLogged(g_section, "the critical section"); }
    void After() { UnlockLogged(g_section, "the critical section"); }
};

using writer::Claim;

UINT AppendWPlain(LPVOID pane) { return RunAppender(pane, 'W', Claim::kReadThenSet); }
UINT AppendDPlain(LPVOID pane) { return RunAppender(pane, 'D', Claim::kReadThenSet); }
UINT AppendWInterlocked(LPVOID pane) { return RunAppender(pane, 'W', Claim::kIncrement); }
UINT AppendDInterlocked(LPVOID pane) { return RunAppender(pane, 'D', Claim::kIncrement); }
UINT AppendWLocked(LPVOID pane) {
    return RunAppender(pane, 'W', Claim::kReadThenSet, SectionPerLetter{});
}
UINT AppendDLocked(LPVOID pane) {
    return RunAppender(pane, 'D', Claim::kReadThenSet, SectionPerLetter{});
}

// The dialog.

BEGIN_MESSAGE_MAP(CAppendDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CAppendDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CAppendDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_PLAIN, &CAppendDlg::OnClickedPlain)
    ON_BN_CLICKED(IDC_INTERLOCKED, &CAppendDlg::OnClickedInterlocked)
    ON_BN_CLICKED(IDC_LOCKED, &CAppendDlg::OnClickedLocked)
END_MESSAGE_MAP()

void CAppendDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
}

void CAppendDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2}); }

void CAppendDlg::OnClickedPlain() { StartRun(AppendWPlain, AppendDPlain); }
void CAppendDlg::OnClickedInterlocked() { StartRun(AppendWInterlocked, AppendDInterlocked); }
void CAppendDlg::OnClickedLocked() { StartRun(AppendWLocked, AppendDLocked); }

// Each run appends to an empty text, unless threads of an earlier click still append: then the
// text is left to them as it is, and the run's letters go after theirs.
void CAppendDlg::StartRun(AFX_THREADPROC w, AFX_THREADPROC d) {
    if (LiveWriters() == 0) EmptyAppendedText();
    StartAppender(w, &m_pane1);
    StartAppender(d, &m_pane2);
}
