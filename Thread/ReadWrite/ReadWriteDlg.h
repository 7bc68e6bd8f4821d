// The ReadWrite demo's main dialog: SHARED, EXCLUSIVE and NONE each start two readers, which take
// the program's reader/writer lock shared, exclusive or not at all, and a writer, which takes it
// exclusive, half a second after them. User-interface thread only.
#pragma once

#include "../afx/thread.h"
#include "../common/demo_dlg.h"

class CReadWriteDlg : public CDemoDlg {
public:
    explicit CReadWriteDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnClickedRefresh();
    void OnClickedShared();
    void OnClickedExclusive();
    void OnClickedNone();
    void StartRun(AFX_THREADPROC read);

    CStatic m_pane1;  // top: reader R
    CStatic m_pane2;  // middle: reader S
    CStatic m_pane3;  // bottom: writer X

    DECLARE_MESSAGE_MAP()
};
