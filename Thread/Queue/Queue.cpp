// Queue: a producer puts letters into a queue of eight cells and two consumers take them, each
// sleeping on a condition variable while the queue is empty. The producer wakes both at each
// letter, so one of them finds the letter taken: under WHILE it sleeps again, under IF it takes
// from the empty queue, and shows a ? for a letter it never got.
#include "../common/demo_app.h"
#include "../common/queue.h"
#include "QueueDlg.h"
#include "resource.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CQueueApp : public CDemoApp<CQueueDlg, kRegistryKey> {};

CQueueApp g_app;

BEGIN_MESSAGE_MAP(CQueueDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CQueueDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CQueueDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_WHILE, &CQueueDlg::OnClickedWhile)
    ON_BN_CLICKED(IDC_IF, &CQueueDlg::OnClickedIf)
END_MESSAGE_MAP()

void CQueueDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
    DDX_Control(dx, IDC_PANE3, m_pane3);
}

void CQueueDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2, &m_pane3}); }

void CQueueDlg::OnClickedWhile() {
    StartQueueRun(letterqueue::Check::kWhile, &m_pane1, &m_pane2, &m_pane3);
}
void CQueueDlg::OnClickedIf() {
    StartQueueRun(letterqueue::Check::kIf, &m_pane1, &m_pane2, &m_pane3);
}
