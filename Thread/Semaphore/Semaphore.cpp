// Semaphore: three writers under a semaphore of one, two or three units write one at a time, two
// at a time or all together.
#include "../common/demo_app.h"
#include "../common/logged_sync.h"
#include "../common/run_handoff.h"
#include "../common/writer.h"
#include "SemaphoreDlg.h"
#include "resource.h"

// "应用程序向导生成的本地应用程序" in code page 936: the program is ANSI, and the escapes keep the
// bytes whatever encoding this file is read in.
constexpr char kRegistryKey[] =
    "\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2\xCF\xF2\xB5\xBC\xC9\xFA"           // 应用程序向导生
    "\xB3\xC9\xB5\xC4\xB1\xBE\xB5\xD8\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2";  // 成的本地应用程序
static_assert(sizeof(kRegistryKey) == 30 + 1);

class CSemaphoreApp : public CDemoApp<CSemaphoreDlg, kRegistryKey> {};

CSemaphoreApp g_app;

// The semaphore of the latest click, null before the first. Only the user-interface thread uses
// it; the semaphores it replaces stay open until the process ends.
HANDLE g_hSemaphore = nullptr;

// Writer threads.

enum Role { kWriteO, kWriteT, kWriteH, kRoles };

// Each click's semaphore, for the three writers it starts: a click during a run replaces
// g_hSemaphore, and a writer must wait on, and give its unit back to, its own run's semaphore.
RunHandoff<HANDLE, kRoles> g_runSemaphores;

struct SemaphoreUnit {
    Role role;
    HANDLE semaphore = nullptr;
    void Before() {
        semaphore = g_runSemaphores.Take(role);
        WaitLogged(semaphore, "a unit of its press's semaphore");
    }
    void After() { ReleaseSemaphoreLogged(semaphore, "a unit of its press's semaphore"); }
};

UINT WriteO(LPVOID pane) { return RunWriter(pane, 'O', SemaphoreUnit{kWriteO}); }
UINT WriteT(LPVOID pane) { return RunWriter(pane, 'T', SemaphoreUnit{kWriteT}); }
UINT WriteH(LPVOID pane) { return RunWriter(pane, 'H', SemaphoreUnit{kWriteH}); }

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
    g_runSemaphores.Publish(g_hSemaphore);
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

// A writer whose thread did not start never takes a unit, so nothing waits for it; its role's
// later writers must not take this click's semaphore in its place.
void CSemaphoreDlg::StartThreeWriters() {
    if (!StartWriter(WriteO, &m_pane1)) g_runSemaphores.Withdraw(kWriteO);
    if (!StartWriter(WriteT, &m_pane2)) g_runSemaphores.Withdraw(kWriteT);
    if (!StartWriter(WriteH, &m_pane3)) g_runSemaphores.Withdraw(kWriteH);
}
