/*
 * Turns a recorded run into compact JSON and writes it, with the title, into a page template.
 * ReplayPage fills in the title, then the text from ReplayData, which encodes the run's own lists,
 * calls WriterJson once per writer and escapes the finished text as a whole. Arrays are built as
 * strings by List, nested ones by adding one list's Json() to another. Most times are differences
 * from an earlier time, so values must be written in the order the vectors hold them.
 */
#include "replay_page.h"

#include "json_text.h"

namespace recorder {
namespace {

// Appends comma-separated values to a JSON array being written.
class List {
public:
    // The value must already be JSON: text goes through JsonQuoted first, nested arrays through
    // Json(). A comma is added only once something is held, so an empty string added first would
    // leave no trace and shift the later elements.
    void Add(const std::string& value) {
        if (!m_out.empty()) m_out += ',';
        m_out += value;
    }
    void Add(std::int64_t value) { Add(std::to_string(value)); }
    std::string Json() const { return "[" + m_out + "]"; }

private:
    // The elements without their brackets, so a list nothing was added to still gives a valid
    // empty array.
    std::string m_out;
};

// The writer's start is on the run's clock; the other times are offsets from it or from the entry
// before, so a reader of the data must add them up from there.
std::string WriterJson(const ReplayWriter& writer) {
    const std::int64_t start = writer.startUs;
    List waits;
    for (const ReplayWait& wait : writer.waits) {
        List objects;
        for (int object : wait.objects) objects.Add(object);
        List fields;
        fields.Add(wait.begunUs - start);
        // The -1 has to be tested before subtracting: a wait begun at 5000 and still open would
        // otherwise give -5001 instead of -1.
        fields.Add(wait.endedUs < 0 ? -1 : wait.endedUs - wait.begunUs);
        // How it ended, as the event log's values tell it: 1 timed out, 3 abandoned.
        fields.Add(wait.timedOut ? 1 : wait.abandoned ? 3 : 0);
        fields.Add(objects.Json());
        fields.Add(JsonQuoted(wait.what));
        // An optional sixth element, left out when there is none, so it has to stay last: the five
        // before it are found by position.
        if (!wait.handedBy.empty()) {
            List handedBy;
            for (const ReplayHandOver& from : wait.handedBy) {
                List reference;
                reference.Add(from.writer);
                reference.Add(from.release);
                handedBy.Add(reference.Json());
            }
            fields.Add(handedBy.Json());
        }
        waits.Add(fields.Json());
    }
    List stores;
    // Stores form one flat array, two numbers each: time and cell, both as differences. With a
    // start of 1000, cell 0 at 1200 and cell 1 at 1250 give 200,1,50,1; beginning at cell -1 makes
    // a run from cell 0 all ones.
    std::int64_t at = start;
    int cell = -1;
    for (const ReplayStore& store : writer.stores) {
        stores.Add(store.us - at);
        stores.Add(store.cell - cell);
        at = store.us;
        cell = store.cell;
    }
    List displays;
    List messages;  // few: only the displays of a message carry text
    at = start;
    for (const ReplayDisplay& display : writer.displays) {
        if (!display.message.empty()) {
            List fields;
            // The display's index, from its address in the vector. The loop must therefore bind by
            // reference; the address of a copy would give no index.
            fields.Add(std::int64_t(&display - writer.displays.data()));
            fields.Add(JsonQuoted(display.message));
            messages.Add(fields.Json());
        }
        displays.Add(display.beginUs - at);
        displays.Add(display.endUs - display.beginUs);
        displays.Add(display.length);
        // The next display counts from this one's beginning, not its end: beginnings at 100 and
        // 150 give 50 even if the first ended at 130.
        at = display.beginUs;
    }
    List releases;
    for (const ReplayRelease& release : writer.releases) {
        List fields;
        // Counted from the writer's start, not from the release before. One entry per release in
        // vector order keeps the release indices in handedBy valid.
        fields.Add(release.us - start);
        fields.Add(release.object);
        releases.Add(fields.Json());
    }
    std::string reads;  // a reader's only
    if (writer.reader) {
        List cells;
        // Both running values still hold what the lists above left in them and must be reset, or
        // the first read would be off.
        at = start;
        cell = -1;
        for (const ReplayCellRead& read : writer.reads) {
            cells.Add(read.us - at);
            cells.Add(read.cell - cell);
            // Letter 0 becomes an empty string; a one-character string would hold a NUL instead.
            cells.Add(JsonQuoted(read.letter == 0 ? std::string() : std::string(1, read.letter)));
            at = read.us;
            cell = read.cell;
        }
        reads = ",\"reads\":" + cells.Json();
    }
    std::string lengths;  // an appender's only
    if (!writer.lengths.empty()) {
        List found;
        at = start;
        for (const ReplayLength& length : writer.lengths) {
            found.Add(length.us - at);
            found.Add(length.length);
            found.Add(length.claimed ? 1 : 0);
            at = length.us;
        }
        lengths = ",\"lengths\":" + found.Json();
    }
    std::string queue;  // a queue's producer's or consumer's only
    if (!writer.queueSteps.empty()) {
        // Indexed by the step's kind, so the order must match ReplayQueueStep::Kind, and a new
        // kind needs a name here.
        static const char* const kKinds[] = {"sleep", "put", "take", "wake"};
        List steps;
        at = start;
        for (const ReplayQueueStep& step : writer.queueSteps) {
            steps.Add(step.us - at);
            steps.Add(JsonQuoted(kKinds[int(step.kind)]));
            const bool sleep = step.kind == ReplayQueueStep::Kind::kSleep;
            const bool letter = step.kind == ReplayQueueStep::Kind::kPut ||
                                step.kind == ReplayQueueStep::Kind::kTake;
            steps.Add(JsonQuoted(!letter       ? step.what
                                 : step.letter ? std::string(1, step.letter)
                                               : std::string()));
            // The fourth value depends on the kind: a sleep's duration, or -1 if it never
            // returned; otherwise 1 when all is set, else 0.
            steps.Add(sleep ? (step.endUs < 0 ? -1 : step.endUs - step.us) : step.all ? 1 : 0);
            at = step.us;
        }
        queue = ",\"queue\":" + steps.Json();
    }
    // The optional parts bring their own leading comma, so an empty one drops out and the object
    // stays valid.
    return "{\"letter\":" + JsonQuoted(std::string(1, writer.letter)) +
           ",\"pane\":" + JsonQuoted(writer.pane) + ",\"press\":" + std::to_string(writer.press) +
           ",\"tid\":" + std::to_string(writer.threadId) + ",\"start\":" + std::to_string(start) +
           ",\"waits\":" + waits.Json() + ",\"stores\":" + stores.Json() +
           ",\"displays\":" + displays.Json() + ",\"messages\":" + messages.Json() +
           ",\"releases\":" + releases.Json() +
           ",\"end\":" + std::to_string(writer.endUs < 0 ? -1 : writer.endUs - start) + reads +
           lengths + queue + (writer.leftWaiting ? ",\"left\":1" : "") + "}";
}

// Every '<' as \u003c: in JSON it can only stand inside a string, where both mean the same.
std::string WithoutAngle(const std::string& json) {
    std::string out;
    for (char c : json) {
        if (c == '<') {
            out += "\\u003c";
        } else {
            out += c;
        }
    }
    return out;
}

// Going character by character keeps the ampersand of an inserted entity from being escaped again.
// Quotes pass unchanged, so the result is for element text, not attribute values.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else {
            out += c;
        }
    }
    return out;
}

// Replaces the first occurrence only; without one, the text stays untouched.
bool Replace(std::string* text, const std::string& placeholder, const std::string& value) {
    std::string::size_type at = text->find(placeholder);
    if (at == std::string::npos) return false;
    text->replace(at, placeholder.size(), value);
    return true;
}

}  // namespace

std::string ReplayData(const ReplayRun& run, const std::string& programRow,
                       const std::string& colours) {
    List presses;
    std::int64_t at = 0;
    for (const ReplayPress& press : run.presses) {
        presses.Add(press.us - at);
        presses.Add(JsonQuoted(press.caption));
        presses.Add(press.clears ? 1 : 0);
        at = press.us;
    }
    List objects;
    for (const ReplayObject& object : run.objects) {
        objects.Add("[" + JsonQuoted(object.kind) + "," + JsonQuoted(object.name) + "]");
    }
    List writers;
    for (const ReplayWriter& writer : run.writers) writers.Add(WriterJson(writer));
    List releases;
    for (const ReplayPressRelease& release : run.releases) {
        List fields;
        // The run's own releases carry plain run times, not differences.
        fields.Add(release.us);
        fields.Add(release.object);
        fields.Add(release.press);
        releases.Add(fields.Json());
    }
    // A scheduled run's choices; a free run's data has none.
    std::string scheduled;
    // The flag decides, not the list: a scheduled run without choices still gets the key, with an
    // empty array.
    if (run.scheduled) {
        List choices;
        for (const ReplayChoice& choice : run.choices) {
            List fields;
            fields.Add(choice.us);
            fields.Add(JsonQuoted(choice.line));
            fields.Add(JsonQuoted(choice.letter ? std::string(1, choice.letter) : std::string()));
            fields.Add(choice.press);
            choices.Add(fields.Json());
        }
        scheduled = ",\"scheduled\":{\"choices\":" + choices.Json() +
                    ",\"playedOut\":" + std::to_string(run.playedOutUs) + "}";
    }
    // Only a run that reached a challenge has the key.
    std::string challenges;
    if (!run.challenges.empty()) {
        List reached;
        for (const ReplayChallenge& challenge : run.challenges) {
            List fields;
            fields.Add(challenge.us);
            fields.Add(JsonQuoted(challenge.id));
            reached.Add(fields.Json());
        }
        challenges = ",\"challenges\":" + reached.Json();
    }
    // programRow and colours go in as given, so each must be a complete JSON value; an empty one
    // would break the object.
    return WithoutAngle("{\"format\":1,\"title\":" + JsonQuoted(run.title) +
                        ",\"program\":" + programRow + ",\"colours\":" + colours +
                        ",\"presses\":" + presses.Json() + ",\"objects\":" + objects.Json() +
                        ",\"writers\":" + writers.Json() + ",\"releases\":" + releases.Json() +
                        ",\"close\":" + std::to_string(run.closeUs) + scheduled + challenges + "}");
}

// A filled page always contains the data, so an empty result can only mean a missing placeholder.
std::string ReplayPage(const std::string& pageTemplate, const ReplayRun& run,
                       const std::string& programRow, const std::string& colours) {
    std::string page = pageTemplate;
    // The data last, so that nothing in it is taken for the title's placeholder.
    if (!Replace(&page, "@@REPLAY_TITLE@@", HtmlText(run.title))) return "";
    if (!Replace(&page, "@@REPLAY_DATA@@", ReplayData(run, programRow, colours))) return "";
    return page;
}

}  // namespace recorder
