/*
 * Reads CPU time per thread or process in milliseconds, sums its growth between two readings, and
 * times Sleep(10) on a background thread. A failed read becomes NAN, which carries into the sums.
 */
#include "clocks.h"

#include <vector>

#include "clock.h"
#include "pane_text.h"
#include "process_threads.h"

double Ms(FILETIME time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;
}

double ThreadCpuMs(DWORD threadId) {
    HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == nullptr) return NAN;
    FILETIME created, exited, kernel, user;
    BOOL ok = ::GetThreadTimes(thread, &created, &exited, &kernel, &user);
    ::CloseHandle(thread);
    return ok ? Ms(kernel) + Ms(user) : NAN;
}

double ProcessCpuMs(HANDLE process) {
    FILETIME created, exited, kernel, user;
    return ::GetProcessTimes(process, &created, &exited, &kernel, &user) ? Ms(kernel) + Ms(user)
                                                                         : NAN;
}

ThreadTimes ProcessThreadCpu(DWORD processId) {
    ThreadTimes times;
    // Without a thread list the map stays empty, and CpuBetween then gives 0, not NAN.
    for (DWORD id : ProcessThreads(processId).value_or(std::vector<DWORD>{})) {
        times[id] = ThreadCpuMs(id);
    }
    return times;
}

double CpuBetween(const ThreadTimes& before, const ThreadTimes& after, const ThreadTimes* only) {
    double sum = 0;
    for (auto [id, ms] : after) {
        // Readings of 30 then 50 ms add 20; a thread missing from either adds nothing.
        if (before.count(id) && (only == nullptr || only->count(id))) sum += ms - before.at(id);
    }
    return sum;
}

// m_periodMs is declared before m_thread, so its NAN is set before the thread can store a result.
SleepReference::SleepReference()
    : m_thread([this] {
          double start = NowMs();
          for (size_t i = 0; i < kCells; ++i) ::Sleep(10);
          m_periodMs = (NowMs() - start) / kCells;
      }) {}

double SleepReference::PeriodMs() {
    // Joining makes the thread's result safe to read; later calls, the destructor's included, skip
    // it.
    if (m_thread.joinable()) m_thread.join();
    return m_periodMs;
}
