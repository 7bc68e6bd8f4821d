// Event: two writers write at once and each sets an event when done; a third waits for both
// events and only then writes.
#include <atomic>

#include "../common/demo_app.h"
#include "../common/writer.h"
#include "EventDlg.h"
#include "resource.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CEventApp : public CDemoApp<CEventDlg, kRegistryKey> {};

CEventApp g_app;

// The auto-reset event pair of the latest START, null before the first: slot 0 is set by WriteO,
// slot 1 by WriteT. Written by the user-interface thread, read by writers; the pairs it replaces
// stay open until the process ends.
std::atomic<HANDLE> g_hEvents[2] = {nullptr, nullptr};

// Writer threads.

// Each writer reads its run's events when it starts, so a later START, which refills the slots,
// leaves an earlier run's writers on their own pair.
struct SignalWhenDone {
    HANDLE event;
    void Before() {}
    void After() { ::SetEvent(event); }
};

struct WaitForBoth {
    HANDLE events[2];
    void Before() { ::WaitForMultipleObjects(2, events, TRUE, INFINITE); }
    void After() {}
};

UINT WriteO(LPVOID pane) { return RunWriter(pane, 'O', SignalWhenDone{g_hEvents[0]}); }
UINT WriteT(LPVOID pane) { return RunWriter(pane, 'T', SignalWhenDone{g_hEvents[1]}); }
UINT WriteH(LPVOID pane) { return RunWriter(pane, 'H', WaitForBoth{{g_hEvents[0], g_hEvents[1]}}); }

// The dialog.

BEGIN_MESSAGE_MAP(CEventDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CEventDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CEventDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_START, &CEventDlg::OnClickedStart)
END_MESSAGE_MAP()

void CEventDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE1, m_pane1);
    DDX_Control(dx, IDC_PANE2, m_pane2);
    DDX_Control(dx, IDC_PANE3, m_pane3);
}

void CEventDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2, &m_pane3}); }

void CEventDlg::OnClickedStart() {
    for (std::atomic<HANDLE>& slot : g_hEvents) {
        slot = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);  // auto-reset, not signalled
    }
    StartWriter(WriteO, &m_pane1);
    StartWriter(WriteT, &m_pane2);
    StartWriter(WriteH, &m_pane3);
}
