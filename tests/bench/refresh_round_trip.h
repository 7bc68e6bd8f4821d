// REFRESH round trips: BM_CLICK, sent ahead of any input, returning once the program has handled
// it, while N writers run.
#pragma once

#include <vector>

#include "run.h"

// REFRESH clicks every 20 ms during the first second of the writers' pass (a pass lasts at least
// 2.56 s); the run's writers must have shown their first letter.
std::vector<double> RefreshRoundTrips(const Run& run);
