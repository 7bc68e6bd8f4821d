// The Deadlock demo's main dialog: ORDERED, CROSSED and BACKOFF each start two writers that need
// both of the program's mutexes, taken in the same order, in opposite orders, or in opposite
// orders with a bounded wait for the second. User-interface thread only.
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

    CStatic m_pane1;  // top
    CStatic m_pane2;  // bottom

    DECLARE_MESSAGE_MAP()
};
