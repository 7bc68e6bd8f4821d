// The application class that the demos share: it shows the demo's main dialog modally and
// then lets the program end. `/step [FILE]` on the command line turns step mode on. Constructed once, as the global g_app of each program.
#pragma once

#include "../afx/app.h"
#include "step/step_mode.h"

template <class Dialog, const char* RegistryKey>
class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp(nullptr) {}

    BOOL InitInstance() override {
        CWinApp::InitInstance();
        SetRegistryKey(RegistryKey);
        stepmode::FromCommandLine(::GetCommandLineA());
        Dialog dialog(nullptr);
        m_pMainWnd = &dialog;
        INT_PTR result = dialog.DoModal();
        (void)result;  // whatever ended the dialog, the program ends
        return FALSE;
    }

    static const AFX_MSGMAP* GetThisMessageMap() {
        static const AFX_MSGMAP_ENTRY entries[] = {
            ON_COMMAND(ID_HELP, &CWinApp::OnHelp)  //
            {0, 0, 0, HandlerSignature::kVoid, nullptr, nullptr}};
        static const AFX_MSGMAP map = {&CWinApp::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};
