/* Control numbers of the Broadcast dialog. */
#pragma once

#define IDC_AUTO 1000
#define IDC_MANUAL 1001
#define IDC_SIGNAL 1002
#define IDC_REFRESH 1003
#define IDC_CLOSE 1004
#define IDC_PANE1 1005
#define IDC_PANE2 1006
#define IDC_PANE3 1007
