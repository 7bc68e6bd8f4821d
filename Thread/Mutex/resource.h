/* Control numbers of the Mutex dialog. */
#pragma once

#define IDC_REFRESH 1000
#define IDC_CLOSE 1001
#define IDC_UNLOCK 1002
#define IDC_LOCK 1003
#define IDC_PANE2 1006
#define IDC_PANE1 1007
