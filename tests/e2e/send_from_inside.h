// Sends a message to a window of another process from a thread started inside that process.
// Wine carries only some messages between processes: WM_GETICON and WM_QUERYDRAGICON, among
// others, come back as 0 when sent from outside, whatever the window would answer.
#pragma once

#include <windows.h>

#include <optional>

// The window's answer; nothing when the thread could not be started or did not end in time.
std::optional<LRESULT> SendFromInside(HANDLE process, DWORD processId, HWND window, UINT message,
                                      WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 10000);
