// press <caption> <button text>: clicks a button of a running program's dialog, as a person
// would, for scripts that drive the demos on a virtual display. Waits up to 30 s for the dialog.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

const char* g_buttonText;
HWND g_button;

BOOL CALLBACK MatchButton(HWND window, LPARAM) {
    char text[64] = {};
    ::GetWindowTextA(window, text, sizeof text);
    if (std::strcmp(text, g_buttonText) != 0) return TRUE;
    g_button = window;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: press <dialog caption> <button text>\n");
        return 2;
    }
    g_buttonText = argv[2];
    HWND dialog = nullptr;
    for (int tries = 0; dialog == nullptr && tries < 3000; ++tries, ::Sleep(10)) {
        dialog = ::FindWindowA("#32770", argv[1]);
    }
    if (dialog == nullptr) {
        std::fprintf(stderr, "press: no dialog \"%s\"\n", argv[1]);
        return 1;
    }
    ::EnumChildWindows(dialog, &MatchButton, 0);
    if (g_button == nullptr) {
        std::fprintf(stderr, "press: no button \"%s\"\n", argv[2]);
        return 1;
    }
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(g_button, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &result) ? 0 : 1;
}
