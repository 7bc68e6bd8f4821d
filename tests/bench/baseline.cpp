// The benchmark's baseline: the demos' writer loop in a bare Win32 program, without the class
// library, the writer roster or any shutdown logic. Each START click starts one writer thread
// that clears the pane, then 256 times stores 'W' into the shared buffer, copies the buffer into
// the pane with SetWindowTextA from its own thread and sleeps 10 ms: the texts that Mutex's top
// pane shows on its first pass. REFRESH clears the pane; CLOSE ends the dialog, and the process
// ends with whatever writers still run.
#include <windows.h>

#include <atomic>

#include "baseline_ids.h"

namespace {

constexpr int kCells = 256;
std::atomic<char> g_cells[kCells + 1];  // zero at start; the last cell is never written
HWND g_pane;

DWORD WINAPI Write(LPVOID) {
    ::SetWindowTextA(g_pane, "");
    char text[kCells + 1];
    for (int cell = 0; cell < kCells; ++cell) {
        g_cells[cell].store('W', std::memory_order_relaxed);
        int length = 0;
        for (char c; length < kCells && (c = g_cells[length].load(std::memory_order_relaxed)) != 0;
             ++length) {
            text[length] = c;
        }
        text[length] = 0;
        ::SetWindowTextA(g_pane, text);
        ::Sleep(10);
    }
    return 0;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        g_pane = ::GetDlgItem(dialog, IDC_PANE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDC_START:
            ::CloseHandle(::CreateThread(nullptr, 0, &Write, nullptr, 0, nullptr));
            return TRUE;
        case IDC_REFRESH:
            ::SetWindowTextA(g_pane, "");
            return TRUE;
        case IDC_CLOSE:
        case IDCANCEL:
            ::EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ::DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_BASELINE), nullptr, &DialogProc, 0);
    return 0;
}
