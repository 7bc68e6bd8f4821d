// What the figures time with besides the panes: threads' and processes' CPU time, and the
// Sleep(10) period that every pass is compared with.
#pragma once

#include <windows.h>

#include <cmath>
#include <map>
#include <thread>

// Milliseconds in a FILETIME (100 ns units).
double Ms(FILETIME time);

// The CPU time, user and kernel, that a thread has used so far; NAN when it cannot be read.
double ThreadCpuMs(DWORD threadId);

// The CPU time, user and kernel, that a process has used so far, as GetProcessTimes says.
double ProcessCpuMs(HANDLE process);

// The CPU time of each thread of a process. Wine 8's GetProcessTimes reports next to nothing for
// another process (a process spinning for 2 s showed 20 ms; the table's notes compare the two),
// while GetThreadTimes works, so a process's time is the sum over its threads; a window that
// compares two such readings must not see threads start or end.
using ThreadTimes = std::map<DWORD, double>;

ThreadTimes ProcessThreadCpu(DWORD processId);

// The CPU time that the threads in both readings used between them; only those in `only` when
// it is given.
double CpuBetween(const ThreadTimes& before, const ThreadTimes& after,
                  const ThreadTimes* only = nullptr);

// Measures the period of Sleep(10), 256 times over, on a thread of its own while a pass runs.
class SleepReference {
public:
    SleepReference();
    ~SleepReference() { PeriodMs(); }
    SleepReference(const SleepReference&) = delete;
    SleepReference& operator=(const SleepReference&) = delete;
    // Waits for the 256 pauses to end.
    double PeriodMs();

private:
    double m_periodMs = NAN;
    std::thread m_thread;
};
