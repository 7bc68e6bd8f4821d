// The Deadlock demo's main dialog: ORDERED, CROSSED, BACKOFF and ALL each start two writers that
// need both of the program's mutexes, taken in the same order, in opposite orders, in opposite
// orders with a bounded wait for the second, or both in one wait. User-interface thread only.
#pragma once

#include "../common/demo_dlg.h"

class CDeadlockDlg : public CDemoDlg {
public:
    explicit CDeadlockDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedOrdered();
    void OnClickedCrossed();
    void OnClickedBackoff();
    void OnClickedAll();

    CStatic m_pane1;  // top
    CStatic m_pane2;  // bottom

    DECLARE_MESSAGE_MAP()
};
