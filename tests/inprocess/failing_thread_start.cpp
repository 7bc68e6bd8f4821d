#include "failing_thread_start.h"

#include <mutex>

#include "../../Thread/common/writer.h"

namespace {
std::mutex g_mutex;
std::set<int> g_failing;
int g_created = 0;  // writer thread creations asked for since the last FailWriterThreadStarts
}  // namespace

void FailWriterThreadStarts(std::set<int> numbers) {
    std::lock_guard lock(g_mutex);
    g_failing = std::move(numbers);
    g_created = 0;
}

// User-interface thread, as in the programs.
CWinThread* Win32Writers::StartSuspended(Routine routine, void* pane) {
    {
        std::lock_guard lock(g_mutex);
        if (g_failing.count(++g_created) != 0) return nullptr;
    }
    return AfxBeginThread(routine, pane, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
}
