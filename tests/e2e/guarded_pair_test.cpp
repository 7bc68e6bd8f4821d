// Mutex and Vestrel: LOCK starts a W writer in the top pane and a D writer in the pane below,
// guarded so that one fills the buffer before the other begins; UNLOCK starts the same two
// unguarded. The two programs differ in their guard, their control numbers, and in what the
// buffer holds before the first pass: zero cells in Mutex, 256 'I' in Vestrel.
#include <gtest/gtest.h>

#include <set>

#include "demo_watch.h"
#include "pane_text.h"
#include "program_facts.h"

namespace {

struct PairDemo {
    const char* name;
    int topPane, bottomPane, lock, unlock, refresh;
    char background;  // what the cells hold before the first pass; 0 for zero cells
};

void PrintTo(const PairDemo& demo, std::ostream* out) { *out << demo.name; }

// The control numbers from the program table; the background as this test expects it.
PairDemo Pair(const char* name, char background) {
    const programs::Program& program = programs::Named(name);
    return {name,
            program.PaneIds().front(),
            program.PaneIds().back(),
            program.Control("LOCK"),
            program.Control("UNLOCK"),
            program.Control("REFRESH"),
            background};
}

const PairDemo kPairDemos[] = {Pair("Mutex", 0), Pair("Vestrel", 'I')};

constexpr int kTop = 0, kBottom = 1;
const char kLetter[] = {'W', 'D'};  // the letter of each pane's writers

class GuardedPair : public testing::TestWithParam<PairDemo>, protected DemoWatch {
protected:
    GuardedPair()
        : DemoWatch(GetParam().name, {GetParam().topPane, GetParam().bottomPane},
                    GetParam().background) {}

    const PairDemo& demo = GetParam();

    // The first pass's text after k letters of a writer, over the untouched buffer.
    std::string FirstPass(char letter, size_t k) const {
        return Repeat(letter, k) + (demo.background ? Repeat(demo.background, kCells - k) : "");
    }
    // True when the text is a first pass of the letter; its length in *k.
    bool IsFirstPass(const std::string& text, char letter, size_t* k) const {
        *k = Front(text);
        return !text.empty() && text[0] == letter && text == FirstPass(letter, *k);
    }
    bool BothFull(const Snapshot& s) const {
        return s[kTop] == Repeat('W', kCells) && s[kBottom] == Repeat('D', kCells);
    }
};

TEST_P(GuardedPair, PanesAreEmptyAtStart) {
    EXPECT_EQ(process.Caption(), demo.name);
    EXPECT_EQ(ReadPanes(process, panes), Snapshot({"", ""}));
}

// One pane grows letter by letter from the start of the buffer while the other stays empty;
// then the other grows its letters over the first writer's.
TEST_P(GuardedPair, FirstLockFillsOnePaneThenTheOther) {
    process.Click(demo.lock);
    Watch([&](const Snapshot& s) { return BothFull(s); });

    int first = -1;  // the pane whose writer took the guard first
    size_t firstShown = 0;
    std::set<size_t> firstLengths, secondLengths;
    size_t secondShown = 0;
    bool secondStarted = false;
    for (const Snapshot& s : timeline) {
        if (first < 0 && !s[kTop].empty() && !s[kBottom].empty()) {
            FAIL() << "both panes began at once: \"" << s[kTop] << "\" / \"" << s[kBottom] << "\"";
        }
        if (first < 0) first = !s[kTop].empty() ? kTop : !s[kBottom].empty() ? kBottom : -1;
        if (first < 0) continue;
        int second = 1 - first;
        const std::string& a = s[first];
        const std::string& b = s[second];
        char x = kLetter[first], y = kLetter[second];

        size_t k = 0;
        ASSERT_TRUE(IsFirstPass(a, x, &k)) << "pane " << first << " shows \"" << a << "\"";
        ASSERT_GE(k, firstShown) << "pane " << first << " shrank";
        firstShown = k;
        firstLengths.insert(k);
        // Panes are read top first: once the second pane showed letters, every later reading of
        // the first pane must find it complete.
        if (secondStarted) {
            ASSERT_EQ(k, kCells) << "the second writer began before the first ended";
        }
        if (b.empty()) continue;
        secondStarted = true;
        size_t j = Front(b);
        ASSERT_EQ(b, Repeat(y, j) + Repeat(x, kCells - j)) << "pane " << second;
        ASSERT_GE(j, secondShown);
        secondShown = j;
        secondLengths.insert(j);
    }
    // A person sees both panes grow, not jump.
    EXPECT_GT(firstLengths.size(), 10u);
    EXPECT_GT(secondLengths.size(), 10u);
}

// Both panes grow at the same time and show the two writers' letters mixed.
TEST_P(GuardedPair, FirstUnlockGrowsBothPanesTogether) {
    process.Click(demo.unlock);
    Watch([&](const Snapshot& s) {
        return Written(s[kTop], demo.background).size() == kCells &&
               Written(s[kBottom], demo.background).size() == kCells;
    });

    bool together = false, mixed = false;
    size_t shown[2] = {0, 0};
    for (const Snapshot& s : timeline) {
        for (int pane : {kTop, kBottom}) {
            std::string written = Written(s[pane], demo.background);
            ASSERT_TRUE(OnlyLetters(written, "WD")) << s[pane];
            if (demo.background) {
                ASSERT_EQ(s[pane].size(), s[pane].empty() ? 0 : kCells) << "pane " << pane;
            }
            ASSERT_GE(written.size(), shown[pane]) << "pane " << pane << " shrank";
            shown[pane] = written.size();
            mixed |= Contains(written, 'W') && Contains(written, 'D');
        }
        together |= shown[kTop] > 0 && shown[kTop] < kCells && shown[kBottom] > 0 &&
                    shown[kBottom] < kCells;
    }
    EXPECT_TRUE(together) << "the panes never grew at the same time";
    EXPECT_TRUE(mixed) << "no pane ever showed both letters";
}

// REFRESH empties both panes and leaves the buffer as it is: a pane whose writer has ended stays
// empty, a running writer shows the buffer again, and later passes write over a full buffer.
TEST_P(GuardedPair, RefreshEmptiesThePanesButNotTheBuffer) {
    process.Click(demo.lock);
    int second = -1;
    size_t before = 0;
    Watch([&](const Snapshot& s) {
        for (int pane : {kTop, kBottom}) {
            if (Front(s[pane]) >= 20 && s[pane].size() == kCells &&
                s[1 - pane] == Repeat(kLetter[1 - pane], kCells)) {
                second = pane;
                before = Front(s[pane]);
                return true;
            }
        }
        return false;
    });
    ASSERT_GE(second, 0);
    ASSERT_TRUE(Refresh(demo.refresh));
    timeline.clear();
    char y = kLetter[second];
    Watch([&](const Snapshot& s) { return s[second] == Repeat(y, kCells); });
    for (const Snapshot& s : timeline) {
        EXPECT_EQ(s[1 - second], "") << "the pane of a writer that has ended was refilled";
        if (s[second].empty()) continue;
        EXPECT_EQ(s[second].size(), kCells);
        EXPECT_GE(Front(s[second]), before) << "the buffer was cleared: " << s[second];
    }

    // With no writer left, REFRESH leaves both panes empty.
    ASSERT_TRUE(Refresh(demo.refresh));
    EXPECT_EQ(ReadPanes(process, panes), Snapshot({"", ""}));

    // The next pass writes over the full buffer: every display shows 256 letters.
    process.Click(demo.lock);
    timeline.clear();
    Watch([&](const Snapshot& s) { return BothFull(s); });
    for (const Snapshot& s : timeline) {
        for (const std::string& text : s)
            EXPECT_TRUE(text.empty() || text.size() == kCells) << text;
    }
}

// Two more guarded writers queue behind the running pair: passes never overlap, so every pane
// shows its own writer's letter in front of at most one run of what the pass before it left.
TEST_P(GuardedPair, LockTwiceRunsThePassesOneAtATime) {
    process.Click(demo.lock);
    Watch([&](const Snapshot& s) { return Front(s[kTop]) >= 10 || Front(s[kBottom]) >= 10; });
    process.Click(demo.lock);
    // A later pass may write over its own letters and change no text: the threads tell when all
    // four passes have ended.
    ASSERT_TRUE(WatchUntilWritersEnded()) << "not every writer ended";
    EXPECT_TRUE(BothFull(timeline.back())) << Describe(timeline.back());
    for (const Snapshot& s : timeline) {
        for (int pane : {kTop, kBottom}) {
            const std::string& text = s[pane];
            if (text.empty()) continue;
            EXPECT_EQ(text[0], kLetter[pane]) << "pane " << pane << ": " << text;
            EXPECT_LE(Runs(text), 2) << "pane " << pane << ": " << text;
        }
    }
}

// Unguarded writers do not wait for the guard: while the first guarded writer is still on its
// first pass, letters of three writers mix in the buffer.
TEST_P(GuardedPair, UnlockDuringAGuardedPassMixesThreeWriters) {
    process.Click(demo.lock);
    int first = -1;
    Watch([&](const Snapshot& s) {
        for (int pane : {kTop, kBottom}) {
            if (Front(s[pane]) >= 20 && s[1 - pane].empty()) first = pane;
        }
        return first >= 0;
    });
    ASSERT_GE(first, 0);
    process.Click(demo.unlock);
    // Cells the guarded writer has not reached still hold what they held before the first pass.
    auto untouchedCellsLeft = [&](const std::string& text) {
        return demo.background ? Contains(text, demo.background) : text.size() < kCells;
    };
    bool mixedDuringPass = false;
    Watch([&](const Snapshot& s) {
        for (const std::string& text : s) {
            mixedDuringPass |=
                Contains(text, 'W') && Contains(text, 'D') && untouchedCellsLeft(text);
        }
        return mixedDuringPass;
    });
    EXPECT_TRUE(mixedDuringPass);
}

INSTANTIATE_TEST_SUITE_P(Demos, GuardedPair, testing::ValuesIn(kPairDemos),
                         [](const testing::TestParamInfo<PairDemo>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
