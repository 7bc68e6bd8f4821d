// Event: two writers write at once and each sets an event when done; a third waits for both
// events and only then writes. The dialog and its writers; the application object is in
// EventApp.cpp, so that tests can link these without it.
#include "../common/run_handoff.h"
#include "../common/writer.h"
#include "EventDlg.h"
#include "event_steps.h"
#include "resource.h"

// The auto-reset event pair of the latest START, null before the first: slot 0 is set by WriteO,
// slot 1 by WriteT. Only the user-interface thread uses it; the pairs it replaces stay open until
// the process ends.
HANDLE g_hEvents[2] = {nullptr, nullptr};

// Writer threads.

// Each START's pair, for exactly the three writers it starts, by their threads' ids: a START
// during a run refills g_hEvents, and a run's WriteH must wait for its own run's WriteO and WriteT.
RunHandoff<EventPair> g_runEvents;

// Each writer takes its run's pair as its routine starts, on its own thread.
EventPair TakeRunEvents() { return g_runEvents.Take(::GetCurrentThreadId()); }

UINT WriteO(LPVOID pane) { return RunWriter(pane, 'O', SignalWhenDone{TakeRunEvents().events[0]}); }
UINT WriteT(LPVOID pane) { return RunWriter(pane, 'T', SignalWhenDone{TakeRunEvents().events[1]}); }
UINT WriteH(LPVOID pane) { return RunWriter(pane, 'H', WaitForBoth{TakeRunEvents()}); }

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

// Gives the latest START's pair to the writer whose thread has this id, before it runs.
void GiveRunEvents(unsigned long threadId) {
    g_runEvents.Give(threadId, {{g_hEvents[0], g_hEvents[1]}});
}

// Starts the latest START's WriteO or WriteT. One whose thread did not start never sets its event,
// so the click sets it: the run's WriteH then writes once the partner that did start is done (at
// once if neither did), rather than wait until the program closes.
void StartPartner(AFX_THREADPROC routine, CStatic* pane, HANDLE event) {
    if (!StartWriter(routine, pane, GiveRunEvents)) SetEventLogged(event, "this press's event");
}

void CEventDlg::OnClickedStart() {
    for (HANDLE& slot : g_hEvents) {
        slot = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);  // auto-reset, not signalled
    }
    stepmode::KnowEvent(g_hEvents[0], false, "O's event");
    stepmode::KnowEvent(g_hEvents[1], false, "T's event");
    StartPartner(WriteO, &m_pane1, g_hEvents[0]);
    StartPartner(WriteT, &m_pane2, g_hEvents[1]);
    StartWriter(WriteH, &m_pane3, GiveRunEvents);
}
