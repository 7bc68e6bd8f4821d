/* Control numbers of the Vestrel dialog. */
#pragma once

#define IDC_PANE1 1000
#define IDC_CLOSE 1001
#define IDC_PANE2 1002
#define IDC_REFRESH 1003
#define IDC_UNLOCK 1005
#define IDC_LOCK 1007
