// The challenges' checks, on runs as the scheduler sees them, against the table's own
// challenges: each kind holds in the run that reaches the goal, and not in the nearest run that
// does not.
#include "step/challenges.h"

#include <gtest/gtest.h>

namespace {

using stepping::RunSeen;
using stepping::WriterSeen;

// Looks the challenge up in the program's own row, so the cases below test the table's real
// entries and not copies of them.
const programs::Challenge& Named(const std::string& program, const std::string& id) {
    for (const programs::Challenge& challenge : programs::Named(program).challenges) {
        if (challenge.id == id) return challenge;
    }
    // ADD_FAILURE does not leave the function, so something must still be returned; the empty
    // challenge is static because the caller gets a reference to it.
    ADD_FAILURE() << "no challenge " << id;
    static programs::Challenge none;
    return none;
}

// Builds a writer of press 1 that has started. The numbers are, in order, its stores, the waits it
// got through and its releases: 256, 1, 1, false, true is a writer that took its object, stored
// 256 letters, gave the object back and ended. A wait it is still blocked in is not counted in
// waits but told by blocked.
WriterSeen Writer(char letter, const char* button, const char* pane, int stores, int waits = 0,
                  int releases = 0, bool blocked = false, bool done = false) {
    WriterSeen writer;
    writer.letter = letter;
    writer.press = 1;
    writer.button = button;
    writer.pane = pane;
    writer.stores = stores;
    writer.waits = waits;
    writer.releases = releases;
    writer.blocked = blocked;
    writer.done = done;
    writer.started = true;
    return writer;
}

// Takes its writer by value, so the one passed in stays in press 1 and can be used again in
// another case.
WriterSeen Later(WriterSeen writer) {
    writer.press = 2;
    return writer;
}

// Marks a blocked writer whose wait would succeed if it ran now, as when the event has been set
// again since it blocked.
WriterSeen MayGo(WriterSeen writer) {
    writer.mayGo = true;
    return writer;
}

// One hand-made run and whether the challenge is reached in it; no thread or scheduler takes part.
struct Case {
    const char* program;
    const char* id;
    RunSeen run;
    bool holds;
};

// Whatever a case leaves out stays empty, so it names only what its challenge looks at. The panes
// pair a name with its text, the presses a number with a caption. The background is the character
// a reader finds where nothing has been stored, '.' in the ReadWrite cases, and 0 where there is
// none.
RunSeen Seen(std::vector<WriterSeen> writers,
             std::vector<std::pair<std::string, std::string>> panes = {},
             std::vector<std::pair<int, std::string>> presses = {}, char background = 0) {
    RunSeen run;
    run.writers = std::move(writers);
    run.panes = std::move(panes);
    run.presses = std::move(presses);
    run.background = background;
    return run;
}

// What a reader shows of n cells that no writer has reached yet.
std::string Dots(int n) { return std::string(n, '.'); }

TEST(Challenges, EachKindHoldsOnlyWhereItsGoalIsReached) {
    // In a ring, each writer has got through its first wait and is blocked in its second, with
    // nothing stored.
    WriterSeen ringW = Writer('W', "CROSSED", "top", 0, 1, 0, true);
    WriterSeen ringD = Writer('D', "CROSSED", "bottom", 0, 1, 0, true);
    // Being blocked is not enough to be in a ring, so that is set apart; the case of ALL after
    // CROSSED's deadlock has blocked writers without it.
    ringW.inRing = ringD.inRing = true;
    // Copied only after inRing is set, so these two pairs are in a ring as well and differ from
    // CROSSED's in the button alone.
    WriterSeen orderedW = ringW, orderedD = ringD;
    orderedW.button = orderedD.button = "ORDERED";
    WriterSeen allW = ringW, allD = ringD;
    allW.button = allD.button = "ALL";
    // Most near misses differ from the goal by a single step. For event-start-t-early, T has ended
    // its letters with O at 9 stores in the run that holds, and at 10 in the one that does not.
    // For mutex-lock-at-once, D's first store decides: 0 fails, 1 holds. For
    // readwrite-none-torn-early, three dots before the first X are early enough and ten are not.
    // When changing a limit in a check, move both of its cases with it.
    const Case cases[] = {
        {"Mutex", "mutex-unlock-alternate",
         Seen({Writer('W', "UNLOCK", "top", 9), Writer('D', "UNLOCK", "bottom", 10)},
              {{"top", "WDWDWDWDW"}, {"bottom", "WDWDWDWDWD"}}),
         true},
        {"Mutex", "mutex-unlock-alternate",
         Seen({Writer('W', "UNLOCK", "top", 10), Writer('D', "UNLOCK", "bottom", 10)},
              {{"top", "WDWDWDWDWW"}, {"bottom", "WDWDWDWDDD"}}),
         false},
        // A pane tells of the latest press that showed in it, not of an earlier one.
        {"Mutex", "mutex-unlock-alternate",
         Seen({Later(Writer('W', "LOCK", "top", 10)), Writer('D', "UNLOCK", "bottom", 10)},
              {{"top", "WDWDWDWDWD"}, {"bottom", "WDWDWDWDDD"}}),
         false},
        {"Mutex", "mutex-unlock-alternate",
         Seen({Writer('W', "LOCK", "top", 256, 1, 1, false, true),
               Writer('D', "LOCK", "bottom", 256, 1, 1, false, true),
               Later(Writer('W', "UNLOCK", "top", 9)), Later(Writer('D', "UNLOCK", "bottom", 10))},
              {{"top", "WDWDWDWDW"}, {"bottom", "WDWDWDWDWD"}}),
         true},
        {"Mutex", "mutex-lock-at-once",
         Seen({Writer('W', "LOCK", "top", 3, 1), Writer('D', "LOCK", "bottom", 0, 0, 0, true)}),
         false},
        {"Mutex", "mutex-lock-at-once",
         Seen({Writer('W', "LOCK", "top", 3, 1), Writer('D', "LOCK", "bottom", 1, 1)}), true},
        {"Semaphore", "semaphore-two-h-first",
         Seen({Writer('O', "TWO", "top", 0), Writer('T', "TWO", "middle", 0),
               Writer('H', "TWO", "bottom", 1, 1)}),
         true},
        {"Semaphore", "semaphore-two-h-first",
         Seen({Writer('O', "TWO", "top", 1, 1), Writer('T', "TWO", "middle", 0),
               Writer('H', "TWO", "bottom", 4, 1)}),
         false},
        {"Event", "event-start-t-early",
         Seen({Writer('O', "START", "top", 9), Writer('T', "START", "middle", 256, 0, 1),
               Writer('H', "START", "bottom", 0)}),
         true},
        {"Event", "event-start-t-early",
         Seen({Writer('O', "START", "top", 10), Writer('T', "START", "middle", 256, 0, 1),
               Writer('H', "START", "bottom", 0)}),
         false},
        {"Event", "event-start-h-early",
         Seen({Writer('O', "START", "top", 256, 0, 1, false, true),
               Writer('T', "START", "middle", 256, 0, 1, false, true),
               Writer('H', "START", "bottom", 1, 1)}),
         false},
        {"Deadlock", "deadlock-crossed-deadlock", Seen({ringW, ringD}), true},
        {"Deadlock", "deadlock-ordered-deadlock", Seen({ringW, ringD}), false},
        {"Deadlock", "deadlock-ordered-deadlock", Seen({orderedW, orderedD}), true},
        // One ORDERED writer in a ring with a CROSSED one: the presses share the mutexes, but
        // no ring of ORDERED's own.
        {"Deadlock", "deadlock-ordered-deadlock", Seen({ringW, Later(orderedD)}), false},
        {"Deadlock", "deadlock-crossed-deadlock", Seen({ringW, Later(orderedD)}), false},
        {"Deadlock", "deadlock-crossed-through",
         Seen({Writer('W', "CROSSED", "top", 256, 2, 2, false, true),
               Writer('D', "CROSSED", "bottom", 256, 2, 2, false, true)}),
         true},
        {"Deadlock", "deadlock-crossed-through",
         Seen({Writer('W', "CROSSED", "top", 256, 2, 2, false, true),
               Writer('D', "CROSSED", "bottom", 0)}),
         false},
        {"Deadlock", "deadlock-all-deadlock", Seen({allW, allD}), true},
        {"Deadlock", "deadlock-all-deadlock", Seen({ringW, ringD}), false},
        // After CROSSED's deadlock ALL's writers are blocked too, in no ring of their own.
        {"Deadlock", "deadlock-all-deadlock",
         Seen({ringW, ringD, Later(Writer('W', "ALL", "top", 0, 1, 0, true)),
               Later(Writer('D', "ALL", "bottom", 0, 1, 0, true))}),
         false},
        {"Broadcast", "broadcast-auto-two-signals-one",
         Seen({Writer('O', "AUTO", "top", 0, 0, 0, true), Writer('T', "AUTO", "middle", 0, 1),
               Writer('H', "AUTO", "bottom", 0, 0, 0, true)},
              {}, {{1, "AUTO"}, {2, "SIGNAL"}, {3, "SIGNAL"}}),
         true},
        // The second SIGNAL came after the first writer got through: the event is set again,
        // and a blocked writer would get through now.
        {"Broadcast", "broadcast-auto-two-signals-one",
         Seen(
             {Writer('O', "AUTO", "top", 0, 1), MayGo(Writer('T', "AUTO", "middle", 0, 0, 0, true)),
              Writer('H', "AUTO", "bottom", 0, 0, 0, true)},
             {}, {{1, "AUTO"}, {2, "SIGNAL"}, {3, "SIGNAL"}}),
         false},
        // One writer has yet to try: the second SIGNAL may still be its.
        {"Broadcast", "broadcast-auto-two-signals-one",
         Seen({Writer('O', "AUTO", "top", 0), Writer('T', "AUTO", "middle", 0, 1),
               Writer('H', "AUTO", "bottom", 0, 0, 0, true)},
              {}, {{1, "AUTO"}, {2, "SIGNAL"}, {3, "SIGNAL"}}),
         false},
        {"ReadWrite", "readwrite-none-torn-early",
         Seen({Writer('R', "NONE", "top", 0), Writer('S', "NONE", "middle", 0),
               Writer('X', "NONE", "bottom", 10, 2)},
              {{"top", "...XXX"}, {"middle", ""}}, {}, '.'),
         true},
        {"ReadWrite", "readwrite-none-torn-early",
         Seen({Writer('R', "NONE", "top", 0), Writer('S', "NONE", "middle", 0),
               Writer('X', "NONE", "bottom", 10, 2)},
              {{"top", Dots(10) + "X"}, {"middle", ""}}, {}, '.'),
         false},
        {"ReadWrite", "readwrite-none-only-dots",
         Seen({Writer('R', "NONE", "top", 0, 0, 0, false, true),
               Writer('S', "NONE", "middle", 0, 0, 0, false, true)},
              {{"top", Dots(256)}, {"middle", Dots(256)}}, {}, '.'),
         true},
        {"ReadWrite", "readwrite-none-only-dots",
         Seen({Writer('R', "NONE", "top", 0, 0, 0, false, true),
               Writer('S', "NONE", "middle", 0, 0, 0, false, true)},
              {{"top", Dots(256)}, {"middle", Dots(255) + "X"}}, {}, '.'),
         false},
        // D's letters in front of W's half; D's whole pass over nothing of W's is not that.
        {"Abandon", "abandon-abandon-over-half",
         Seen({Writer('W', "ABANDON", "top", 128, 1, 0, false, true),
               Writer('D', "ABANDON", "bottom", 3, 1)},
              {{"top", std::string(128, 'W')}, {"bottom", "DDD" + std::string(125, 'W')}}),
         true},
        {"Abandon", "abandon-abandon-over-half",
         Seen({Writer('W', "ABANDON", "top", 0, 1), Writer('D', "ABANDON", "bottom", 3, 1)},
              {{"top", ""}, {"bottom", "DDD"}}),
         false},
    };
    // EXPECT_EQ lets the loop go on, so one run of the test reports each case that fails, by the
    // challenge's id.
    for (const Case& c : cases) {
        EXPECT_EQ(stepping::Holds(Named(c.program, c.id), c.run), c.holds) << c.id;
    }
}

// Checks the table itself, without any run: how many challenges a program has, and that each names
// a button of that same program. A new program therefore needs at least two challenges before this
// passes.
TEST(Challenges, EveryProgramHasTwoToFourAndEveryKindIsKnown) {
    for (const programs::Program& program : programs::All()) {
        // The bounds are unsigned like size(), which avoids a comparison between signed and
        // unsigned numbers.
        EXPECT_GE(program.challenges.size(), 2u) << program.name;
        EXPECT_LE(program.challenges.size(), 4u) << program.name;
        for (const programs::Challenge& challenge : program.challenges) {
            // FindButton gives null for a caption the program does not have, so a misspelt or
            // renamed button is caught here, by the challenge's id.
            EXPECT_NE(program.FindButton(challenge.button), nullptr) << challenge.id;
        }
    }
}

}  // namespace
