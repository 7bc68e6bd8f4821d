// A modal dialog built from a dialog template resource. Everything here runs on the
// user-interface thread that calls DoModal.
#pragma once

#include "wnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    CDialog(UINT templateId, CWnd* parent);

    // Shows the dialog and runs its message loop until EndDialog; returns EndDialog's result,
    // or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();

    static const AFX_MSGMAP* GetThisMessageMap();

protected:
    const AFX_MSGMAP* GetMessageMap() const override;

    // Called once the dialog's controls exist; binds the control members. Returning TRUE lets
    // the dialog manager put the focus on the first control that takes it.
    virtual BOOL OnInitDialog();
    // The dialog's cancel command (Esc, IDCANCEL): ends the dialog with IDCANCEL.
    virtual void OnCancel();
    // Binds control members to controls; derived classes add their DDX_Control calls.
    virtual void DoDataExchange(CDataExchange* dx);

    void OnPaint();
    void EndDialog(int result);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    CWnd* m_parent;
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Attaches a control member to the dialog's control with the given number, on the first exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
