// The Event demo's main dialog: START creates two events and starts three writers, the third of
// which waits until the other two have set theirs. User-interface thread only.
#pragma once

#include "../common/demo_dlg.h"

class CEventDlg : public CDemoDlg {
public:
    explicit CEventDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedStart();

    CStatic m_pane1;  // top
    CStatic m_pane2;  // middle
    CStatic m_pane3;  // bottom

    DECLARE_MESSAGE_MAP()
};
