// A demo program's main dialog, driven and read through the window system only, as a person at
// the screen would. Any thread of a process under the same Wine server may use it; nothing here
// waits for the program except Click, which returns once the program has handled the click.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DemoWindow {
public:
    DemoWindow() = default;
    explicit DemoWindow(HWND dialog) : m_dialog(dialog) {}

    // The visible dialog with this caption, waiting up to timeoutMs for it; null if none came.
    static DemoWindow Find(const std::string& caption, DWORD timeoutMs);

    HWND Dialog() const { return m_dialog; }
    HWND Control(int id) const { return ::GetDlgItem(m_dialog, id); }
    std::string Caption() const;
    // The number of the button with this caption; 0 if the dialog has none.
    int ButtonId(const std::string& caption) const;
    // The dialog's text panes (its static controls), top pane first, as a person sees them.
    std::vector<int> PaneIds() const;
    // Where a person would click the control: its centre, in screen coordinates.
    POINT Centre(int controlId) const;

    // Presses a button as BM_CLICK does: sent, so it goes ahead of queued input. Returns once
    // the program has handled it; false, with Error() saying why, when that did not happen.
    bool Click(int buttonId) const;
    // Presses Esc on the control that has the focus (posted key messages).
    void PressEscape() const;

    // The same presses as a person's mouse and keyboard give them: input (SendInput), which the
    // program takes only once no sent message is waiting for it. They return once the input is
    // queued, not handled; false, with Error() saying why, when it could not be given. The pointer
    // and the keyboard are the whole display's: no other program's window may lie over the dialog.
    bool ClickAsPerson(int buttonId) const;
    bool PressEscapeAsPerson() const;
    // The window system's copy of a control's text; does not wait for the program.
    std::string Text(int controlId) const;

    // Why the last call that returned false failed.
    const std::string& Error() const { return m_error; }

protected:
    HWND m_dialog = nullptr;
    mutable std::string m_error;
};
