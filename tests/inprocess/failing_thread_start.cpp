/*
 * Numbers the writer threads as they are asked for and decides, from sets chosen by the test,
 * whether each is refused, held back or started plainly. The sets, the count and the holding flag
 * are shared under one mutex. Filling either set replaces it, clears the other and restarts the
 * count, so that call must come before the click whose creations it is for.
 */
#include "failing_thread_start.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "../../Thread/common/writer.h"

namespace {
std::mutex g_mutex;
std::condition_variable g_released;
std::set<int> g_failing;
std::set<int> g_held;
bool g_holding = false;
int g_created = 0;  // writer thread creations asked for since the last Fail... or Hold...

// A held writer's routine and pane, for its thread to run once released.
struct Held {
    Win32Writers::Routine routine;
    void* pane;
};

UINT RunWhenReleased(LPVOID param) {
    Held held = *static_cast<Held*>(param);
    delete static_cast<Held*>(param);
    {
        std::unique_lock lock(g_mutex);
        // The condition is tested before any waiting, so a release that came before this thread
        // ran is not missed.
        g_released.wait_for(lock, std::chrono::seconds(25), [] { return !g_holding; });
    }
    return held.routine(held.pane);
}
}  // namespace

void FailWriterThreadStarts(std::set<int> numbers) {
    std::lock_guard lock(g_mutex);
    g_failing = std::move(numbers);
    g_held.clear();
    g_created = 0;
}

void HoldWriterThreadStarts(std::set<int> numbers) {
    std::lock_guard lock(g_mutex);
    g_failing.clear();
    g_held = std::move(numbers);
    g_holding = true;
    g_created = 0;
}

void ReleaseHeldWriters() {
    {
        std::lock_guard lock(g_mutex);
        g_holding = false;
    }
    g_released.notify_all();
}

// User-interface thread, as in the programs.
CWinThread* Win32Writers::StartSuspended(Routine routine, void* pane) {
    bool held;
    {
        std::lock_guard lock(g_mutex);
        // Counted before the refusal: with {1} the first creation fails and the next, number 2,
        // still starts.
        const int number = ++g_created;
        if (g_failing.count(number) != 0) return nullptr;
        held = g_held.count(number) != 0;
    }
    if (held) {
        return AfxBeginThread(&RunWhenReleased, new Held{routine, pane}, THREAD_PRIORITY_NORMAL, 0,
                              CREATE_SUSPENDED, nullptr);
    }
    return AfxBeginThread(routine, pane, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
}
