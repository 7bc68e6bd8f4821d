// The application object: one per process, constructed at static initialisation. The class
// library's WinMain hands it the process and calls InitInstance on the user-interface thread.
#pragma once

#include "cmd_target.h"

class CWnd;

// The help command of the shell.
#define ID_HELP 0xE146

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // Prepares the application; returning FALSE ends the program without a message loop.
    virtual BOOL InitInstance();
    // Runs the message loop of an application whose InitInstance returned TRUE.
    virtual int Run();
    // The process's exit code.
    virtual int ExitInstance();

    // Names the registry key under which the application would keep its settings; nothing is
    // read or written there.
    void SetRegistryKey(LPCSTR key) { m_pszRegistryKey = key; }
    HICON LoadIcon(UINT id) const { return ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(id)); }
    // The help command. The programs ship no help file, so there is nothing to open.
    void OnHelp() {}

    static const AFX_MSGMAP* GetThisMessageMap();

    HINSTANCE m_hInstance = nullptr;
    LPCSTR m_pszAppName;
    LPCSTR m_pszRegistryKey = nullptr;
    CWnd* m_pMainWnd = nullptr;

protected:
    const AFX_MSGMAP* GetMessageMap() const override;
};

CWinApp* AfxGetApp();
