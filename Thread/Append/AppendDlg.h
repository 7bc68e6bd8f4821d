// The Append demo's main dialog: PLAIN, INTERLOCKED and LOCKED each start two appenders, which
// find the end of the shared text by reading its length, by incrementing it atomically, or by
// reading it inside a critical section. User-interface thread only.
#pragma once

#include "../afx/thread.h"
#include "../common/demo_dlg.h"

class CAppendDlg : public CDemoDlg {
public:
    explicit CAppendDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedPlain();
    void OnClickedInterlocked();
    void OnClickedLocked();
    void StartRun(AFX_THREADPROC w, AFX_THREADPROC d);

    CStatic m_pane1;  // top: W
    CStatic m_pane2;  // bottom: D

    DECLARE_MESSAGE_MAP()
};
