// The recorder's derivation on small hand-made timelines (scripts played by play.h).
#include "derive.h"
#include "play.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace recorder;

// The story in short, for failure messages: per pass its points as ms:lo..hi.
std::string Describe(const Story& story) {
    std::ostringstream out;
    for (const PaneStory& pane : story.panes) {
        for (const Pass& pass : pane.passes) {
            out << pane.letter << " pass of press " << pass.press << ":";
            for (const ProgressPoint& p : pass.progress)
                out << " " << p.ms << ":" << p.lo << ".." << p.hi;
            out << "\n";
        }
    }
    return out.str();
}

std::string AllNotes(const Story& story) {
    std::string all;
    for (const PaneStory& pane : story.panes) {
        for (const Note& note : pane.notes)
            all += std::string(1, pane.letter) + ": " + note.text + "\n";
    }
    return all;
}

struct Case {
    const char* name;
    const char* program;
    const char* script;
    // Per pane, top first, per pass: 'x' every point exact and seen to end, 'r' seen, some
    // point a range, '-' never told apart (no points).
    std::vector<std::string> passes;
    std::vector<std::string> notes;        // each must occur in some note
    std::vector<std::string> absent = {};  // none may occur in any note
};

// A case is named by its name alone in test listings.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Where the program's needs rule out every other pass, the texts need not tell which began.
const std::string kUndecided = "cannot tell which began here";

const Case kCases[] = {
    {"MutexLockFirstPassOverZeroCells", "Mutex", "LOCK W*256 D*256", {"x", "x"}, {}},
    {"VestrelLockOverItsIBackground", "Vestrel", "LOCK W*256 D*256", {"x", "x"}, {}},
    {"VestrelUnlockMixesOverI", "Vestrel", "UNLOCK W D D W W*3 D*2 W*251 D*252", {"x", "x"}, {}},
    {"MutexUnlockMixture", "Mutex", "UNLOCK D*3 W*5 D W*2 D*252 W*249", {"x", "x"}, {}},
    {"MissedDisplaysStillExact",
     "Mutex",
     "LOCK W*10 -W*7 W*239 -D*100 D*156",
     {"x", "x"},
     {"first seen at 101 letters"}},
    {"SecondLockOverTheFirstsLetters",
     "Vestrel",
     "LOCK W*256 D*256 LOCK W*256 D*256",
     {"xx", "xx"},
     {}},
    {"RefreshDuringARunStartsNoPass",
     "Mutex",
     "LOCK W*40 REFRESH W*216 D*10 REFRESH REFRESH D*246",
     {"x", "x"},
     {}},
    {"LockTwiceQueuesTheSecondWBehindD",
     "Mutex",
     "LOCK W*100 LOCK W*156 D*256 W*256 D*256",
     {"xx", "xx"},
     {"W pass 2 (LOCK at 0.101 s) pressed before W pass 1"}},
    {"SecondWOverWsOwnLettersCannotBeSeen",
     "Mutex",
     "LOCK W*100 LOCK W*156 W*256 D*256 D*256",
     {"x-", "x-"},
     {"W pass 2 (LOCK at 0.101 s): no text told its letters apart"}},
    {"UnlockTwiceAtOnceCannotBeToldApart",
     "Mutex",
     "UNLOCK W*5 D*5 UNLOCK W W2 D D2 W W2 D D2 W*249 W*254 D*249 D*254",
     {"xr", "xr"},
     {"W pass 2 (UNLOCK at 0.011 s) pressed before W pass 1", "wrote at once"}},
    {"LockOverAnUnlockMixtureCannotTellPastOldLetters",
     "Mutex",
     "UNLOCK W D W D W D D W D W*252 D*251 LOCK W*256 D*256",
     {"xr", "xx"},  // LOCK's W reaches cells 3 and 4, which held W already: a range there
     {}},
    {"SemaphoreTwoThenTheThird",
     "Semaphore",
     "TWO O T O T T O O*253 T*253 H*256",
     {"x", "x", "x"},
     {}},
    {"EventStartBothThenH", "Event", "START O T*3 O*255 T*253 H*256", {"x", "x", "x"}, {}},
    // A later press's writer writes first, while an earlier one's waits for its guard: each pass
    // goes to the press whose writer could write then.
    {"MutexUnlockDuringLockDWritesFirst",
     "Mutex",
     "LOCK W*100 UNLOCK W2,D2,W,D2,W2,W*78 W,D2,D,D2,W,D*50 D*156",
     {"xx", "rx"},
     {"wrote at once"},
     {kUndecided}},
    {"VestrelUnlockDuringLockDWritesFirst",
     "Vestrel",
     "LOCK W*100 UNLOCK W2,D2,W,D2,W2,W*78 W,D2,D,D2,W,D*50 D*156",
     {"xx", "rx"},
     {"wrote at once"},
     {kUndecided}},
    {"SemaphoreThreeDuringOnesFirstPass",
     "Semaphore",
     "ONE O*100 THREE O2,T2,H2,O*156 O,T2,H2,T*100 T*156 H*256",
     {"xr", "xx", "xx"},
     {"wrote at once"},
     {kUndecided}},
    {"EventStartTwiceCloseTogether",
     "Event",
     "START O,T*50 START O2,O,T2,T*206 H,O,T*50 H2,H*206 H*50",
     {"xx", "xx", "x-"},  // H2 writes over H1's letters only
     {"wrote at once"},
     {kUndecided}},
    {"NotSeenToEnd",
     "Semaphore",
     "ONE O*256 T*30",
     {"x", "r", "-"},
     {"the texts do not show its end"}},
};

class DeriveCase : public testing::TestWithParam<Case> {};

TEST_P(DeriveCase, EveryPointHoldsTheTruthAndIsAsExactAsTheTextsAllow) {
    const Case& c = GetParam();
    const ProgramFacts& facts = *FindProgram(c.program);
    Play play(facts, c.script);
    Story story = Derive(facts, play.Presses(), play.Samples());
    SCOPED_TRACE(Describe(story) + AllNotes(story));

    ASSERT_EQ(story.panes.size(), facts.letters.size());
    for (size_t pane = 0; pane < story.panes.size(); ++pane) {
        const PaneStory& ps = story.panes[pane];
        EXPECT_EQ(ps.letter, facts.letters[pane]);
        EXPECT_EQ(ps.lastText, play.Samples().back().panes[pane]);
        for (size_t i = 0; i < ps.passes.size(); ++i) {
            const Pass& pass = ps.passes[i];
            SCOPED_TRACE(std::string(1, ps.letter) + " pass " + std::to_string(i + 1));
            for (const ProgressPoint& point : pass.progress) {
                const int truth = play.Truth(static_cast<int>(pane), pass.press, point.ms);
                EXPECT_LE(point.lo, truth) << "at " << point.ms;
                EXPECT_GE(point.hi, truth) << "at " << point.ms;
            }
            if (i >= c.passes[pane].size()) continue;
            const char expected = c.passes[pane][i];
            if (expected == '-') {
                EXPECT_TRUE(pass.progress.empty());
                continue;
            }
            ASSERT_FALSE(pass.progress.empty());
            EXPECT_EQ(pass.firstMs, pass.progress.front().ms);
            // Seen from its first letter: its waiting ends where its writer's did.
            if (pass.progress.front().hi == 1) {
                EXPECT_EQ(pass.firstMs, play.FirstLetterMs(static_cast<int>(pane), pass.press));
            }
            EXPECT_GE(pass.firstMs, pass.clickMs);
            EXPECT_EQ(pass.Exact() && pass.ended, expected == 'x');
        }
    }
    const std::string notes = AllNotes(story);
    for (const std::string& note : c.notes) EXPECT_NE(notes.find(note), std::string::npos) << note;
    for (const std::string& note : c.absent) EXPECT_EQ(notes.find(note), std::string::npos) << note;
    if (c.notes.empty()) {
        // Nothing the texts could not tell, but presses before a pane's pass ended.
        for (const PaneStory& ps : story.panes) {
            for (const Note& note : ps.notes) {
                EXPECT_NE(note.text.find("pressed before"), std::string::npos) << note.text;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Timelines, DeriveCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An UNLOCK pass over its own letter's old letters, with the other writer changing the text: the
// text cannot tell where among the old W letters this pass's front is. The range says so.
TEST(Derive, APassAmongItsOwnOldLettersIsARange) {
    const ProgramFacts& facts = *FindProgram("Mutex");
    Play play(facts, "UNLOCK D*256 W*256 UNLOCK W D W D W");
    Story story = Derive(facts, play.Presses(), play.Samples());
    const Pass& w = story.panes[0].passes.at(1);
    ASSERT_EQ(w.progress.size(), 3u);
    for (const ProgressPoint& point : w.progress) {
        EXPECT_EQ(point.lo, play.Truth(0, w.press, point.ms));
    }
    EXPECT_EQ(w.progress.back().hi, kCells);
    // Each later text is one more letter at least, so an earlier point's hi is lower.
    EXPECT_EQ(w.progress.front().hi, kCells - 2);
    EXPECT_FALSE(w.ended);
}

// LOCK's W over UNLOCK's mixture DDDWW D...: D wrote no more during it, so an old W past a D
// is no W of this pass, until W reaches cell 2; then cells 3 and 4 already held W.
TEST(Derive, ALockPassOverAMixtureIsExactUntilItMeetsOldLettersOfItsOwn) {
    const ProgramFacts& facts = *FindProgram("Mutex");
    Play play(facts, "UNLOCK W D W D W D D W D W*252 D*251 LOCK W*256 D*256");
    Story story = Derive(facts, play.Presses(), play.Samples());
    const std::vector<ProgressPoint>& points = story.panes[0].passes.at(1).progress;
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points[0].lo, 1);
    EXPECT_EQ(points[0].hi, 1);
    EXPECT_EQ(points[1].lo, 2);
    EXPECT_EQ(points[1].hi, 2);
    EXPECT_EQ(points[2].lo, 3);
    EXPECT_EQ(points[2].hi, 5);
    EXPECT_EQ(points[3].lo, 6);
    EXPECT_EQ(points[3].hi, 6);
}

TEST(Derive, WaitingLastsFromThePressToTheFirstLetterSeen) {
    const ProgramFacts& facts = *FindProgram("Event");
    Play play(facts, "START O*256 T*256 H*256");
    Story story = Derive(facts, play.Presses(), play.Samples());
    const Pass& h = story.panes[2].passes.at(0);
    EXPECT_EQ(h.clickMs, 1);
    EXPECT_EQ(h.firstMs, 1 + 512 + 1);
    EXPECT_EQ(h.progress.front().lo, 1);
    EXPECT_EQ(story.originMs, 1);
}

}  // namespace
