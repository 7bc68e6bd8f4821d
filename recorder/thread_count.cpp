/*
 * Walks a snapshot of the whole system's threads and counts those the process owns, since a thread
 * snapshot cannot be limited to one process.
 */
#include "thread_count.h"

#include <tlhelp32.h>

int CountThreads(DWORD processId) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize is set.
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL ok = ::Thread32First(snapshot, &entry); ok; ok = ::Thread32Next(snapshot, &entry)) {
        count += entry.th32OwnerProcessID == processId;
    }
    ::CloseHandle(snapshot);
    return count;
}
