// Thin wrappers of a window handle. A CWnd does not own its window: the dialog manager creates
// and destroys the windows, and a CWnd only names one of them while it is attached.
#pragma once

#include "cmd_target.h"

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    // May be called from any thread: the window system carries the text to the thread that owns
    // the window and returns once the window has taken its copy.
    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }

    HICON SetIcon(HICON icon, BOOL big) {
        return reinterpret_cast<HICON>(
            SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
    }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }

protected:
    // Offers a message to this window's map chain; false when no entry handles it. A command
    // goes through OnCommand.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Offers a WM_COMMAND (a button's click, a menu command) to the map chain; FALSE when no
    // entry handles it. A derived window may add what every command of its own needs.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
};

class CStatic : public CWnd {};

class CButton : public CWnd {};
