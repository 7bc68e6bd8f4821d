// Semaphore: three writers under a semaphore of one, two or three units write one at a time, two
// at a time or all together. The dialog and its writers; the application object is in
// SemaphoreApp.cpp, so that tests can link these without it.
#include "../common/logged_sync.h"
#include "../common/run_handoff.h"
#include "../common/writer.h"
#include "SemaphoreDlg.h"
#include "resource.h"

// The semaphore of the latest click, null before the first. Only the user-interface thread uses
// it; the semaphores it replaces stay open until the process ends.
HANDLE g_hSemaphore = nullptr;

// Writer threads.

// Each click's semaphore, for exactly the three writers it starts, by their threads' ids: a click
// during a run replaces g_hSemaphore, and a writer must wait on, and give its unit back to, its
// own run's semaphore.
RunHandoff<HANDLE> g_runSemaphores;

// A writer's BEFORE and AFTER steps, on its own thread.
struct SemaphoreUnit {
    HANDLE semaphore = nullptr;
    void Before() {
        semaphore = g_runSemaphores.Take(::GetCurrentThreadId());
        WaitLogged(semaphore, "a unit of this press's semaphore");
    }
    void After() { ReleaseSemaphoreLogged(semaphore, "a unit of this press's semaphore"); }
};

UINT WriteO(LPVOID pane) { return RunWriter(pane, 'O', SemaphoreUnit{}); }
UINT WriteT(LPVOID pane) { return RunWriter(pane, 'T', SemaphoreUnit{}); }
UINT WriteH(LPVOID pane) { return RunWriter(pane, 'H', SemaphoreUnit{}); }

// The dialog.

BEGIN_MESSAGE_MAP(CSemaphoreDlg, CDemoDlg)
    ON_BN_CLICKED(IDC_CLOSE, &CSemaphoreDlg::OnClickedClose)
    ON_BN_CLICKED(IDC_REFRESH, &CSemaphoreDlg::OnClickedRefresh)
    ON_BN_CLICKED(IDC_ONE, &CSemaphoreDlg::OnClickedOne)
    ON_BN_CLICKED(IDC_TWO, &CSemaphoreDlg::OnClickedTwo)
    ON_BN_CLICKED(IDC_THREE, &CSemaphoreDlg::OnClickedThree)
END_MESSAGE_MAP()

void CSemaphoreDlg::DoDataExchange(CDataExchange* dx) {
    CDemoDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_PANE3, m_pane3);
    DDX_Control(dx, IDC_PANE2, m_pane2);
    DDX_Control(dx, IDC_PANE1, m_pane1);
}

void CSemaphoreDlg::OnClickedRefresh() { ClearPanes({&m_pane1, &m_pane2, &m_pane3}); }

// A click's semaphore, all its units free: the latest one, and the one its three writers will use.
// User-interface thread.
void NewRunSemaphore(LONG units) {
    g_hSemaphore = ::CreateSemaphoreA(nullptr, units, units, nullptr);
    stepmode::KnowSemaphore(g_hSemaphore, units, "the semaphore");
}

void CSemaphoreDlg::OnClickedOne() {
    NewRunSemaphore(1);
    StartThreeWriters();
}

void CSemaphoreDlg::OnClickedTwo() {
    NewRunSemaphore(2);
    StartThreeWriters();
}

void CSemaphoreDlg::OnClickedThree() {
    NewRunSemaphore(3);
    StartThreeWriters();
}

// Each writer is given the click's semaphore before its thread runs. One whose thread did not
// start is given nothing and never takes a unit, so nothing waits for it.
void CSemaphoreDlg::StartThreeWriters() {
    auto giveSemaphore = [](unsigned long threadId) {
        g_runSemaphores.Give(threadId, g_hSemaphore);
    };
    StartWriter(WriteO, &m_pane1, giveSemaphore);
    StartWriter(WriteT, &m_pane2, giveSemaphore);
    StartWriter(WriteH, &m_pane3, giveSemaphore);
}
