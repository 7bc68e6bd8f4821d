// The Queue demo's main dialog: WHILE and IF each start a producer, which puts letters into a
// queue of its own, and two consumers, which take them, sleeping on a condition variable while
// the queue is empty; under WHILE they check again when woken, under IF they do not.
// User-interface thread only.
#pragma once

#include "../afx/thread.h"
#include "../common/demo_dlg.h"

class CQueueDlg : public CDemoDlg {
public:
    explicit CQueueDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedWhile();
    void OnClickedIf();

    CStatic m_pane1;  // top: the queue, shown by the producer P and both consumers
    CStatic m_pane2;  // middle: consumer C1
    CStatic m_pane3;  // bottom: consumer C2

    DECLARE_MESSAGE_MAP()
};
