#include "demo_dlg.h"

#include "../afx/app.h"
#include "../afx/dc.h"
#include "event_log.h"
#include "icon_origin.h"
#include "shell_ids.h"
#include "step/scheduler_window.h"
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
    if (stepmode::On()) stepmode::OpenScheduler(m_hWnd);
    return TRUE;
}

BOOL CDemoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    bool watched = eventlog::g_log != nullptr || stepmode::On();
    if (!watched || HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    char caption[64] = "";
    if (HWND button = ::GetDlgItem(m_hWnd, LOWORD(wParam))) {
        ::GetWindowTextA(button, caption, sizeof caption);
    }
    stepmode::Pressing(caption);  // a press is a choice of the schedule too
    eventlog::ButtonClicked(LOWORD(wParam), caption);
    BOOL handled = CDialog::OnCommand(wParam, lParam);
    eventlog::ButtonHandled();
    stepmode::Pressed();
    return handled;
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
void CDemoDlg::OnDestroy() {
    StopWriters();
    eventlog::Closing(true);
}

// Writers are asked to stop before the dialog is: with many writers, their pane updates keep the
// modal loop busy, and it would notice the end of the dialog only once they have finished.
void CDemoDlg::OnClickedClose() {
    eventlog::Closing(false);
    RequestWritersStop();
    OnCancel();
}

void CDemoDlg::ClearPanes(std::initializer_list<CStatic*> panes) {
    for (CStatic* pane : panes) {
        eventlog::PaneCleared(pane->m_hWnd);
        pane->SetWindowText("");
    }
}
