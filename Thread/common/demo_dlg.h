// The main dialog that the demos share: the application icon, painting while minimised,
// CLOSE, REFRESH and the shutdown of writers. Each demo derives its dialog from this one and adds
// its panes, its buttons and its message map entries. User-interface thread only.
#pragma once

#include <initializer_list>

#include "../afx/dialog.h"

class CDemoDlg : public CDialog {
public:
    explicit CDemoDlg(CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    // Every click, with the event log's record of it around its handler.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    // The dialog is going: its panes still exist, and writers still use them.
    void OnDestroy();
    // CLOSE, and the cancel command (Esc): ends the dialog through OnCancel.
    void OnClickedClose();
    // REFRESH: empties the panes in the given order; the buffer is left as it is.
    void ClearPanes(std::initializer_list<CStatic*> panes);

    HICON m_hIcon;  // a shared icon resource, never freed

    DECLARE_MESSAGE_MAP()
};
