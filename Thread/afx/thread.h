// Worker threads. A CWinThread is created by AfxBeginThread and, by default, deletes itself when
// its thread ends: whoever starts a thread may use the object only until it resumes the thread.
#pragma once

#include <windows.h>

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread {
public:
    CWinThread(AFX_THREADPROC routine, LPVOID param) : m_routine(routine), m_param(param) {}
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    virtual ~CWinThread();

    // Lets a suspended thread run; returns the previous suspend count.
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD,
                                      LPSECURITY_ATTRIBUTES);
    static unsigned __stdcall ThreadMain(void* self);

    AFX_THREADPROC m_routine;
    LPVOID m_param;
};

// Starts a worker thread that runs routine(param). Returns its thread object, or null when the
// thread cannot be created.
CWinThread* AfxBeginThread(AFX_THREADPROC routine, LPVOID param,
                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
