// A run's story as plain data files for the chart's gnuplot script: whitespace-separated
// columns, one record a line, '#' comments at the top. Lanes are panes: lane 0 is the top pane.
// Seconds count from the first press.
//
//   lanes.dat     lane letter place                 e.g. "0 O top"
//   progress.dat  seconds lane lo hi pass           one line per point; a blank line after each
//                                                   pass (gnuplot does not join across it); lo
//                                                   and hi are letters stored, 1..256, lo == hi
//                                                   where the text tells exactly; pass counts
//                                                   from 1 within the lane
//   waiting.dat   lane from to pass                 from the press to the first sample showing
//                                                   the pass (seconds); passes never seen have
//                                                   no line
//   presses.dat   seconds button                    every press, in order
//   cells.dat     lane cell code                    the lane's last text, cell by cell from 0:
//                                                   code is the letter's character code
//   notes.dat     seconds lane "text"               what the texts could not tell
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "timeline.h"

namespace recorder {

// The files above: name and content.
std::vector<std::pair<std::string, std::string>> ChartFiles(const Story& story);

}  // namespace recorder
