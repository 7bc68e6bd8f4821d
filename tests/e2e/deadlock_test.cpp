// Deadlock: ORDERED, CROSSED, BACKOFF and ALL each start a W writer in the top pane and a D writer
// in the bottom pane, each of which needs both of the program's mutexes, A and B. Holding its
// first, a writer says so in its pane ("holds A, waits for B"); holding both, it makes its pass.
// ORDERED takes them in the same order, so the writers write one after the other; CROSSED in
// opposite orders, so they deadlock and no letter ever shows; BACKOFF in opposite orders too, but
// a writer that waits too long for its second gives its first back ("backs off") and tries again;
// ALL takes both in one wait ("waits for A and B"), so it never holds one while it waits.
//
// Readings are ordered by snapshot and, within a snapshot, top pane first: a property may compare
// a reading only with readings taken after it.
#include <gtest/gtest.h>

#include <set>

#include "demo_watch.h"
#include "pane_text.h"

namespace {

constexpr int kTop = 0, kBottom = 1;
const char kLetter[] = {'W', 'D'};  // each pane's writer's letter

// How long a test watches for something that must never happen. A writer that got both mutexes
// would show its first letter a pause of 100 ms after its first mutex; this is ten times that.
constexpr double kNeverMs = 1000;

bool BothFull(const Snapshot& s) {
    return s[kTop] == Repeat('W', kCells) && s[kBottom] == Repeat('D', kCells);
}

bool NoLetter(const Snapshot& s) {
    for (const std::string& text : s) {
        if (Contains(text, 'W') || Contains(text, 'D')) return false;
    }
    return true;
}

struct PassCase {
    const char* button;
    // What each pane's writer may show before its pass: what it holds and waits for, and, when
    // it backs off, that it does.
    std::set<std::string> saying[2];
    // Whether the writer that goes first may go on at once, too soon for its saying to be seen:
    // a wait that takes both mutexes together ends as it begins when both are free.
    bool firstMayGoAtOnce = false;
};

void PrintTo(const PassCase& c, std::ostream* out) { *out << c.button; }

const PassCase kPassCases[] = {
    {"ORDERED", {{"holds A, waits for B"}, {"holds A, waits for B"}}},
    {"BACKOFF", {{"holds A, waits for B", "backs off"}, {"holds B, waits for A", "backs off"}}},
    // Each waits for both at once and names them in its own order.
    {"ALL", {{"waits for A and B"}, {"waits for B and A"}}, true},
};

class DeadlockPasses : public testing::TestWithParam<PassCase>, protected DemoWatch {
protected:
    DeadlockPasses() : DemoWatch("Deadlock") {}
};

// Each writer says what it holds or waits for before its pass (the first to go, under ALL, may go
// on too soon to be seen), and the passes do not overlap: one pane grows
// its letters from the start of the buffer while the other shows at most what its writer holds
// or that it backed off; then the other grows its letters over the first's. Whatever the order
// the writers come in, both panes end full.
TEST_P(DeadlockPasses, FillOnePaneThenTheOther) {
    const PassCase& c = GetParam();
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(ReadPanes(process, panes), Snapshot({"", ""}));
    Press(c.button);
    ASSERT_TRUE(Watch(BothFull));

    int first = -1;  // the pane whose writer made its pass first
    bool said[2] = {false, false};
    size_t shown[2] = {0, 0};
    std::set<size_t> lengths[2];
    for (const Snapshot& s : timeline) {
        for (int pane : {kTop, kBottom}) {
            const std::string& text = s[pane];
            if (text.empty() || c.saying[pane].count(text) != 0) {
                ASSERT_EQ(shown[pane], 0u)
                    << "pane " << pane << " showed \"" << text << "\" after its writer's letters";
                said[pane] |= !text.empty();
                continue;
            }
            if (first < 0) first = pane;
            ASSERT_TRUE(said[pane] || (c.firstMayGoAtOnce && pane == first))
                << "pane " << pane << " showed letters before its writer said what it holds: \""
                << text << "\"";
            char x = kLetter[first], y = kLetter[1 - first];
            size_t k = Front(text);
            std::string expected =
                pane == first ? Repeat(x, k) : Repeat(y, k) + Repeat(x, kCells - k);
            ASSERT_EQ(text, expected) << "pane " << pane;
            ASSERT_GE(k, shown[pane]) << "pane " << pane << " lost letters";
            shown[pane] = k;
            lengths[pane].insert(k);
        }
        // Panes are read top first: once the second pane showed letters, every later reading of
        // the first pane must find it complete.
        if (first >= 0 && shown[1 - first] > 0) {
            ASSERT_EQ(shown[first], kCells) << "the second writer began before the first ended";
        }
    }
    // Whether a writer backed off is the scheduler's choice (one whose partner started late takes
    // both at once); the run's record says how often one was seen to.
    int backedOff = 0;
    for (int pane : {kTop, kBottom}) {
        for (const Snapshot& s : timeline) {
            if (s[pane] == "backs off") {
                ++backedOff;
                break;
            }
        }
    }
    RecordProperty("panes_that_said_backs_off", backedOff);
    // A person sees both panes grow, not jump.
    EXPECT_GT(lengths[kTop].size(), 10u);
    EXPECT_GT(lengths[kBottom].size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DeadlockPasses, testing::ValuesIn(kPassCases),
                         [](const testing::TestParamInfo<PassCase>& info) {
                             return std::string(info.param.button);
                         });

class DeadlockCrossed : public testing::Test, protected DemoWatch {
protected:
    DeadlockCrossed() : DemoWatch("Deadlock") {}

    // CROSSED, until each writer says that it holds its first mutex and waits for the other's.
    void Deadlock() {
        Press("CROSSED");
        ASSERT_TRUE(Watch([](const Snapshot& s) { return s == kDeadlocked; }));
        for (const Snapshot& s : timeline) ASSERT_TRUE(NoLetter(s)) << Describe(s);
    }

    static inline const Snapshot kDeadlocked = {"holds A, waits for B", "holds B, waits for A"};
};

// The deadlock: each pane says what its writer holds and waits for, and no letter ever shows.
// The dialog still takes clicks: REFRESH empties both texts, which nothing fills again, and
// CLOSE ends the program.
TEST_F(DeadlockCrossed, NeverShowsALetterAndClosesAtOnce) {
    Deadlock();
    ASSERT_TRUE(Keeps(kNeverMs, [](const Snapshot& s) { return s == kDeadlocked; }));
    Press("REFRESH");
    EXPECT_EQ(ReadPanes(process, panes), Snapshot({"", ""}));
    ASSERT_TRUE(Keeps(kNeverMs / 2, [](const Snapshot& s) { return s == Snapshot({"", ""}); }));
    ExpectEndsAtClose(false);
}

struct LaterCase {
    const char* button;
    Snapshot waiting;  // what its writers show while they wait
    bool escape;       // closed by Esc, else by CLOSE
};

void PrintTo(const LaterCase& c, std::ostream* out) { *out << c.button; }

const LaterCase kLaterCases[] = {
    {"ORDERED", {"", ""}, true},
    // A wait for both never finds A and B free at once.
    {"ALL", {"waits for A and B", "waits for B and A"}, false},
};

class DeadlockCrossedThen : public DeadlockCrossed,
                            public testing::WithParamInterface<LaterCase> {};

// The deadlock spreads: A and B stay held, so a later click's writers wait too, for ever, their
// panes empty or saying what they wait for. CLOSE and Esc still end the program.
TEST_P(DeadlockCrossedThen, LaterWritersWaitToo) {
    const LaterCase& c = GetParam();
    Deadlock();
    Press(c.button);
    auto waiting = [&](const Snapshot& s) { return s == c.waiting; };
    ASSERT_TRUE(Watch(waiting));
    ASSERT_TRUE(Keeps(kNeverMs, waiting));
    ExpectEndsAtClose(c.escape);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DeadlockCrossedThen, testing::ValuesIn(kLaterCases),
                         [](const testing::TestParamInfo<LaterCase>& info) {
                             return std::string(info.param.button);
                         });

}  // namespace
