/* Control numbers of the Event dialog. */
#pragma once

#define IDC_CLOSE 1000
#define IDC_REFRESH 1001
#define IDC_START 1002
#define IDC_PANE3 1003
#define IDC_PANE2 1004
#define IDC_PANE1 1005
