// The threads of another process, as the system lists them: what the benchmark times and the
// recorder counts to see the writers come and go.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

// The ids of the process's threads; nothing when the system would not list them.
std::optional<std::vector<DWORD>> ProcessThreads(DWORD processId);

// How many threads the process has; -1 when the system would not list them.
int CountThreads(DWORD processId);
