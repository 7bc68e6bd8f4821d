// The programs' writer threads, in a file of its own: in-process tests link a stand-in that can
// refuse a thread, to drive a real click through a failed start.
#include "writer.h"

CWinThread* Win32Writers::StartSuspended(Routine routine, void* pane) {
    return AfxBeginThread(routine, pane, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
}
