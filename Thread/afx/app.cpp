/*
 * Carries the program from WinMain to its exit code, through the application object that
 * registered itself in g_theApp when constructed.
 */
#include "app.h"

namespace {
CWinApp* g_theApp = nullptr;
}

CWinApp* AfxGetApp() { return g_theApp; }

const AFX_MSGMAP* CWinApp::GetThisMessageMap() { return CCmdTarget::GetThisMessageMap(); }
const AFX_MSGMAP* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) { g_theApp = this; }

CWinApp::~CWinApp() { g_theApp = nullptr; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    MSG message;
    // GetMessage gives 0 for WM_QUIT but -1 on failure, so a plain nonzero test would loop on
    // errors.
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() { return 0; }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    app->m_hInstance = instance;
    // CWinApp::Run ends by calling ExitInstance itself, so either branch calls it once.
    return app->InitInstance() ? app->Run() : app->ExitInstance();
}
