// A recorded run as plain data files for the chart's gnuplot script (chart.gp): whitespace-
// separated columns, one record a line, '#' comments at the top. Seconds count from the first
// press. Rows are writers, in the trace's order (by pane, then by start); row 0 is drawn at the
// top. Lanes are panes (lane 0 the top pane), for the panes' last texts.
//
//   rows.dat       row letter place "label"        e.g. 0 W top "#1 LOCK" (a scheduled run's
//                                                  thread left ready or blocked: "#1 LOCK, left
//                                                  waiting")
//   progress.dat   seconds row letters             each store: letters stored so far; a blank
//                                                  line after each writer (gnuplot does not join
//                                                  across it)
//   waiting.dat    row from to timed_out           each waiting span (see recording.h); 1 where
//                                                  it timed out. A scheduled run's spans leave
//                                                  out the thread's stretches in held.dat
//   held.dat       row from to                     a scheduled run's: each stretch of a waiting
//                                                  span in which the thread stood at its gate for
//                                                  the learner, not for an object: before its
//                                                  wait's first try, and from the hand-over until
//                                                  it was let take what it was handed
//   reading.dat    row from to                     each reading of a reader, its pass
//   handovers.dat  from row_from to row_to         a release that handed over to a wait (its
//                                                  writer's row; run_log.h's releasedBy, as the
//                                                  trace's flows) and the start of what it let
//                                                  begin (the waiter's row); releases by the
//                                                  user-interface thread have row -1
//   presses.dat    seconds number caption          every press but the close, in order
//   extent.dat     seconds                         the run's end (recording.h's EndMs)
//   lanes.dat      lane place                      the panes, top first
//   cells.dat      lane cell code                  each pane's last sampled text, cell by cell
//                                                  from 0: code is the letter's character code;
//                                                  none for a text that is a writer's message
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "recording.h"

namespace recorder {

// The files above: name and content.
std::vector<std::pair<std::string, std::string>> ChartFiles(const Recording& recording);

}  // namespace recorder
