/* Control numbers of the Deadlock dialog. */
#pragma once

#define IDC_ORDERED 1000
#define IDC_CROSSED 1001
#define IDC_BACKOFF 1002
#define IDC_REFRESH 1003
#define IDC_CLOSE 1004
#define IDC_PANE1 1005
#define IDC_PANE2 1006
#define IDC_ALL 1007
