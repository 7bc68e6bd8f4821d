// Semaphore: ONE, TWO and THREE each create a semaphore of that many units and start an O writer
// in the top pane, a T writer in the middle pane and an H writer in the bottom pane, so that the
// three write one at a time, two at a time or all together.
//
// Which writers the semaphore lets in first is the scheduler's choice, so every property here
// holds in any admission order. Readings are ordered by snapshot and, within a snapshot, top pane
// first: a property may compare a reading only with readings taken after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "demo_watch.h"
#include "pane_text.h"
#include "program_facts.h"

namespace {

const programs::Program& kSemaphore = programs::Named("Semaphore");
const int kOne = kSemaphore.Control("ONE"), kTwo = kSemaphore.Control("TWO"),
          kThree = kSemaphore.Control("THREE"), kRefresh = kSemaphore.Control("REFRESH");
constexpr int kPanes = 3;
const std::vector<int> kPaneIds = kSemaphore.PaneIds();  // top, middle, bottom
const char kLetter[kPanes] = {'O', 'T', 'H'};            // each pane's writer's letter

int PaneOf(char letter) {
    const char* found = std::find(kLetter, kLetter + kPanes, letter);
    return found == kLetter + kPanes ? -1 : static_cast<int>(found - kLetter);
}

// The pane that began to show letters last; -1 while some pane has shown none.
int LastToBegin(const Timeline& timeline) {
    int last = -1;
    for (int pane = 0; pane < kPanes; ++pane) {
        size_t shown = FirstShown(timeline, pane);
        if (shown == kNeverShown) return -1;
        if (last < 0 || shown > FirstShown(timeline, last)) last = pane;
    }
    return last;
}

// In a first run, a pane shows a part-written buffer only while its writer holds a unit, and every
// writer that showed one still holds its unit when the buffer's last cell is first written. So
// the number of panes that ever show one is at most the number of writers let in at once.
int PanesShowingAPartWrittenBuffer(const Timeline& timeline) {
    int panes = 0;
    for (int pane = 0; pane < kPanes; ++pane) {
        panes += std::any_of(timeline.begin(), timeline.end(),
                             [&](const Snapshot& s) { return Partial(s[pane]); });
    }
    return panes;
}

bool AllFull(const Snapshot& s) {
    return std::all_of(s.begin(), s.end(), [](const std::string& t) { return t.size() == kCells; });
}

class SemaphoreDemo : public testing::Test, protected DemoWatch {
protected:
    SemaphoreDemo() : DemoWatch("Semaphore", kPaneIds) {}
};

TEST_F(SemaphoreDemo, PanesAreEmptyAtStart) {
    EXPECT_EQ(process.Caption(), "Semaphore");
    EXPECT_EQ(ReadPanes(process, kPaneIds), Snapshot({"", "", ""}));
}

// ONE: one writer at a time, each growing its letter from cell 0 over what the writer before it
// left, while the panes of the writers still waiting stay empty.
TEST_F(SemaphoreDemo, OneLetsTheWritersInOneAfterAnother) {
    process.Click(kOne);
    ASSERT_TRUE(Watch([](const Snapshot& s) {
        for (int pane = 0; pane < kPanes; ++pane) {
            if (s[pane] != Repeat(kLetter[pane], kCells)) return false;
        }
        return true;
    }));

    // Whose letters each writer wrote over: the first writer's grow over zero cells (kFirst), a
    // later writer's over the 256 letters of the writer before it, one run of that letter.
    constexpr int kFirst = -1;
    int under[kPanes];
    for (int pane = 0; pane < kPanes; ++pane) {
        const char letter = kLetter[pane];
        std::set<int> found;
        size_t shown = 0;
        for (const Snapshot& s : timeline) {
            const std::string& text = s[pane];
            if (text.empty()) continue;
            size_t k = Front(text);
            ASSERT_EQ(text[0], letter) << "pane " << pane << ": " << text;
            ASSERT_GE(k, shown) << "pane " << pane << " lost letters: " << text;
            shown = k;
            if (k == kCells) continue;
            if (k == text.size()) {
                found.insert(kFirst);
                continue;
            }
            int before = PaneOf(text[k]);
            ASSERT_TRUE(before >= 0 && before != pane &&
                        text == Repeat(letter, k) + Repeat(text[k], kCells - k))
                << "pane " << pane << ": " << text;
            found.insert(before);
        }
        ASSERT_EQ(found.size(), 1u) << "pane " << pane << ": no single writer wrote before its own";
        under[pane] = *found.begin();
    }

    // The writers form one line: one wrote first, each other one over a different writer.
    std::vector<int> order;
    for (int before = kFirst; order.size() < kPaneIds.size(); before = order.back()) {
        int next = static_cast<int>(std::find(under, under + kPanes, before) - under);
        ASSERT_LT(next, kPanes) << "no writer wrote over "
                                << (before == kFirst ? "zero cells"
                                                     : std::string(1, kLetter[before]));
        order.push_back(next);
    }

    // Each writer's first letter comes after the writer before it showed its 256th: once a pane
    // has shown letters, the panes of the writers before it keep their full buffers.
    for (size_t n = 1; n < order.size(); ++n) {
        size_t begun = FirstShown(timeline, order[n]);
        for (size_t m = 0; m < n; ++m) {
            EXPECT_FALSE(ChangedAfter(timeline, order[m], begun))
                << kLetter[order[m]] << " still wrote after " << kLetter[order[n]] << " began";
        }
    }
}

// TWO: two writers write together while the third waits with an empty pane; it is let in once
// one of the two has shown its 256th letter and ends with 256 of its own letter.
TEST_F(SemaphoreDemo, TwoLetsTwoWritersInAtATime) {
    process.Click(kTwo);
    ASSERT_TRUE(Watch([&](const Snapshot& s) {
        int last = LastToBegin(timeline);
        return last >= 0 && s[last] == Repeat(kLetter[last], kCells);
    }));
    int last = LastToBegin(timeline);
    size_t begun = FirstShown(timeline, last);

    EXPECT_LE(PanesShowingAPartWrittenBuffer(timeline), 2) << "three writers wrote at once";

    // From the last writer's first letter on, one of the two others keeps its full buffer.
    bool oneHadEnded = false;
    for (int pane = 0; pane < kPanes; ++pane) {
        oneHadEnded |= pane != last && timeline.back()[pane].size() == kCells &&
                       !ChangedAfter(timeline, pane, begun);
    }
    EXPECT_TRUE(oneHadEnded) << kLetter[last] << " began while both others still wrote";

    bool twoTogether = std::any_of(timeline.begin(), timeline.end(), [&](const Snapshot& s) {
        int growing = 0;
        for (int pane = 0; pane < kPanes; ++pane) growing += pane != last && Partial(s[pane]);
        return growing == 2 && s[last].empty();
    });
    EXPECT_TRUE(twoTogether) << "two panes never grew together while the third waited";
}

// THREE: all three writers write at once; all three panes grow together.
TEST_F(SemaphoreDemo, ThreeLetsAllWritersInAtOnce) {
    process.Click(kThree);
    bool allTogether = false;
    ASSERT_TRUE(Watch([&](const Snapshot& s) {
        allTogether |= std::all_of(s.begin(), s.end(), Partial);
        return AllFull(s);
    }));
    EXPECT_TRUE(allTogether) << "the three panes never grew at the same time";
}

// ONE while the writers of an earlier ONE still write and wait: a second run under a semaphore
// of its own writes beside the first instead of waiting for it, and every writer of both runs
// ends, so the panes end full and nothing writes any more.
TEST_F(SemaphoreDemo, OneDuringARunStartsASecondRunBesideIt) {
    process.Click(kOne);
    ASSERT_TRUE(Watch([](const Snapshot& s) {
        bool writing = false, waiting = false;
        for (const std::string& text : s) {
            writing |= Front(text) >= kCells / 4;
            waiting |= text.empty();
        }
        return writing && waiting;
    }));
    process.Click(kOne);
    // The panes alone cannot tell when the last writer ends: it may write over its own letter
    // left by its counterpart of the other run.
    ASSERT_TRUE(WatchUntilWritersEnded()) << "not every writer ended";
    EXPECT_TRUE(AllFull(timeline.back())) << Describe(timeline.back());

    for (const Snapshot& s : timeline) {
        for (const std::string& text : s) {
            ASSERT_TRUE(text.size() <= kCells && OnlyLetters(text, "OTH")) << text;
        }
    }
    // Each run lets in one writer at a time.
    EXPECT_LE(PanesShowingAPartWrittenBuffer(timeline), 2) << "three writers wrote at once";
    // Within one run a pane always starts with its own letter, since its writer writes alone; a
    // pane that starts with another writer's letter was shown while a writer that began later was
    // writing too: the second run wrote beside the first.
    bool beside = false;
    for (const Snapshot& s : timeline) {
        for (int pane = 0; pane < kPanes; ++pane) {
            beside |= !s[pane].empty() && s[pane][0] != kLetter[pane];
        }
    }
    EXPECT_TRUE(beside) << "the second run never wrote while the first did";
    // No writer is left: REFRESH empties every pane.
    process.Click(kRefresh);
    EXPECT_EQ(ReadPanes(process, kPaneIds), Snapshot({"", "", ""}));
}

}  // namespace
