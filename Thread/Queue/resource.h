/* Control numbers of the Queue dialog. */
#pragma once

#define IDC_WHILE 1000
#define IDC_IF 1001
#define IDC_REFRESH 1002
#define IDC_CLOSE 1003
#define IDC_PANE1 1004
#define IDC_PANE2 1005
#define IDC_PANE3 1006
