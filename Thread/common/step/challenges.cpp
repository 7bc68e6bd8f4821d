/*
 * Decides whether a challenge's goal is met in one snapshot of a run. Holds picks a test by the
 * challenge's check string. The pane tests read the panes' text, and only once PanesTellOfButton
 * has tied those panes to the challenge's button. The other tests judge the writers' step counts
 * and flags through ForSomePress, which groups the button's writers by press and is satisfied by
 * one press that passes. The helpers pass pointers into the snapshot, so it must stay unchanged
 * while Holds runs; only the cache of compiled patterns lasts between calls.
 */
#include "challenges.h"

#include <map>
#include <regex>

namespace stepping {

namespace {

// The writers of each press of the challenge's button, by press number.
std::map<int, std::vector<const WriterSeen*>> Presses(const programs::Challenge& challenge,
                                                      const RunSeen& run) {
    std::map<int, std::vector<const WriterSeen*>> presses;
    for (const WriterSeen& writer : run.writers) {
        // A press gets an entry only along with its first writer, so no list in the map is empty.
        // The pointers lead into run.writers.
        if (writer.button == challenge.button) presses[writer.press].push_back(&writer);
    }
    return presses;
}

// Null when no writer of the press has this letter, so callers test the result before using it.
const WriterSeen* Of(const std::vector<const WriterSeen*>& writers, char letter) {
    for (const WriterSeen* writer : writers) {
        if (writer->letter == letter) return writer;
    }
    return nullptr;
}

const std::string* PaneText(const RunSeen& run, const std::string& place) {
    for (const auto& [at, text] : run.panes) {
        if (at == place) return &text;
    }
    return nullptr;
}

// A pane tells of the challenge's button when the latest press whose writer has begun in it is
// a press of that button.
bool PanesTellOfButton(const programs::Challenge& challenge, const RunSeen& run) {
    for (const std::string& place : challenge.panes) {
        const WriterSeen* latest = nullptr;
        for (const WriterSeen& writer : run.writers) {
            // A writer that has taken no step yet is passed over: until it begins, the pane still
            // belongs to the press before.
            if (writer.pane != place || !writer.started) continue;
            if (latest == nullptr || writer.press > latest->press) latest = &writer;
        }
        // A pane in which nobody has begun fails too. If press 1 was the challenge's button and a
        // writer of another button's press 2 has begun here, the answer is false, even if the old
        // text would still match.
        if (latest == nullptr || latest->button != challenge.button) return false;
    }
    return true;
}

bool PanesMatch(const programs::Challenge& challenge, const RunSeen& run) {
    // Compiled once a pattern: the scheduler checks after every step. User-interface thread.
    static std::map<std::string, std::regex> compiled;
    auto found = compiled.find(challenge.pattern);
    if (found == compiled.end()) {
        // Compiling throws std::regex_error on a malformed pattern, before anything is stored in
        // the map.
        found = compiled.emplace(challenge.pattern, std::regex(challenge.pattern)).first;
    }
    const std::regex& pattern = found->second;
    bool any = false, every = true;
    for (const std::string& place : challenge.panes) {
        const std::string* text = PaneText(run, place);
        // The search accepts a match anywhere in the text, so a pattern meant for the whole pane
        // needs its own anchors. A pane missing from the snapshot counts as no match.
        bool matches = text != nullptr && std::regex_search(*text, pattern);
        any = any || matches;
        every = every && matches;
    }
    return challenge.all ? every : any;
}

bool TornRead(const programs::Challenge& challenge, const RunSeen& run) {
    for (const std::string& place : challenge.panes) {
        const std::string* text = PaneText(run, place);
        if (text == nullptr) continue;
        bool background = false, other = false;
        // Only the first count cells are judged, fewer if the text is shorter. With count 4 and
        // background '.', "aa.." is torn, while "aaaa.." is not, since its background cells lie
        // beyond the count.
        for (size_t cell = 0; cell < text->size() && int(cell) < challenge.count; ++cell) {
            ((*text)[cell] == run.background ? background : other) = true;
        }
        if (background && other) return true;
    }
    return false;
}

// Between its wait and its release: it holds what it waited for.
bool Holding(const WriterSeen& writer) {
    // One release ends the holding for good, even if the writer waits again later.
    return writer.waits > 0 && writer.releases == 0 && !writer.done;
}

// The predicate is a plain function pointer, so the lambdas passed here cannot capture; what they
// need comes in through the parameters.
bool ForSomePress(const programs::Challenge& challenge, const RunSeen& run,
                  bool (*holds)(const programs::Challenge&, const RunSeen&, int press,
                                const std::vector<const WriterSeen*>&)) {
    for (const auto& [press, writers] : Presses(challenge, run)) {
        if (holds(challenge, run, press, writers)) return true;
    }
    return false;
}

}  // namespace

bool Holds(const programs::Challenge& challenge, const RunSeen& run) {
    using Writers = std::vector<const WriterSeen*>;
    const std::string& kind = challenge.check;
    if (kind == "pane_matches") {
        return PanesTellOfButton(challenge, run) && PanesMatch(challenge, run);
    }
    if (kind == "torn_read") return PanesTellOfButton(challenge, run) && TornRead(challenge, run);
    if (kind == "ring") {
        // A ring of this one press's writers: the three buttons' writers share their mutexes.
        return ForSomePress(challenge, run,
                            [](const auto& c, const auto& r, int press, const Writers&) {
                                bool any = false;
                                for (const WriterSeen& writer : r.writers) {
                                    if (!writer.inRing) continue;
                                    // One ring member from another press or button rules this
                                    // press out, so a ring that spans presses never counts.
                                    if (writer.press != press || writer.button != c.button)
                                        return false;
                                    any = true;
                                }
                                return any;
                            });
    }
    if (kind == "at_once") {
        return ForSomePress(challenge, run, [](const auto& c, const auto&, int, const Writers& w) {
            int holding = 0;
            for (const WriterSeen* writer : w) holding += Holding(*writer) ? 1 : 0;
            // With count 2, two writers of the same press must be holding at this moment; one from
            // each of two presses is not enough.
            return holding >= c.count;
        });
    }
    if (kind == "first_to_write") {
        return ForSomePress(challenge, run, [](const auto& c, const auto&, int, const Writers& w) {
            const WriterSeen* first = Of(w, c.letters[0]);
            if (first == nullptr || first->stores == 0) return false;
            for (const WriterSeen* other : w) {
                // The goal holds only in the stretch after the named writer's first store and
                // before anyone else's in that press.
                if (other != first && other->stores > 0) return false;
            }
            return true;
        });
    }
    if (kind == "released_before") {
        return ForSomePress(challenge, run, [](const auto& c, const auto&, int, const Writers& w) {
            const WriterSeen* who = Of(w, c.letters[0]);
            const WriterSeen* other = Of(w, c.letters[1]);
            // The second writer may still be storing, or not have begun: with count 256, a release
            // by the first passes while the second has made 255 stores or fewer.
            return who && other && who->releases > 0 && other->stores < c.count;
        });
    }
    if (kind == "writes_before_end") {
        return ForSomePress(challenge, run, [](const auto& c, const auto&, int, const Writers& w) {
            const WriterSeen* who = Of(w, c.letters[0]);
            const WriterSeen* other = Of(w, c.letters[1]);
            return who && other && who->stores > 0 && !other->done;
        });
    }
    if (kind == "all_done") {
        return ForSomePress(challenge, run, [](const auto&, const auto&, int, const Writers& w) {
            for (const WriterSeen* writer : w) {
                // Being done is not enough: a writer that a stop request cut short after 100 cells
                // ends with fewer than 256 steps and fails the press. Adding stores and reads lets
                // one test serve writers and readers.
                if (!writer->done || writer->stores + writer->reads < 256) return false;
            }
            return !w.empty();
        });
    }
    if (kind == "through_after_presses") {
        return ForSomePress(challenge, run,
                            [](const auto& c, const auto& r, int press, const Writers& w) {
                                int presses = 0, through = 0;
                                for (const auto& [number, caption] : r.presses) {
                                    // Presses made before the one being judged do not count, even
                                    // with the right caption.
                                    if (number > press && caption == c.press) ++presses;
                                }
                                for (const WriterSeen* writer : w) {
                                    // A wait that timed out is not in waits, so such a writer does
                                    // not count as through.
                                    if (writer->waits > 0) {
                                        ++through;
                                    } else if (!writer->blocked || writer->mayGo) {
                                        // Every writer must have settled, either through or
                                        // blocked with nothing to grant it; otherwise the number
                                        // through could still rise after the goal was declared
                                        // met.
                                        return false;  // one has yet to try, or would get through
                                    }
                                }
                                // Both numbers must match exactly: with count 2 and through 1, a
                                // third later press of that caption makes the goal fail again.
                                return presses == c.count && through == c.through;
                            });
    }
    // A check string that matches no kind above makes the goal one that never holds, with no error
    // raised.
    return false;
}

}  // namespace stepping
