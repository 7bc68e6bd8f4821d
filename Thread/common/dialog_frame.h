/* The frame and control styles of the demos' main dialog, shared by their resource scripts. */
#pragma once

#include "shell_ids.h"

/* A modal frame with a caption and no system menu; its own taskbar button. */
#define DEMO_DIALOG_STYLE \
    (WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS)
#define DEMO_DIALOG_EXSTYLE WS_EX_APPWINDOW
/* Weight 0, not italic, character set 1 (DEFAULT_CHARSET, which resource scripts do not see). */
#define DEMO_FONT(points) FONT points, "MS Shell Dlg", 0, 0, 1

/* CONTROL adds WS_CHILD | WS_VISIBLE; the classes are the system's atoms for static text (0x0082)
   and buttons (0x0080). A pane shows a long run of letters on one line, clipped at its right. */
#define DEMO_PANE(id, x, y, width, height) \
    CONTROL "", id, 0x0082, SS_LEFT | WS_GROUP, x, y, width, height
#define DEMO_BUTTON(caption, id, x, y) \
    CONTROL caption, id, 0x0080, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14
