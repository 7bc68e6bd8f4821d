/* Control numbers of the baseline's dialog, shared by its program and resource script. */
#pragma once

#define IDD_BASELINE 100
#define IDC_START 1000
#define IDC_REFRESH 1001
#define IDC_CLOSE 1002
#define IDC_PANE 1003
