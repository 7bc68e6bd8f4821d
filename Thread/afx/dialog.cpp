#include "dialog.h"

#include "app.h"
#include "dc.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

INT_PTR CDialog::DoModal() {
    HWND owner = m_parent ? m_parent->m_hWnd : nullptr;
    return ::DialogBoxParamA(AfxGetApp()->m_hInstance, MAKEINTRESOURCEA(m_templateId), owner,
                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog() {
    CDataExchange dx(this, FALSE);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// The default painting: validates the window; the dialog manager has erased its background.
void CDialog::OnPaint() { CPaintDC dc(this); }

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// The object arrives with WM_INITDIALOG and is kept in the window's user data; messages before it
// (WM_SETFONT and the like) get the dialog manager's default handling.
INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrA(window, DWLP_USER, lParam);
        dialog->m_hWnd = window;
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(window, DWLP_USER));
    if (dialog == nullptr) return FALSE;

    LRESULT result = 0;
    bool handled = dialog->OnWndMsg(message, wParam, lParam, &result);
    if (!handled && message == WM_COMMAND) {
        handled = AfxGetApp()->OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
    }
    if (!handled) return FALSE;
    if (message == WM_QUERYDRAGICON) return static_cast<INT_PTR>(result);  // returned directly
    ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd == nullptr) control.m_hWnd = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
}
