#include "programs.h"

#include <algorithm>
#include <cmath>

#include "baseline_ids.h"

// Control numbers as the programs' resource headers give them.
const Program kProgram[] = {
    {"Baseline",
     "tests/bench/baseline",
     {IDC_PANE},
     0,
     IDC_REFRESH,
     IDC_CLOSE,
     IDC_START,
     {IDC_PANE},
     IDC_START,
     1,
     1,
     Idle::kNone},
    // LOCK 1003, UNLOCK 1002, REFRESH 1000, CLOSE 1001; panes 1007 (top), 1006.
    {"Mutex",
     "Thread/Mutex",
     {1007, 1006},
     0,
     1000,
     1001,
     1003,
     {1007, 1006},
     1002,
     2,
     2,
     Idle::kPair},
    // LOCK 1007, UNLOCK 1005, REFRESH 1003, CLOSE 1001; panes 1000 (top), 1002.
    {"Vestrel",
     "Thread/Vestrel",
     {1000, 1002},
     'I',
     1003,
     1001,
     1007,
     {1000, 1002},
     1005,
     2,
     2,
     Idle::kPair},
    // ONE 1002, THREE 1004, REFRESH 1001, CLOSE 1000; panes 1007 (top), 1006, 1005.
    {"Semaphore",
     "Thread/Semaphore",
     {1007, 1006, 1005},
     0,
     1001,
     1000,
     1002,
     {1007, 1006, 1005},
     1004,
     3,
     3,
     Idle::kSecondOfThree},
    // START 1002, REFRESH 1001, CLOSE 1000; panes 1005 (top), 1004, 1003. The bottom writer
    // writes alone once the two others are done; START starts two unguarded writers and the
    // bottom one, which waits for them.
    {"Event",
     "Thread/Event",
     {1005, 1004, 1003},
     0,
     1001,
     1000,
     1002,
     {1003},
     1002,
     2,
     3,
     Idle::kNone},
};
const int kPrograms = sizeof kProgram / sizeof kProgram[0];
const int kWriterCounts[4] = {2, 10, 40, 100};

int ClicksFor(const Program& program, int writers) {
    return std::max(1, static_cast<int>(std::lround(double(writers) / program.writersPerClick)));
}
