// The Semaphore demo's main dialog: ONE, TWO and THREE each create a semaphore with that many
// units and start three writers that each need a unit to write. User-interface thread only.
#pragma once

#include "../common/demo_dlg.h"

class CSemaphoreDlg : public CDemoDlg {
public:
    explicit CSemaphoreDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedOne();
    void OnClickedTwo();
    void OnClickedThree();
    void StartThreeWriters();

    CStatic m_pane3;  // bottom
    CStatic m_pane2;  // middle
    CStatic m_pane1;  // top

    DECLARE_MESSAGE_MAP()
};
