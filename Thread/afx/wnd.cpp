/*
 * Looks up a window's messages in its map chain, sending commands through the virtual OnCommand.
 */
#include "wnd.h"

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        *result = 0;
        return OnCommand(wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, 0, 0);
    if (entry == nullptr) return false;
    *result = AfxCallHandler(this, *entry);
    return true;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The high word is the notification code, the low word the id: wParam 0x00000005 is BN_CLICKED
    // (0) from control 5.
    const AFX_MSGMAP_ENTRY* entry =
        AfxFindMessageEntry(GetMessageMap(), WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
    if (entry == nullptr) return FALSE;
    AfxCallHandler(this, *entry);
    return TRUE;
}
