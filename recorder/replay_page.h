// The replay page of a run: replay/replay-template.html with the run's data (replay/README.md)
// and title written in. Free of Windows; record.exe calls it on its main thread.
#pragma once

#include <string>

#include "replay_run.h"

namespace recorder {

// The page's data: one line of JSON, delta-coded, with every '<' written \u003c so that no text
// in it can end the script element it sits in. programRow is the program's row of
// Thread/programs.json and colours that table's colours (letter to colour), each as JSON.
std::string ReplayData(const ReplayRun& run, const std::string& programRow,
                       const std::string& colours);

// The page: pageTemplate with @@REPLAY_DATA@@ and @@REPLAY_TITLE@@ filled in; empty when the
// template lacks either.
std::string ReplayPage(const std::string& pageTemplate, const ReplayRun& run,
                       const std::string& programRow, const std::string& colours);

}  // namespace recorder
