/* Control numbers of the ReadWrite dialog. */
#pragma once

#define IDC_SHARED 1000
#define IDC_EXCLUSIVE 1001
#define IDC_NONE 1002
#define IDC_REFRESH 1003
#define IDC_CLOSE 1004
#define IDC_PANE1 1005
#define IDC_PANE2 1006
#define IDC_PANE3 1007
