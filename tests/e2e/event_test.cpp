// Event: START starts an O writer in the top pane and a T writer in the middle pane, which write
// together and each set an event of their run when done, and an H writer in the bottom pane,
// which waits for both events of its run before it writes.
//
// Readings are ordered by snapshot and, within a snapshot, top pane first: a property may compare
// a reading only with readings taken after it.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_watch.h"
#include "pane_text.h"
#include "program_facts.h"

namespace {

const programs::Program& kEvent = programs::Named("Event");
const int kStart = kEvent.Control("START"), kRefresh = kEvent.Control("REFRESH");
enum Pane { kTop, kMiddle, kBottom, kPanes };
const std::vector<int> kPaneIds = kEvent.PaneIds();  // top, middle, bottom
const std::string kAllH = Repeat('H', kCells);

// Within one run: the bottom writer's first letter comes after both others showed their 256th,
// so from the first reading with letters in the bottom pane on, the panes above keep the full
// buffers their writers showed last.
void ExpectBottomBeganAfterBothEnded(const Timeline& timeline) {
    size_t begun = FirstShown(timeline, kBottom);
    ASSERT_NE(begun, kNeverShown) << "the bottom pane never showed letters";
    for (int pane : {kTop, kMiddle}) {
        EXPECT_EQ(timeline.back()[pane].size(), kCells) << "pane " << pane;
        EXPECT_FALSE(ChangedAfter(timeline, pane, begun))
            << "pane " << pane << " still changed after the bottom pane began";
    }
}

// The bottom writer writes over what the later of the other two left, as that one's own last text
// showed it: every text of the bottom pane is H in front of the rest of that buffer.
void ExpectBottomGrewHOverWhatTheOthersLeft(const Timeline& timeline) {
    auto writesOver = [&](const std::string& left) {
        return std::all_of(timeline.begin(), timeline.end(), [&](const Snapshot& s) {
            const std::string& text = s[kBottom];
            size_t k = Front(text);
            return text.empty() || (text[0] == 'H' && text == Repeat('H', k) + left.substr(k));
        });
    };
    EXPECT_TRUE(writesOver(timeline.back()[kTop]) || writesOver(timeline.back()[kMiddle]))
        << "the bottom pane's H did not grow over what the top or middle writer left";
}

class EventDemo : public testing::Test, protected DemoWatch {
protected:
    EventDemo() : DemoWatch("Event", kPaneIds) {}
};

TEST_F(EventDemo, PanesAreEmptyAtStart) {
    EXPECT_EQ(process.Caption(), "Event");
    EXPECT_EQ(ReadPanes(process, kPaneIds), Snapshot({"", "", ""}));
}

// The top and middle panes grow together with their letters mixed; the bottom pane stays empty
// until both have shown their 256th letter, then grows its H over what the later of the two left.
TEST_F(EventDemo, StartHoldsTheBottomWriterUntilBothOthersHaveEnded) {
    process.Click(kStart);
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kBottom] == kAllH; }));

    bool together = false, mixed = false;
    for (const Snapshot& s : timeline) {
        for (int pane : {kTop, kMiddle}) {
            ASSERT_TRUE(OnlyLetters(s[pane], "OT")) << "pane " << pane << ": " << s[pane];
            mixed |= Contains(s[pane], 'O') && Contains(s[pane], 'T');
        }
        together |= Partial(s[kTop]) && Partial(s[kMiddle]);
    }
    EXPECT_TRUE(together) << "the top and middle panes never grew at the same time";
    EXPECT_TRUE(mixed) << "no pane ever showed both O and T";

    ExpectBottomBeganAfterBothEnded(timeline);
    ExpectBottomGrewHOverWhatTheOthersLeft(timeline);
}

// START once the first run has ended, all three panes full: the new bottom writer empties its pane
// as it begins, and the pane stays empty while the new top and middle writers write over the H;
// once both have ended, H grows in front again.
TEST_F(EventDemo, StartAfterAFinishedRunEmptiesTheBottomPaneUntilBothOthersHaveEnded) {
    auto allFull = [](const Snapshot& s) {
        return s[kTop].size() == kCells && s[kMiddle].size() == kCells && s[kBottom] == kAllH;
    };
    process.Click(kStart);
    ASSERT_TRUE(Watch(allFull));
    timeline.clear();

    process.Click(kStart);
    // The new writers above write over the first run's H: a pane above has shown a new writer's
    // whole pass once it showed an H and then none.
    bool overH[kPanes] = {}, passed[kPanes] = {};
    auto bothAboveEnded = [&](const Snapshot& s) {
        for (int pane : {kTop, kMiddle}) {
            passed[pane] |= overH[pane] && !Contains(s[pane], 'H');
            overH[pane] |= Contains(s[pane], 'H');
        }
        return passed[kTop] && passed[kMiddle];
    };
    ASSERT_TRUE(Watch([&](const Snapshot& s) { return bothAboveEnded(s) || s[kBottom].empty(); }));
    ASSERT_TRUE(timeline.back()[kBottom].empty())
        << "the bottom pane still showed the first run's letters when the writers above ended:"
        << Describe(timeline.back());
    timeline.erase(timeline.begin(), timeline.end() - 1);
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kBottom] == kAllH; }));
    ExpectBottomBeganAfterBothEnded(timeline);
    ExpectBottomGrewHOverWhatTheOthersLeft(timeline);
}

// REFRESH empties the panes but leaves the buffer: while the bottom writer waits, its pane stays
// empty and the others show the whole buffer again at their writer's next letter; while the bottom
// writer writes, the panes of the two that have ended stay empty.
TEST_F(EventDemo, RefreshEmptiesThePanesButNotTheBuffer) {
    process.Click(kStart);
    ASSERT_TRUE(Watch([](const Snapshot& s) {
        return Partial(s[kTop]) && Partial(s[kMiddle]) && s[kTop].size() >= kCells / 8 &&
               s[kMiddle].size() >= kCells / 8;
    }));
    Snapshot before = timeline.back();
    ASSERT_TRUE(Refresh(kRefresh));
    timeline.clear();
    ASSERT_TRUE(Watch([](const Snapshot& s) {
        return !s[kBottom].empty() && s[kBottom][0] == 'H' && Front(s[kBottom]) >= kCells / 8;
    }));
    for (const Snapshot& s : timeline) {
        for (int pane : {kTop, kMiddle}) {
            if (s[pane].empty()) continue;
            ASSERT_GE(s[pane].size(), before[pane].size()) << "the buffer was cleared: " << s[pane];
        }
    }
    ExpectBottomBeganAfterBothEnded(timeline);

    size_t written = Front(timeline.back()[kBottom]);
    ASSERT_TRUE(Refresh(kRefresh));
    timeline.clear();
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kBottom] == kAllH; }));
    for (const Snapshot& s : timeline) {
        ASSERT_EQ(s[kTop], "") << "the pane of a writer that has ended was refilled";
        ASSERT_EQ(s[kMiddle], "") << "the pane of a writer that has ended was refilled";
        if (!s[kBottom].empty()) {
            ASSERT_GE(Front(s[kBottom]), written) << "the buffer was cleared: " << s[kBottom];
        }
    }
}

// START about a second after START: a second run writes beside the first. Each run's H writer
// waits for its own run's pair, so the first H begins on the buffer that the first pair filled,
// while the second pair still writes, and the second H still writes after the first has ended;
// then every writer ends.
TEST_F(EventDemo, StartDuringARunStartsASecondRunBesideIt) {
    process.Click(kStart);
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kTop].size() >= 100; }));  // 10 ms a letter
    process.Click(kStart);
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kBottom] == kAllH; }));

    // No H writer began before a pass over all 256 cells had ended.
    for (const Snapshot& s : timeline) {
        const std::string& text = s[kBottom];
        ASSERT_TRUE(text.empty() || (text.size() == kCells && OnlyLetters(text, "OTH"))) << text;
    }
    // Within one run the top and middle writers end before any H is written; a pane above that
    // shows an H was shown by a writer of the second run while the first run's H wrote.
    bool beside = std::any_of(timeline.begin(), timeline.end(), [](const Snapshot& s) {
        return Contains(s[kTop], 'H') || Contains(s[kMiddle], 'H');
    });
    EXPECT_TRUE(beside) << "the second run's top and middle writers never wrote beside an H writer";

    // The first H has just shown its 256th letter. The second H, which waits for the second pair,
    // is still writing: it shows the buffer again after REFRESH, maybe the very text it showed
    // before (a pass of H over H), so this REFRESH is pressed unchecked. The writers above have
    // all ended, and from now on only that H writes.
    process.Click(kRefresh);
    timeline.clear();
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kBottom] == kAllH; }))
        << "no second H writer was left writing";
    ASSERT_TRUE(WatchUntilWritersEnded()) << "not every writer ended";
    for (const Snapshot& s : timeline) {
        ASSERT_EQ(s[kTop], "") << "a top writer still wrote after the first H ended";
        ASSERT_EQ(s[kMiddle], "") << "a middle writer still wrote after the first H ended";
    }
    // No writer is left: REFRESH empties every pane.
    process.Click(kRefresh);
    EXPECT_EQ(ReadPanes(process, kPaneIds), Snapshot({"", "", ""}));
}

}  // namespace
