/* Control numbers of the Semaphore dialog. */
#pragma once

#define IDC_CLOSE 1000
#define IDC_REFRESH 1001
#define IDC_ONE 1002
#define IDC_TWO 1003
#define IDC_THREE 1004
#define IDC_PANE3 1005
#define IDC_PANE2 1006
#define IDC_PANE1 1007
