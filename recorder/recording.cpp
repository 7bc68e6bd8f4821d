/*
 * Derives display order, time spans and labels from one decoded run, which it leaves unchanged. A
 * negative end time marks a writer or wait that never finished, so its span borrows an end from
 * the close or from EndMs. A writer refers to its press by index into the log's presses, so the
 * writer passed in must belong to the recording passed with it.
 */
#include "recording.h"

#include <algorithm>

namespace recorder {

// Sorts indices into log.writers, not the writers. A control that is no pane gives -1 and so sorts
// ahead of the top pane; ties keep log order.
std::vector<int> Recording::ShownWriters() const {
    std::vector<int> order(log.writers.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        int paneA = PaneOf(log.writers[a].paneControl), paneB = PaneOf(log.writers[b].paneControl);
        if (paneA != paneB) return paneA < paneB;
        return log.writers[a].startMs < log.writers[b].startMs;
    });
    return order;
}

double Recording::EndMs() const {
    double end = log.openMs;
    for (const LoggedPress& press : log.presses) {
        if (!press.closes) end = std::max(end, press.ms);
    }
    bool unended = false;
    for (const LoggedWriter& writer : log.writers) {
        if (writer.endMs < 0) unended = true;
        end = std::max(end, writer.endMs);
    }
    // With the latest end so far at 900, no close and lastMs at 1200, an unended writer moves the
    // result to 1200.
    if (unended) end = std::max(end, log.closeMs >= 0 ? log.closeMs : log.lastMs);
    return end;
}

std::vector<WaitingSpan> WaitingSpans(const Recording& recording, const LoggedWriter& writer) {
    std::vector<WaitingSpan> spans;
    for (const LoggedWait& wait : writer.waits) {
        double from = wait.beginMs;
        // A first wait before any letter counts from the thread's start (its creation): what the
        // thread did before it (its pane emptied, the wait's object found, a pause of its
        // program's) is part of getting there.
        bool first = &wait == &writer.waits.front();
        // With a start at 100 and a first wait at 250, a first store at 300 gives 100, but one at
        // 200 gives 250.
        if (first && !wait.retry &&
            (writer.stores.empty() || writer.stores.front().ms > wait.beginMs)) {
            from = writer.startMs;
        }
        bool ended = wait.endMs >= 0;
        // One that never returned, or was given up as the program closed, runs to the close.
        double close = recording.log.closeMs;
        double to = ended ? wait.endMs : close >= wait.beginMs ? close : recording.EndMs();
        // The span points into writer.waits, so it must not outlive that vector or any change that
        // moves its elements.
        spans.push_back({from, to, &wait, ended});
    }
    return spans;
}

bool WritingSpan(const Recording& recording, const LoggedWriter& writer, double* fromMs,
                 double* toMs) {
    if (writer.stores.empty()) return false;
    *fromMs = writer.stores.front().ms;
    // A last display end before the first store cannot close the span, so the run's end does.
    double last = writer.LastDisplayEndMs();
    *toMs = last >= *fromMs ? last : recording.EndMs();
    return true;
}

std::string PressCaption(const Recording& recording, const LoggedWriter& writer) {
    return writer.press >= 0 ? recording.log.presses[writer.press].caption : "";
}

int PressNumber(const Recording& recording, const LoggedWriter& writer) {
    return writer.press >= 0 ? recording.log.presses[writer.press].number : 0;
}

std::string WriterName(const Recording& recording, const LoggedWriter& writer) {
    std::string name(1, writer.letter ? writer.letter : '?');
    if (writer.press >= 0) {
        name += ", " + PressCaption(recording, writer) + " #" +
                std::to_string(PressNumber(recording, writer));
    }
    int pane = recording.PaneOf(writer.paneControl);
    if (pane >= 0) {
        name += std::string(", ") + PanePlace(pane, int(recording.paneControls.size())) + " pane";
    }
    return name;
}

}  // namespace recorder
