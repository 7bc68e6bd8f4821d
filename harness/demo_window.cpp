/*
 * Finds a demo program's dialog and its controls, presses them and reads their texts through
 * window handles and control ids. Callers look up ids with ButtonId or PaneIds and pass them to
 * the clicks, Centre and Text, which resolve the handle afresh on each call. The presses come in
 * two kinds, messages to a window and input for the whole display. The methods are const, so
 * failures are recorded in the mutable m_error.
 */
#include "demo_window.h"

#include <algorithm>
#include <utility>

namespace {

struct ButtonSearch {
    const std::string* caption;
    int id;
};

BOOL CALLBACK MatchButton(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ButtonSearch*>(param);
    char text[64] = {};
    ::GetWindowTextA(window, text, sizeof text);
    if (*search->caption != text) return TRUE;
    search->id = ::GetDlgCtrlID(window);
    return FALSE;
}

// Static controls, by their top edge on the screen.
BOOL CALLBACK CollectPane(HWND window, LPARAM param) {
    auto* panes = reinterpret_cast<std::vector<std::pair<LONG, int>>*>(param);
    char className[16] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "Static") return TRUE;
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // The top edge comes first in the pair because PaneIds sorts by it: (40, 7) and (10, 9) give
    // the ids 9, 7. Panes with equal tops fall in order of id.
    panes->emplace_back(rect.top, ::GetDlgCtrlID(window));
    return TRUE;
}

}  // namespace

DemoWindow DemoWindow::Find(const std::string& caption, DWORD timeoutMs) {
    // The time is checked after the search, so even a timeout of 0 looks once. A dialog that
    // exists but is still hidden counts as not found yet.
    for (DWORD start = ::GetTickCount();; ::Sleep(10)) {
        HWND dialog = ::FindWindowA("#32770", caption.c_str());
        if (dialog != nullptr && ::IsWindowVisible(dialog)) return DemoWindow(dialog);
        if (::GetTickCount() - start >= timeoutMs) return DemoWindow();
    }
}

std::string DemoWindow::Caption() const {
    char text[256] = {};
    ::GetWindowTextA(m_dialog, text, sizeof text);
    return text;
}

int DemoWindow::ButtonId(const std::string& caption) const {
    ButtonSearch search{&caption, 0};
    ::EnumChildWindows(m_dialog, &MatchButton, reinterpret_cast<LPARAM>(&search));
    return search.id;
}

std::vector<int> DemoWindow::PaneIds() const {
    std::vector<std::pair<LONG, int>> panes;
    ::EnumChildWindows(m_dialog, &CollectPane, reinterpret_cast<LPARAM>(&panes));
    std::sort(panes.begin(), panes.end());
    std::vector<int> ids;
    for (const auto& pane : panes) ids.push_back(pane.second);
    return ids;
}

POINT DemoWindow::Centre(int controlId) const {
    RECT rect{};
    ::GetWindowRect(Control(controlId), &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool DemoWindow::Click(int buttonId) const {
    HWND button = Control(buttonId);
    if (button == nullptr) {
        m_error = "no button " + std::to_string(buttonId);
        return false;
    }
    DWORD_PTR result = 0;
    // A return of 0 covers both a failed send and a program that did not answer within 30 seconds.
    if (::SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &result) == 0) {
        m_error = "button " + std::to_string(buttonId) + " did not take the click";
        return false;
    }
    return true;
}

void DemoWindow::PressEscape() const {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(m_dialog, nullptr), &gui);
    // The focus belongs to the dialog's thread, so it is asked for by thread id. With no focus, or
    // if the query fails, the zeroed structure leaves hwndFocus null and the dialog gets the key.
    HWND target = gui.hwndFocus ? gui.hwndFocus : m_dialog;
    ::PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

bool DemoWindow::ClickAsPerson(int buttonId) const {
    if (Control(buttonId) == nullptr) {
        m_error = "no button " + std::to_string(buttonId);
        return false;
    }
    // The button events below carry no position and land wherever the pointer is, so the dialog
    // must be brought forward and the pointer moved before they are sent.
    POINT centre = Centre(buttonId);
    ::SetForegroundWindow(m_dialog);
    if (!::SetCursorPos(centre.x, centre.y)) {
        m_error = "the pointer could not be moved to button " + std::to_string(buttonId);
        return false;
    }
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Down and up go in one call so that no other input can come between them.
    if (::SendInput(2, press, sizeof(INPUT)) != 2) {
        m_error = "the click on button " + std::to_string(buttonId) + " was not taken as input";
        return false;
    }
    return true;
}

bool DemoWindow::PressEscapeAsPerson() const {
    ::SetForegroundWindow(m_dialog);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = VK_ESCAPE;
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (::SendInput(2, press, sizeof(INPUT)) != 2) {
        m_error = "Esc was not taken as input";
        return false;
    }
    return true;
}

std::string DemoWindow::Text(int controlId) const {
    // Text past 511 characters is cut off; a pane's 256 cells fit.
    char text[512] = {};
    ::GetWindowTextA(Control(controlId), text, sizeof text);
    return text;
}
