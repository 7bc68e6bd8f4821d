/*
 * Creates a worker thread suspended, stores its handle and id in its object, and only then lets it
 * run the routine.
 */
#include "thread.h"

#include <process.h>

CWinThread::~CWinThread() {
    // Closing the handle does not end the thread, so ThreadMain can delete its own object while
    // still running.
    if (m_hThread != nullptr) ::CloseHandle(m_hThread);
}

unsigned __stdcall CWinThread::ThreadMain(void* self) {
    auto* thread = static_cast<CWinThread*>(self);
    // Kept in a local because the object may be gone before the return.
    UINT exitCode = thread->m_routine(thread->m_param);
    if (thread->m_bAutoDelete) delete thread;
    return exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC routine, LPVOID param, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security) {
    auto* thread = new CWinThread(routine, param);
    // Always created suspended, so that the object is complete before its thread can delete it.
    unsigned id = 0;
    uintptr_t handle = ::_beginthreadex(security, stackSize, &CWinThread::ThreadMain, thread,
                                        CREATE_SUSPENDED, &id);
    if (handle == 0) {
        // No thread started, so ThreadMain will never delete the object.
        delete thread;
        return nullptr;
    }
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    thread->m_nThreadID = id;
    ::SetThreadPriority(thread->m_hThread, priority);
    if ((createFlags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
    return thread;
}
