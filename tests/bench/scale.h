// The leading writer's pass among N unguarded writers, and how busy the user-interface thread is
// meanwhile.
#pragma once

#include "results_table.h"

// Every program with about n writers.
Row ScaleRow(int writers);
