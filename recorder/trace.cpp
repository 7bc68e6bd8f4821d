/*
 * Turns a recorded run into one JSON text of trace events. The log's millisecond times are
 * converted to whole nanoseconds from the run's origin, and each shown writer's spans are gathered
 * as slices on a track of its own, the user-interface thread's on track 1. Releases join the
 * tracks next and are trimmed against the other slices there, which is why nothing is printed from
 * a track until it is complete. Instants, hand-over arrows and letter counters follow, the arrows
 * looking up the finished tracks for where to end. Every event is appended to a single string,
 * which is wrapped as the document at the end.
 */
#include "trace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "json_text.h"

namespace recorder {
namespace {

// An object's identity in the program, as a JSON string: handles are hex to a reader of the trace.
std::string ObjectName(uint64_t object) {
    // Two quotes, "0x", at most 16 hex digits and the final zero make 21 characters, so no 64-bit
    // value is cut short.
    char out[24];
    std::snprintf(out, sizeof out, "\"0x%llx\"", static_cast<unsigned long long>(object));
    return out;
}

std::string ObjectList(const std::vector<uint64_t>& objects) {
    std::string out = "[";
    // A size above 1 means that something already follows the bracket, so only later names get a
    // comma; an empty list gives "[]".
    for (uint64_t object : objects) out += (out.size() > 1 ? "," : "") + ObjectName(object);
    return out + "]";
}

// Times in whole nanoseconds from the origin, so that slices that touch stay touching and
// nested ones nested once printed.
using Ns = long long;

// Prints nanoseconds as microseconds. Three decimals are exactly the nanoseconds, so 1234 becomes
// "1.234" and the rounding done in Trace::At is the only one.
std::string Micro(Ns ns) {
    char out[32];
    std::snprintf(out, sizeof out, "%.3f", ns / 1000.0);
    return out;
}

struct Slice {
    std::string name;
    // Nanoseconds from the origin; `to` is the end, not the length, and Emit prints the
    // difference.
    Ns from, to;
    std::string args;  // the object's members after the writer's common ones, e.g. ,"what":"x"
};

struct Track {
    int tid;
    std::string common;  // the args every slice on it has, without braces
    std::vector<Slice> slices;
};

// The slice's args: its track's, then its own (which begin with a comma).
std::string Args(const Track& track, const Slice& slice) {
    // The comma that begins the slice's own args joins them to the common ones. Without common
    // args, as on the user-interface track, it has to go: ,"what":"x" becomes "what":"x". Empty
    // args are tested first because substr(1) of an empty string throws.
    if (!track.common.empty()) return track.common + slice.args;
    return slice.args.empty() ? "" : slice.args.substr(1);
}

// Collects events as text in the order they are added. Callers pass an event's fields without
// braces and must have quoted their strings already.
class Trace {
public:
    explicit Trace(double originMs) : m_origin(originMs) {}

    // With an origin of 100 ms, 101.5 ms gives 1500000. Equal times always give equal results, so
    // edges that coincide in the log still coincide here.
    Ns At(double ms) const { return std::llround((ms - m_origin) * 1e6); }

    void Add(const std::string& fields) {
        // The separator goes before an event, not after it, so the list never ends in a comma.
        m_out += m_out.empty() ? "\n" : ",\n";
        m_out += "{\"pid\":1," + fields + "}";
    }
    void Name(int tid, const std::string& name, int sortIndex) {
        const std::string t = "\"tid\":" + std::to_string(tid) + ",";
        Add(t + "\"ph\":\"M\",\"name\":\"thread_name\",\"args\":{\"name\":" + JsonQuoted(name) +
            "}");
        Add(t + "\"ph\":\"M\",\"name\":\"thread_sort_index\",\"args\":{\"sort_index\":" +
            std::to_string(sortIndex) + "}");
    }
    void Emit(const Track& track) {
        // Sorts a copy, since the track is const and is read again for the hand-overs.
        std::vector<Slice> slices = track.slices;
        // Outer slices first where two begin together, as the format's readers expect.
        std::stable_sort(slices.begin(), slices.end(), [](const Slice& a, const Slice& b) {
            // Of slices 0 to 5 and 0 to 10, the second comes first and so encloses the other.
            // Equal ones keep the order they were added in.
            return a.from != b.from ? a.from < b.from : a.to > b.to;
        });
        for (const Slice& slice : slices) {
            Add("\"tid\":" + std::to_string(track.tid) +
                ",\"ph\":\"X\",\"name\":" + JsonQuoted(slice.name) +
                ",\"ts\":" + Micro(slice.from) + ",\"dur\":" + Micro(slice.to - slice.from) +
                ",\"args\":{" + Args(track, slice) + "}");
        }
    }
    std::string Json() const { return "{\"traceEvents\":[" + m_out + "\n]}\n"; }

private:
    double m_origin;
    std::string m_out;
};

// A release's slice lasts a microsecond, or less where another slice of its track begins or ends
// sooner, so that it never overlaps one partly.
void FitReleases(Track& track) {
    for (Slice& slice : track.slices) {
        if (slice.name != "release") continue;
        // For a release at 5000 the end starts at 6000; a "writing" slice that begins at 5400
        // pulls it back to 5400.
        Ns end = slice.from + 1000;
        for (const Slice& other : track.slices) {
            if (&other == &slice || other.name == "release") continue;
            for (Ns edge : {other.from, other.to}) {
                // Edges at or before the release's own start do not count, so at least one
                // nanosecond is left.
                if (edge > slice.from && edge < end) end = edge;
            }
        }
        slice.to = end;
    }
}

}  // namespace

std::string TraceJson(const Recording& recording) {
    const RunLog& log = recording.log;
    Trace trace(recording.OriginMs());
    trace.Add("\"ph\":\"M\",\"name\":\"process_name\",\"args\":{\"name\":" +
              JsonQuoted(recording.program) + "}");
    trace.Name(1, "user interface", 0);
    const int paneCount = int(recording.paneControls.size());

    // Writer index -> its track; the user-interface thread's releases go on track 1.
    std::vector<int> shown = recording.ShownWriters();
    std::map<int, Track> tracks;
    Track ui{1, "", {}};
    for (size_t order = 0; order < shown.size(); ++order) {
        const LoggedWriter& writer = log.writers[shown[order]];
        // Track 1 is the user interface's, so the first writer shown gets 2.
        const int tid = int(order) + 2;
        trace.Name(tid, WriterName(recording, writer), int(order) + 1);
        int pane = recording.PaneOf(writer.paneControl);
        // The common args begin without a comma and every slice's own args with one, as Args
        // expects.
        Track track{
            tid,
            "\"letter\":" + JsonQuoted(std::string(1, writer.letter ? writer.letter : '?')) +
                ",\"pane\":" + JsonQuoted(pane >= 0 ? PanePlace(pane, paneCount) : "unknown") +
                ",\"press\":" + std::to_string(PressNumber(recording, writer)) +
                ",\"caption\":" + JsonQuoted(PressCaption(recording, writer)) +
                ",\"thread\":" + std::to_string(writer.threadId),
            {}};
        for (const WaitingSpan& span : WaitingSpans(recording, writer)) {
            std::string args = ",\"what\":" + JsonQuoted(span.wait->what) +
                               ",\"objects\":" + ObjectList(span.wait->objects);
            if (span.wait->timedOut) args += ",\"timed_out\":true";
            if (span.wait->abandoned) {
                args += ",\"abandoned\":true";
                // A negative index means that no writer is named as the one who abandoned it.
                if (span.wait->abandonedBy >= 0) {
                    args += ",\"abandoned_by\":" +
                            JsonQuoted(WriterName(recording, log.writers[span.wait->abandonedBy]));
                }
            }
            if (!span.ended) args += ",\"ended\":false";
            track.slices.push_back({"waiting", trace.At(span.fromMs), trace.At(span.toMs), args});
        }
        double from, to;
        // The two times are uninitialised until WritingSpan succeeds, so they are read only inside
        // this branch.
        if (WritingSpan(recording, writer, &from, &to)) {
            track.slices.push_back({"writing", trace.At(from), trace.At(to),
                                    ",\"letters\":" + std::to_string(writer.stores.size())});
        }
        for (const LoggedRead& read : writer.reads) {
            // A negative end marks a reading that never finished; it is drawn to the run's end and
            // flagged as not ended.
            double end = read.endMs >= 0 ? read.endMs : recording.EndMs();
            track.slices.push_back({"reading", trace.At(read.beginMs), trace.At(end),
                                    ",\"what\":" + JsonQuoted(read.what) +
                                        (read.endMs >= 0 ? "" : ",\"ended\":false")});
        }
        // A scheduled run's thread that the learner left ready or blocked.
        if (writer.leftWaiting && recording.EndMs() >= log.playedOutMs) {
            // The comparison with the run's end above keeps this slice from ending before it
            // begins.
            track.slices.push_back(
                {"left waiting", trace.At(log.playedOutMs), trace.At(recording.EndMs()), ""});
        }
        // Keyed by the writer's index in the log, not its place in `shown`, because releases and
        // waits refer to writers by that index.
        tracks[shown[order]] = track;
    }
    for (const LoggedRelease& release : log.releases) {
        Track& track = release.writer >= 0 ? tracks[release.writer] : ui;
        // Starts with no length; FitReleases sets the end once every slice of the track is known.
        track.slices.push_back({"release", trace.At(release.ms), trace.At(release.ms),
                                ",\"what\":" + JsonQuoted(release.what) +
                                    ",\"object\":" + ObjectName(release.object)});
    }
    for (auto& [writer, track] : tracks) FitReleases(track);
    FitReleases(ui);
    for (int index : shown) trace.Emit(tracks[index]);
    trace.Emit(ui);

    for (const LoggedPress& press : log.presses) {
        trace.Add("\"tid\":1,\"ph\":\"i\",\"s\":\"t\",\"name\":" + JsonQuoted(press.caption) +
                  ",\"ts\":" + Micro(trace.At(press.ms)) + ",\"args\":{\"press\":" +
                  std::to_string(press.number) + ",\"caption\":" + JsonQuoted(press.caption) + "}");
    }
    for (auto [name, ms] : {std::pair{"close", log.closeMs}, std::pair{"closed", log.closedMs}}) {
        // A negative time means that the log has no such moment, so no event is written.
        if (ms < 0) continue;
        trace.Add(std::string("\"tid\":1,\"ph\":\"i\",\"s\":\"t\",\"name\":\"") + name +
                  "\",\"ts\":" + Micro(trace.At(ms)));
    }

    // The hand-overs: from the release's slice to the slice that begins once the wait returned
    // (or, should none begin then, to the slice around the wait's return).
    int flow = 0;
    for (int index : shown) {
        const LoggedWriter& writer = log.writers[index];
        const Track& track = tracks[index];
        for (const LoggedWait& wait : writer.waits) {
            // A wait that never returned or that timed out received nothing, so it gets no arrow.
            if (wait.endMs < 0 || wait.timedOut) continue;
            Ns returned = trace.At(wait.endMs);
            Ns into = returned;
            Ns best = -1;
            for (const Slice& slice : track.slices) {
                // Finds the earliest slice that begins at or after the return: for a return at
                // 5000 and slices at 2000, 7000 and 9000 it is the one at 7000. Releases are
                // passed over, so an arrow does not end on one the thread made itself.
                if (slice.from >= returned && slice.name != "release" &&
                    (best < 0 || slice.from < best)) {
                    best = slice.from;
                }
            }
            if (best >= 0) into = best;
            for (int r : wait.releasedBy) {
                const LoggedRelease& release = log.releases[r];
                int from = release.writer >= 0 ? tracks[release.writer].tid : 1;
                // Both ends of an arrow carry the same id, and each pair of release and wait gets
                // a new one, so a release that served two waits starts two separate arrows.
                const std::string id = std::to_string(++flow);
                // The time goes through the same conversion as the release's slice, so the arrow
                // starts exactly where that slice does.
                trace.Add("\"tid\":" + std::to_string(from) +
                          ",\"ph\":\"s\",\"cat\":\"hand-over\",\"name\":\"hand-over\",\"id\":" +
                          id + ",\"ts\":" + Micro(trace.At(release.ms)));
                // "bp":"e" ties the arrow's end to the slice around that time instead of the next
                // one to begin.
                trace.Add("\"tid\":" + std::to_string(track.tid) +
                          ",\"ph\":\"f\",\"bp\":\"e\",\"cat\":\"hand-over\",\"name\":\"hand-over\","
                          "\"id\":" +
                          id + ",\"ts\":" + Micro(into));
            }
        }
    }

    // Letters stored, per pane: one series per writer of the pane.
    for (int index : shown) {
        const LoggedWriter& writer = log.writers[index];
        int pane = recording.PaneOf(writer.paneControl);
        if (pane < 0) continue;
        // Writers of one pane share this name and so one counter; the letter and press number keep
        // their series apart.
        const std::string name =
            JsonQuoted(std::string(PanePlace(pane, paneCount)) + " pane: letters stored");
        const std::string series = JsonQuoted(std::string(1, writer.letter) + " #" +
                                              std::to_string(PressNumber(recording, writer)));
        for (size_t i = 0; i < writer.stores.size(); ++i) {
            // The value is the count including this store, so three stores give 1, 2 and 3 at
            // their own times.
            trace.Add("\"tid\":1,\"ph\":\"C\",\"name\":" + name +
                      ",\"ts\":" + Micro(trace.At(writer.stores[i].ms)) + ",\"args\":{" + series +
                      ":" + std::to_string(i + 1) + "}");
        }
    }
    return trace.Json();
}

}  // namespace recorder
