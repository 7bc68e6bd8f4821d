// Waits and releases that tell the event log what they wait for and release, in words (such as
// "the mutex"), and otherwise do exactly what the calls they wrap do. The thread that waits or
// releases calls them: writer threads, and the user-interface thread when it sets an event.
#pragma once

#include <windows.h>

#include "event_log.h"

// Takes guard (a CMutex or a CCriticalSection), waiting for as long as another thread holds it.
template <class Guard>
void LockLogged(Guard& guard, const char* what) {
    eventlog::WaitsFor(&guard, what);
    guard.Lock();
    eventlog::WaitEnded();
}

template <class Guard>
void UnlockLogged(Guard& guard, const char* what) {
    eventlog::Releasing(&guard, what);
    guard.Unlock();
}

inline DWORD WaitLogged(HANDLE object, const char* what, DWORD timeoutMs = INFINITE) {
    eventlog::WaitsFor(object, what);
    DWORD result = ::WaitForSingleObject(object, timeoutMs);
    eventlog::WaitEnded(result == WAIT_TIMEOUT);
    return result;
}

// Waits until every one of the objects is signalled.
inline DWORD WaitForAllLogged(DWORD count, const HANDLE* objects, const char* what,
                              DWORD timeoutMs = INFINITE) {
    eventlog::WaitsFor(objects[0], what);
    for (DWORD i = 1; i < count; ++i) eventlog::WaitAlsoFor(objects[i]);
    DWORD result = ::WaitForMultipleObjects(count, objects, TRUE, timeoutMs);
    eventlog::WaitEnded(result == WAIT_TIMEOUT);
    return result;
}

inline BOOL SetEventLogged(HANDLE event, const char* what) {
    eventlog::Releasing(event, what);
    return ::SetEvent(event);
}

// Releases a mutex known by its handle.
inline BOOL ReleaseMutexLogged(HANDLE mutex, const char* what) {
    eventlog::Releasing(mutex, what);
    return ::ReleaseMutex(mutex);
}

// Gives one unit back.
inline BOOL ReleaseSemaphoreLogged(HANDLE semaphore, const char* what) {
    eventlog::Releasing(semaphore, what);
    return ::ReleaseSemaphore(semaphore, 1, nullptr);
}
