// The scheduler: step mode's own window beside the program's dialog, a modeless dialog built in
// code (no program's resources change). It lists every scheduled thread with its state and its
// next step, and every object as the account has it; the learner lets threads go from it, and
// every choice, the presses too, is kept as a schedule that can be saved, played back and undone.
// User-interface thread only.
#pragma once

#include <windows.h>

namespace stepmode {

// Opens the scheduler beside dialog, the program's main dialog, which owns it: when the dialog
// goes, so does the scheduler. With a schedule file on the command line, starts playing it.
void OpenScheduler(HWND dialog);

}  // namespace stepmode
