// What the recorder has of one run, free of Windows: the program's event log, decoded, and the
// pane texts it sampled; and the order in which the trace and the chart show the writers.
#pragma once

#include <string>
#include <vector>

#include "run_log.h"

namespace recorder {

// The panes' texts at one moment, top pane first; ms is when the reading had been taken (after
// the last pane was read), on the log's clock. A sample is kept whenever any pane changed.
struct Sample {
    double ms;
    std::vector<std::string> panes;
};

struct Recording {
    std::string program;            // the dialog's caption, e.g. "Mutex"
    std::vector<int> paneControls;  // the panes' control ids, top pane first
    char background = 0;            // what every cell holds when the dialog opens: 0 or 'I'
    RunLog log;
    std::vector<Sample> samples;

    // Where the charts and the trace start (RunLog::OriginMs).
    double OriginMs() const { return log.OriginMs(); }
    // The pane index (0 = top) of a pane's control id; -1 if it is none of the panes.
    int PaneOf(int control) const {
        for (size_t i = 0; i < paneControls.size(); ++i) {
            if (paneControls[i] == control) return int(i);
        }
        return -1;
    }
    // The writers in the order they are shown: by pane, top first, then by start.
    std::vector<int> ShownWriters() const;
    // When the run's story ends: the last writer's end, or the close for a writer that never
    // ended (the log's last event without a close); the last press but the close if that is later.
    double EndMs() const;
};

// "top", "middle", "bottom" (two panes: "top", "bottom").
inline const char* PanePlace(int pane, int paneCount) {
    if (pane == 0) return "top";
    return pane == paneCount - 1 ? "bottom" : "middle";
}

// One waiting span of a writer as the trace and the chart show it: from its thread's start (its
// first wait, before any letter) or from the wait's call, until it returned; one that never did
// (or was given up at the stop request) until the close, or the run's end without one.
struct WaitingSpan {
    double fromMs;
    double toMs;
    const LoggedWait* wait;
    bool ended;
};
std::vector<WaitingSpan> WaitingSpans(const Recording& recording, const LoggedWriter& writer);

// A writer's letters: from its first store to its last display's end (the run's end if none
// ended); false when it stored nothing.
bool WritingSpan(const Recording& recording, const LoggedWriter& writer, double* fromMs,
                 double* toMs);

// "W, LOCK #1, top pane"
std::string WriterName(const Recording& recording, const LoggedWriter& writer);
// The caption of the press that started the writer ("" if none) and its 1-based number (0).
std::string PressCaption(const Recording& recording, const LoggedWriter& writer);
int PressNumber(const Recording& recording, const LoggedWriter& writer);

}  // namespace recorder
