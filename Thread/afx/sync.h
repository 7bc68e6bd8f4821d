// Synchronisation objects. Each owns its system object for its whole life and frees it in its
// destructor; none may be destroyed while a thread holds it or waits for it.
#pragma once

#include <windows.h>

// Thrown when the system has no resources left to create an object.
class CResourceException {};

class CSyncObject {
public:
    CSyncObject() = default;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;
    virtual ~CSyncObject();

    // Waits until the calling thread owns the object or the timeout passes; TRUE when it owns it.
    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock() = 0;

    HANDLE m_hObject = nullptr;
};

class CMutex : public CSyncObject {
public:
    // Throws CResourceException when the mutex cannot be created.
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES security = nullptr);

    // Must be called by the owning thread.
    BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
};

// A process-local critical section; it has no handle.
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() { ::InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() override { ::DeleteCriticalSection(&m_sect); }

    // Waits for as long as another thread owns the critical section.
    BOOL Lock() {
        ::EnterCriticalSection(&m_sect);
        return TRUE;
    }
    BOOL Lock(DWORD) override { return Lock(); }
    BOOL Unlock() override {
        ::LeaveCriticalSection(&m_sect);
        return TRUE;
    }

    CRITICAL_SECTION m_sect;
};
