#include "replay_from_log.h"

#include <cmath>
#include <map>

namespace recorder {
namespace {

// Turns the log's milliseconds into the page's microseconds since the first press.
class Clock {
public:
    explicit Clock(double originMs) : m_originMs(originMs) {}
    std::int64_t Us(double ms) const { return std::llround((ms - m_originMs) * 1000.0); }

private:
    double m_originMs;
};

// The objects of the run, numbered in the order first met, each named by its first release (a
// release names one object) or else by the first wait for it alone.
class Objects {
public:
    int Index(std::uint64_t object, const std::string& words, bool namesIt) {
        auto found = m_index.find(object);
        if (found == m_index.end()) {
            found = m_index.emplace(object, int(m_objects.size())).first;
            m_objects.push_back({ObjectKind(words), namesIt ? words : ""});
            m_named.push_back(namesIt);
        }
        if (namesIt && !m_named[found->second]) {
            m_objects[found->second] = {ObjectKind(words), words};
            m_named[found->second] = true;
        }
        return found->second;
    }
    std::vector<ReplayObject> Take() && { return std::move(m_objects); }

private:
    std::map<std::uint64_t, int> m_index;
    std::vector<ReplayObject> m_objects;
    std::vector<bool> m_named;
};

const programs::Pane* PaneOf(const programs::Program& program, int control) {
    for (const programs::Pane& pane : program.panes) {
        if (pane.control == control) return &pane;
    }
    return nullptr;
}

// CLOSE (or Esc), which the page tells as the close.
bool IsClose(const LoggedPress& press) { return press.closes; }

}  // namespace

ReplayRun ReplayFromLog(const RunLog& log, const programs::Program& program,
                        const std::string& title) {
    ReplayRun run;
    run.title = title;
    Clock clock(log.OriginMs());

    // The presses the page tells, numbered anew without CLOSE (and Esc), which the close tells.
    std::map<int, int> pressNumber;  // log index -> page number
    for (size_t i = 0; i < log.presses.size(); ++i) {
        const LoggedPress& press = log.presses[i];
        if (IsClose(press)) continue;
        bool clears = false;
        for (const LoggedClear& clear : log.clears) clears = clears || clear.press == int(i);
        run.presses.push_back({clock.Us(press.ms), press.caption, clears});
        pressNumber[int(i)] = int(run.presses.size());
    }

    Objects objects;
    // Where each of the log's releases is told: by which writer (or the run), as which of its.
    std::map<int, ReplayHandOver> toldAs;
    std::vector<int> writerOf(log.writers.size(), -1);  // log writer -> the run's, -1: left out
    for (const LoggedRelease& release : log.releases)
        objects.Index(release.object, release.what, true);
    for (size_t w = 0; w < log.writers.size(); ++w) {
        const LoggedWriter& logged = log.writers[w];
        const programs::Pane* pane = PaneOf(program, logged.paneControl);
        if (logged.letter == 0 || pane == nullptr || !pressNumber.count(logged.press)) continue;
        ReplayWriter writer{logged.letter, pane->place, pressNumber[logged.press], logged.threadId,
                            clock.Us(logged.beginMs >= 0 ? logged.beginMs : logged.startMs)};
        writer.reader = !logged.reads.empty();
        for (const LoggedRead& read : logged.reads) {
            for (const LoggedCellRead& cell : read.cells) {
                writer.reads.push_back({clock.Us(cell.ms), cell.cell, cell.letter});
            }
        }
        for (const LoggedWait& wait : logged.waits) {
            ReplayWait replayed{clock.Us(wait.beginMs),
                                wait.endMs < 0 ? -1 : clock.Us(wait.endMs),
                                wait.timedOut,
                                {},
                                wait.what};
            replayed.abandoned = wait.abandoned;
            for (std::uint64_t object : wait.objects) {
                replayed.objects.push_back(
                    objects.Index(object, wait.what, wait.objects.size() == 1));
            }
            writer.waits.push_back(replayed);
        }
        for (const LoggedLength& length : logged.lengths) {
            writer.lengths.push_back({clock.Us(length.ms), length.length, length.claimed});
        }
        for (const LoggedStep& step : logged.steps) {
            if (step.kind != LoggedStep::Kind::kSleep && step.kind != LoggedStep::Kind::kPut &&
                step.kind != LoggedStep::Kind::kTake && step.kind != LoggedStep::Kind::kWake)
                continue;
            const LoggedQueueStep& queued = logged.queueSteps[step.index];
            using Queued = ReplayQueueStep::Kind;
            const Queued kind = step.kind == LoggedStep::Kind::kSleep  ? Queued::kSleep
                                : step.kind == LoggedStep::Kind::kPut  ? Queued::kPut
                                : step.kind == LoggedStep::Kind::kTake ? Queued::kTake
                                                                       : Queued::kWake;
            writer.queueSteps.push_back({kind, clock.Us(queued.beginMs),
                                         queued.endMs < 0 ? -1 : clock.Us(queued.endMs),
                                         queued.letter, queued.all, queued.what});
        }
        for (const LoggedStore& store : logged.stores) {
            writer.stores.push_back({clock.Us(store.ms), store.cell});
        }
        for (const LoggedDisplay& display : logged.displays) {
            if (display.endMs < 0) continue;  // the pane never had it
            writer.displays.push_back({clock.Us(display.beginMs), clock.Us(display.endMs),
                                       display.length, display.message});
        }
        for (size_t r = 0; r < log.releases.size(); ++r) {
            const LoggedRelease& release = log.releases[r];
            if (release.writer != int(w)) continue;
            toldAs[int(r)] = {int(run.writers.size()), int(writer.releases.size())};
            writer.releases.push_back(
                {clock.Us(release.ms), objects.Index(release.object, release.what, true)});
        }
        writer.endUs = logged.endMs < 0 ? -1 : clock.Us(logged.endMs);
        writer.leftWaiting = logged.leftWaiting;
        writerOf[w] = int(run.writers.size());
        run.writers.push_back(std::move(writer));
    }
    for (size_t r = 0; r < log.releases.size(); ++r) {
        const LoggedRelease& release = log.releases[r];
        if (release.writer >= 0) continue;
        toldAs[int(r)] = {-1, int(run.releases.size())};
        run.releases.push_back({clock.Us(release.ms),
                                objects.Index(release.object, release.what, true),
                                pressNumber.count(release.press) ? pressNumber[release.press] : 0});
    }
    // The decoder's hand-overs, so that the page tells the ones the trace and the chart show.
    for (size_t w = 0; w < log.writers.size(); ++w) {
        if (writerOf[w] < 0) continue;
        const std::vector<LoggedWait>& waits = log.writers[w].waits;
        for (size_t i = 0; i < waits.size(); ++i) {
            for (int r : waits[i].releasedBy) {
                auto told = toldAs.find(r);
                if (told != toldAs.end()) {
                    run.writers[writerOf[w]].waits[i].handedBy.push_back(told->second);
                }
            }
        }
    }
    run.objects = std::move(objects).Take();
    run.closeUs = log.closeMs < 0 ? -1 : clock.Us(log.closeMs);
    run.scheduled = log.Scheduled();
    for (const LoggedChoice& choice : log.choices) {
        // The close is told as the close, not as a press or a choice.
        if (choice.press >= 0 && IsClose(log.presses[choice.press])) continue;
        int press = choice.pressNumber;
        double ms = choice.ms;
        // A press's choice is logged just before the press it made: told at the press's moment,
        // not before the run's first.
        if (choice.press >= 0) {
            press = pressNumber.count(choice.press) ? pressNumber[choice.press] : 0;
            ms = log.presses[choice.press].ms;
        }
        run.choices.push_back({clock.Us(ms), choice.line, choice.letter, press});
    }
    run.playedOutUs = log.playedOutMs < 0 ? -1 : clock.Us(log.playedOutMs);
    for (const LoggedChallenge& challenge : log.challenges) {
        run.challenges.push_back({clock.Us(challenge.ms), challenge.id});
    }
    return run;
}

}  // namespace recorder
