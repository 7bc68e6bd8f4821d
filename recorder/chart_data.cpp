#include "chart_data.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace recorder {
namespace {

// The hand-over arrows drawn from one row into another, at most.
constexpr int kArrowsPerPair = 4;

std::string Seconds(double ms, double origin) {
    char out[32];
    std::snprintf(out, sizeof out, "%.4f", (ms - origin) / 1000.0);
    return out;
}

// When the learner let the run go free (a schedule's last line `free`); never where it did not.
double FreedMs(const RunLog& log) {
    for (const LoggedChoice& choice : log.choices) {
        if (choice.line == "free") return choice.ms;
    }
    return 1e300;
}

// A waiting span of a scheduled thread, less the time it stood at its gate for the learner:
// before the wait's first try (the wait is logged from then) and, once the releases that handed
// it its objects were made, until the learner let it take them. Those stretches go to `held`.
WaitingSpan ForItsObjects(const WaitingSpan& span, const RunLog& log,
                          std::vector<std::pair<double, double>>* held) {
    const LoggedWait& wait = *span.wait;
    WaitingSpan left = span;
    left.fromMs = std::max(span.fromMs, std::min(wait.beginMs, span.toMs));
    if (left.fromMs > span.fromMs) held->push_back({span.fromMs, left.fromMs});
    if (!span.ended || wait.timedOut || wait.releasedBy.empty()) return left;
    double handedMs = left.fromMs;
    for (int r : wait.releasedBy) handedMs = std::max(handedMs, log.releases[r].ms);
    if (handedMs < left.toMs) {
        held->push_back({handedMs, left.toMs});
        left.toMs = handedMs;
    }
    return left;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ChartFiles(const Recording& recording) {
    const RunLog& log = recording.log;
    const double origin = recording.OriginMs();
    const int paneCount = int(recording.paneControls.size());
    std::string rows = "# row letter place \"label\"\n";
    std::string progress = "# seconds row letters\n";
    std::string waiting = "# row from to timed_out\n";
    std::string held = "# row from to\n";
    const double freedMs = FreedMs(log);
    std::string reading = "# row from to\n";
    std::string handovers = "# from row_from to row_to\n";
    std::string presses = "# seconds number caption\n";
    std::string lanes = "# lane place\n";
    std::string cells = "# lane cell code\n";

    std::vector<int> shown = recording.ShownWriters();
    std::map<int, int> rowOf;  // writer index -> row
    for (size_t row = 0; row < shown.size(); ++row) rowOf[shown[row]] = int(row);
    for (size_t row = 0; row < shown.size(); ++row) {
        const LoggedWriter& writer = log.writers[shown[row]];
        const std::string r = std::to_string(row);
        int pane = recording.PaneOf(writer.paneControl);
        rows += r + " " + std::string(1, writer.letter ? writer.letter : '?') + " " +
                (pane >= 0 ? PanePlace(pane, paneCount) : "unknown") + " \"#" +
                std::to_string(PressNumber(recording, writer)) + " " +
                PressCaption(recording, writer) + (writer.leftWaiting ? ", left waiting" : "") +
                "\"\n";
        for (size_t i = 0; i < writer.stores.size(); ++i) {
            progress +=
                Seconds(writer.stores[i].ms, origin) + " " + r + " " + std::to_string(i + 1) + "\n";
        }
        // A queue's thread: its letters put or taken count as its letters, its sleeps as waits.
        int passed = 0;
        for (const LoggedStep& step : writer.steps) {
            const bool letter = (step.kind == LoggedStep::Kind::kPut ||
                                 step.kind == LoggedStep::Kind::kTake) &&
                                writer.queueSteps[step.index].letter != 0;
            if (letter) {
                progress += Seconds(step.ms, origin) + " " + r + " " + std::to_string(++passed) +
                            "\n";
            }
            if (step.kind == LoggedStep::Kind::kSleep) {
                const LoggedQueueStep& sleep = writer.queueSteps[step.index];
                double end = sleep.endMs >= 0 ? sleep.endMs : recording.EndMs();
                waiting += r + " " + Seconds(sleep.beginMs, origin) + " " + Seconds(end, origin) +
                           " 0\n";
            }
        }
        progress += "\n";
        for (WaitingSpan span : WaitingSpans(recording, writer)) {
            std::vector<std::pair<double, double>> stretches;
            if (log.Scheduled() && span.wait->beginMs < freedMs) {
                span = ForItsObjects(span, log, &stretches);
            }
            for (const auto& [from, to] : stretches) {
                held += r + " " + Seconds(from, origin) + " " + Seconds(to, origin) + "\n";
            }
            waiting += r + " " + Seconds(span.fromMs, origin) + " " + Seconds(span.toMs, origin) +
                       " " + (span.wait->timedOut ? "1" : "0") + "\n";
        }
        for (const LoggedRead& read : writer.reads) {
            double end = read.endMs >= 0 ? read.endMs : recording.EndMs();
            reading += r + " " + Seconds(read.beginMs, origin) + " " + Seconds(end, origin) + "\n";
        }
        // A writer that takes its guard for each letter (Append's LOCKED) is handed it hundreds
        // of times: past the first few between two rows, arrows would hide the rows.
        std::map<int, int> arrowsFrom;  // row handing over -> arrows drawn into this row
        for (const LoggedWait& wait : writer.waits) {
            if (wait.endMs < 0 || wait.timedOut) continue;
            double into = writer.FirstStoreMs() >= wait.endMs ? writer.FirstStoreMs() : wait.endMs;
            for (int released : wait.releasedBy) {
                const LoggedRelease& release = log.releases[released];
                int from = release.writer >= 0 ? rowOf[release.writer] : -1;
                if (++arrowsFrom[from] > kArrowsPerPair) continue;
                handovers += Seconds(release.ms, origin) + " " + std::to_string(from) + " " +
                             Seconds(into, origin) + " " + std::to_string(row) + "\n";
            }
            // An abandoned mutex is handed over by its holder's end, with no release.
            auto from = rowOf.find(wait.abandonedBy);
            if (wait.abandoned && from != rowOf.end() && log.writers[wait.abandonedBy].endMs >= 0) {
                handovers += Seconds(log.writers[wait.abandonedBy].endMs, origin) + " " +
                             std::to_string(from->second) + " " + Seconds(into, origin) + " " +
                             std::to_string(row) + "\n";
            }
        }
    }
    for (const LoggedPress& press : log.presses) {
        if (press.closes) continue;  // CLOSE: the run is over
        presses += Seconds(press.ms, origin) + " " + std::to_string(press.number) + " " +
                   (press.caption.empty() ? "Esc" : press.caption) + "\n";
    }
    std::string extent = "# seconds\n" + Seconds(recording.EndMs(), origin) + "\n";
    // A pane's last text cell by cell, unless it is a message of its writer's ("holds A"), which
    // is not letters; of a text with a line below, the letters above it.
    std::string letters(1, recording.background);
    for (const LoggedWriter& writer : log.writers) letters += writer.letter;
    for (int lane = 0; lane < paneCount; ++lane) {
        lanes += std::to_string(lane) + " " + PanePlace(lane, paneCount) + "\n";
        if (recording.samples.empty()) continue;
        std::string text = recording.samples.back().panes[lane];
        // A writer's line below the letters (an appender's count of letters lost) is no cell.
        text = text.substr(0, text.find("\r\n"));
        if (text.find_first_not_of(letters) != std::string::npos) continue;
        for (size_t cell = 0; cell < text.size(); ++cell) {
            cells += std::to_string(lane) + " " + std::to_string(cell) + " " +
                     std::to_string(static_cast<unsigned char>(text[cell])) + "\n";
        }
    }
    return {{"rows.dat", rows},       {"progress.dat", progress}, {"waiting.dat", waiting},
            {"held.dat", held},       {"reading.dat", reading},   {"handovers.dat", handovers},
            {"presses.dat", presses}, {"extent.dat", extent},     {"lanes.dat", lanes},
            {"cells.dat", cells}};
}

}  // namespace recorder
