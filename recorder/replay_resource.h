// The resource that holds the replay page's template in record.exe (replay.rc).
#pragma once

#define IDR_REPLAY_TEMPLATE 1
