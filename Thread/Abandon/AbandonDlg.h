// The Abandon demo's main dialog: RELEASE, ABANDON and SECTION each start two writers, W and D,
// over a guard of the click's own; under ABANDON and SECTION, W's routine returns still holding
// it. User-interface thread only.
#pragma once

#include "../common/demo_dlg.h"

class CAbandonDlg : public CDemoDlg {
public:
    explicit CAbandonDlg(CWnd* parent) : CDemoDlg(parent) {}

protected:
    void DoDataExchange(CDataExchange* dx) override;

    void OnClickedRefresh();
    void OnClickedRelease();
    void OnClickedAbandon();
    void OnClickedSection();

    CStatic m_pane1;  // top
    CStatic m_pane2;  // bottom

    DECLARE_MESSAGE_MAP()
};
