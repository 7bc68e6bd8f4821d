// The Broadcast demo's main dialog: AUTO and MANUAL each create a fresh event, auto-reset or
// manual-reset, and start three writers that wait for it; SIGNAL sets the event of the oldest run
// that still has a writer waiting. User-interface thread only.
#pragma once

#include <windows.h>

#include "../common/demo_dlg.h"

class CBroadcastDlg : public CDemoDlg {
public:
    explicit CBroadcastDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedAuto();
    void OnClickedManual();
    void OnClickedSignal();
    void StartRun(BOOL manualReset);

    CStatic m_pane1;  // top
    CStatic m_pane2;  // middle
    CStatic m_pane3;  // bottom

    DECLARE_MESSAGE_MAP()
};
