// The Mutex demo's main dialog: LOCK starts two writers guarded by one mutex, UNLOCK the same two
// without it. User-interface thread only.
#pragma once

#include "../common/demo_dlg.h"

class CMutexDlg : public CDemoDlg {
public:
    explicit CMutexDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedLock();
    void OnClickedUnlock();

    CStatic m_pane1;  // top
    CStatic m_pane2;  // below

    DECLARE_MESSAGE_MAP()
};
