// How many threads a process has, as the system lists them.
#pragma once

#include <windows.h>

// The number of threads of the process; -1 when the system would not list them.
int CountThreads(DWORD processId);
