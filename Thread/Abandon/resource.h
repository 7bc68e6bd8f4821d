/* Control numbers of the Abandon dialog. */
#pragma once

#define IDC_RELEASE 1000
#define IDC_ABANDON 1001
#define IDC_SECTION 1002
#define IDC_REFRESH 1003
#define IDC_CLOSE 1004
#define IDC_PANE1 1005
#define IDC_PANE2 1006
