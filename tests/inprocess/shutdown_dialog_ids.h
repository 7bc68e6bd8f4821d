/* Control numbers of the shutdown test's dialog; included by C++ and by the resource compiler. */
#pragma once

#define IDC_START 1000
#define IDC_CLOSE 1001
#define IDC_PANE_FIRST 1010 /* and the next ones, one pane per writer, top first */
