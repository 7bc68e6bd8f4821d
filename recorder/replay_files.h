// What record.exe needs around the replay page on Windows: the page's template, compiled into
// record.exe as a resource, the facts table's colours, and opening a page in the default
// browser. record.exe's main thread.
#pragma once

#include <string>

#include "program_facts.h"
#include "run_log.h"

namespace recorder {

// Writes folder\replay.html for the run the log tells; returns the page's path, or "" with
// *error when it could not.
std::string WriteReplayPage(const std::string& folder, const RunLog& log,
                            const programs::Program& program, const std::string& title,
                            std::string* error);

// replay/replay-template.html as record.exe holds it; empty if the resource is missing.
std::string ReplayTemplate();

// Thread/programs.json's colours, letter to colour, as JSON.
std::string ReplayColours();

// Opens the file in the program the user's system opens .html files with; false, with *error
// saying that none could and where the page is, when it could not.
bool OpenInBrowser(const std::string& path, std::string* error);

}  // namespace recorder
