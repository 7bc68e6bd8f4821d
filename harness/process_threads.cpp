/*
 * Lists a process's threads by filtering a snapshot of the whole system's, since a thread snapshot
 * cannot be limited to one process.
 */
#include "process_threads.h"

#include <tlhelp32.h>

std::optional<std::vector<DWORD>> ProcessThreads(DWORD processId) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<DWORD> ids;
    THREADENTRY32 entry{};
    // Thread32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL ok = ::Thread32First(snapshot, &entry); ok; ok = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == processId) ids.push_back(entry.th32ThreadID);
    }
    ::CloseHandle(snapshot);
    return ids;
}

int CountThreads(DWORD processId) {
    auto threads = ProcessThreads(processId);
    return threads ? static_cast<int>(threads->size()) : -1;
}
