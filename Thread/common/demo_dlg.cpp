#include "demo_dlg.h"

#include "../afx/app.h"
#include "../afx/dc.h"
#include "icon_origin.h"
#include "shell_ids.h"
#include "writer.h"

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_COMMAND(IDCANCEL, &CDemoDlg::OnClickedClose)
END_MESSAGE_MAP()

CDemoDlg::CDemoDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent), m_hIcon(AfxGetApp()->LoadIcon(IDI_APP)) {}

BOOL CDemoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

void CDemoDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int iconWidth = ::GetSystemMetrics(SM_CXICON);
    int iconHeight = ::GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    int x = IconOrigin(client.right - client.left, iconWidth);
    int y = IconOrigin(client.bottom - client.top, iconHeight);
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CDemoDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// Whatever ends the dialog (CLOSE, Esc), its windows are destroyed before DoModal returns and the
// dialog object goes after it; writers must be gone by then.
void CDemoDlg::OnDestroy() { StopWriters(); }

// Writers are asked to stop before the dialog is: with many writers, their pane updates keep the
// modal loop busy, and it would notice the end of the dialog only once they have finished.
void CDemoDlg::OnClickedClose() {
    RequestWritersStop();
    OnCancel();
}

void CDemoDlg::ClearPanes(std::initializer_list<CStatic*> panes) {
    for (CStatic* pane : panes) pane->SetWindowText("");
}
