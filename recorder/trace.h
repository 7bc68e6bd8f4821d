// A recorded run in the Trace Event Format (the JSON object with "traceEvents"), for Perfetto's
// UI, chrome://tracing or speedscope. Times are microseconds from the first press.
//
//   - The user-interface thread's track, "user interface" (tid 1), first: an instant event per
//     press, named after its caption, with args press (1-based, counting every press) and caption;
//     "close" when CLOSE or Esc ended the dialog, "closed" once its writers had stopped.
//   - One track per writer thread, with a tid of its own (the system reuses thread ids; the id
//     is in args.thread), named like "D, LOCK #1, bottom pane", sorted by pane, top first, then
//     by start. On it:
//       "waiting"  from the thread's start, its creation (or, for a later wait or a retry, from
//                  the wait's call)
//                  until it holds what it waits for; args.what says what, args.objects which
//                  objects (the program's handles, as hex strings); a wait that timed out
//                  has timed_out: true, one never ended runs to the run's end with ended: false;
//       "writing"  from its first letter stored to its last display ended, args.letters stored;
//       "reading"  a reader's reading;
//       "left waiting"  in a scheduled run, from when its schedule was played out to the run's
//                  end, for a thread still ready or blocked then (it never ended);
//       "release"  a microsecond at each release (a mutex released, a unit given back, an event
//                  set), args.what and args.object.
//     Every slice has args letter, pane (top, middle, bottom), press, caption and thread. Slices
//     on a track nest (none overlaps another partly).
//   - A flow (ph s/f, cat "hand-over") from each release that handed over to a wait to the slice
//     the wait let begin: per object waited for, the latest release of it logged before the wait
//     returned (run_log.h's releasedBy). A mutex's, a critical section's or a lock's release
//     hands over only to a wait already under way when it was made, an event set or a unit given
//     back to the wait that took it however late that began, and no release to its own thread;
//     a wait that found its object free has no flow.
//   - A counter for each pane that letters were stored for, "<place> pane: letters stored", one
//     series per writer that stored them ("W #1"). A pane whose threads store nothing has none:
//     a reader's (ReadWrite's top and middle), or one whose writer only says what it holds
//     (Deadlock's CROSSED).
#pragma once

#include <string>

#include "recording.h"

namespace recorder {

std::string TraceJson(const Recording& recording);

}  // namespace recorder
