/*
 * Waits on a system handle and closes it at destruction.
 */
#include "sync.h"

CSyncObject::~CSyncObject() {
    // A critical section leaves the handle null, so there is nothing to close.
    if (m_hObject != nullptr) ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) {
    DWORD result = ::WaitForSingleObject(m_hObject, timeout);
    // A timeout or a failed wait gives FALSE.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;  // an abandoned mutex is owned
}

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES security) {
    m_hObject = ::CreateMutexA(security, initiallyOwn, name);
    if (m_hObject == nullptr) throw CResourceException();
}
