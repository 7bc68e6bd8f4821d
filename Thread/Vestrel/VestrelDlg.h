// The Vestrel demo's main dialog: LOCK starts two writers guarded by one critical section,
// UNLOCK the same two without it, on a buffer filled with 'I' when the dialog opens.
// User-interface thread only.
#pragma once

#include "../common/demo_dlg.h"

class CVestrelDlg : public CDemoDlg {
public:
    explicit CVestrelDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnClickedRefresh();
    void OnClickedLock();
    void OnClickedUnlock();

    CStatic m_pane2;  // below
    CStatic m_pane1;  // top
    CButton m_unlockButton;
    CButton m_lockButton;

    DECLARE_MESSAGE_MAP()
};
