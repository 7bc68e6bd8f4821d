// Deadlock: two writers that each need two mutexes write one after the other when they take them
// in the same order, deadlock for good when they take them in opposite orders, and get through
// in opposite orders too when each backs off from a wait that takes too long, or when each takes
// both at once.
#include "../afx/sync.h"
#include "../common/demo_app.h"
#include "../common/writer.h"
#include "DeadlockDlg.h"
#include "deadlock_steps.h"
#include "resource.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CDeadlockApp : public CDemoApp<CDeadlockDlg, kRegistryKey> {};

// Constructed in this order and destroyed in reverse at exit, when no writer is left.
CDeadlockApp g_app;
CMutex g_mutexA(FALSE, nullptr, nullptr);
CMutex g_mutexB(FALSE, nullptr, nullptr);
Rendezvous g_crossedMeeting;

// Writer threads.

// The program's mutexes as the writers' steps name them; called on the writers' threads.
NamedMutex MutexA() { return {g_mutexA.m_hObject, 'A'}; }
NamedMutex MutexB() { return {g_mutexB.m_hObject, 'B'}; }

UINT WriteWOrdered(LPVOID pane) {
    return RunWriter(pane, 'W', TwoMutexes(pane, MutexA(), MutexB(), SecondWait::kForever));
}
UINT WriteDOrdered(LPVOID pane) {
    return RunWriter(pane, 'D', TwoMutexes(pane, MutexA(), MutexB(), SecondWait::kForever));
}
UINT WriteWCrossed(LPVOID pane) {
    return RunWriter(
        pane, 'W',
        TwoMutexes(pane, MutexA(), MutexB(), SecondWait::kMeetThenForever, &g_crossedMeeting, 0));
}
UINT WriteDCrossed(LPVOID pane) {
    return RunWriter(
        pane, 'D',
        TwoMutexes(pane, MutexB(), MutexA(), SecondWait::kMeetThenForever, &g_crossedMeeting, 1));
}
UINT WriteWBackingOff(LPVOID pane) {
    return RunWriter(pane, 'W',
                     TwoMutexes(pane, MutexA(), MutexB(), SecondWait::kBackOffAfterAWhile));
}
UINT WriteDBackingOff(LPVOID pane) {
    return RunWriter(pane, 'D',
                     TwoMutexes(pane, MutexB(), MutexA(), SecondWait::kBackOffAfterAWhile));
}
UINT WriteWAll(LPVOID pane) { return RunWriter(pane, 'W', BothAtOnce(pane, MutexA(), MutexB())); }
UINT WriteDAll(LPVOID pane) { return RunWriter(pane, 'D', BothAtOnce(pane, MutexB(), MutexA())); }

// The dialog.

BEGIN_MESSAGE_MAP(CDeadlockDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CDeadlockDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CDeadlockDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_ORDERED, &CDeadlockDlg::OnClickedOrdered)
    ON_BN_CLICKED(IDC_CROSSED, &CDeadlockDlg::OnClickedCrossed)
    ON_BN_CLICKED(IDC_BACKOFF, &CDeadlockDlg::OnClickedBackoff)
    ON_BN_CLICKED(IDC_ALL, &CDeadlockDlg::OnClickedAll)
END_MESSAGE_MAP()

void CDeadlockDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
}

void CDeadlockDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2}); }

void CDeadlockDlg::OnClickedOrdered() {
    StartWriter(WriteWOrdered, &m_pane1);
    StartWriter(WriteDOrdered, &m_pane2);
}

void CDeadlockDlg::OnClickedCrossed() {
    StartWriter(WriteWCrossed, &m_pane1);
    StartWriter(WriteDCrossed, &m_pane2);
}

void CDeadlockDlg::OnClickedBackoff() {
    StartWriter(WriteWBackingOff, &m_pane1);
    StartWriter(WriteDBackingOff, &m_pane2);
}

void CDeadlockDlg::OnClickedAll() {
    StartWriter(WriteWAll, &m_pane1);
    StartWriter(WriteDAll, &m_pane2);
}
