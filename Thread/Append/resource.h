/* Control numbers of the Append dialog. */
#pragma once

#define IDC_PLAIN 1000
#define IDC_INTERLOCKED 1001
#define IDC_LOCKED 1002
#define IDC_REFRESH 1003
#define IDC_CLOSE 1004
#define IDC_PANE1 1005
#define IDC_PANE2 1006
