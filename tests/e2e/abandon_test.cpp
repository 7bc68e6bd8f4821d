// Abandon: RELEASE, ABANDON and SECTION each start a W writer in the top pane and a D writer in
// the bottom pane, over a guard of the click's own. RELEASE: each holds a mutex for its whole pass
// and releases it. ABANDON: W takes the mutex, writes 128 letters and returns without releasing
// it; D's wait ends abandoned, D says so and then writes its pass over a buffer that is half W's.
// SECTION: the same with a critical section, which D waits for for ever.
//
// Readings are ordered by snapshot and, within a snapshot, top pane first: a property may compare
// a reading only with readings taken after it.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_watch.h"
#include "pane_text.h"

namespace {

constexpr int kTop = 0, kBottom = 1;
constexpr size_t kHalf = kCells / 2;
const char kAbandonedNotice[] = "the mutex was abandoned: W stopped at cell 128";
const char kSectionNotice[] = "waits for the critical section; its owner has ended";

// How long a test watches for something that must never happen: D, let in, would show its first
// letter a pause after its wait; this is a hundred pauses. Under SECTION the close comes well
// within 4 s of D's wait, before Wine reports the wait as timed out.
constexpr double kNeverMs = 1000;

class AbandonTest : public testing::Test, protected DemoWatch {
protected:
    AbandonTest() : DemoWatch("Abandon") {}

    // Checks that every reading of W's pane is a first pass of at most 128 letters that never
    // shrinks; returns the most it showed.
    size_t ExpectWsHalfPass() {
        size_t shown = 0;
        for (const Snapshot& s : timeline) {
            const std::string& text = s[kTop];
            size_t k = Front(text);
            EXPECT_TRUE(text.empty() || (text == Repeat('W', k) && k <= kHalf))
                << "W's pane: \"" << text << "\"";
            EXPECT_GE(k, shown) << "W's pane lost letters";
            shown = std::max(shown, k);
        }
        return shown;
    }
};

// As a mutex that is released: one pane grows from the start of the buffer while the other stays
// empty; then the other grows its letters over the first's, and both end full.
TEST_F(AbandonTest, ReleaseFillsOnePaneThenTheOther) {
    Press("RELEASE");
    ASSERT_TRUE(Watch([](const Snapshot& s) {
        return s[kTop] == Repeat('W', kCells) && s[kBottom] == Repeat('D', kCells);
    }));
    const char letter[] = {'W', 'D'};
    int first = -1;
    size_t shown[2] = {0, 0};
    bool secondBegan = false;  // in an earlier reading
    for (const Snapshot& s : timeline) {
        for (int pane : {kTop, kBottom}) {
            const std::string& text = s[pane];
            if (text.empty()) {
                ASSERT_EQ(shown[pane], 0u) << "pane " << pane << " emptied after its letters";
                continue;
            }
            if (first < 0) first = pane;
            size_t k = Front(text);
            std::string expected =
                pane == first ? Repeat(letter[first], k)
                              : Repeat(letter[pane], k) + Repeat(letter[first], kCells - k);
            ASSERT_EQ(text, expected) << "pane " << pane;
            ASSERT_GE(k, shown[pane]) << "pane " << pane << " lost letters";
            shown[pane] = k;
        }
        if (secondBegan) {
            ASSERT_EQ(shown[first], kCells) << "the second writer began before the first ended";
        }
        secondBegan = first >= 0 && shown[1 - first] > 0;
    }
}

// W's half pass, then D's pane says that the mutex was abandoned, and only then shows D's
// letters, over W's 128: a person sees D's letters grow in front of W's until D's pass has
// covered them, and D's pane ends full.
TEST_F(AbandonTest, AbandonHandsDTheMutexOverWsHalfPass) {
    Press("ABANDON");
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kBottom] == Repeat('D', kCells); }));
    EXPECT_EQ(ExpectWsHalfPass(), kHalf);

    bool noticed = false, overHalf = false;
    bool dBegan = false;  // in an earlier reading
    size_t shown = 0;
    for (const Snapshot& s : timeline) {
        if (dBegan) {
            ASSERT_EQ(s[kTop], Repeat('W', kHalf)) << "D wrote before W's half pass ended";
        }
        const std::string& text = s[kBottom];
        if (text.empty() || text == kAbandonedNotice) {
            ASSERT_EQ(shown, 0u) << "D's pane showed \"" << text << "\" after its letters";
            noticed = noticed || !text.empty();
            continue;
        }
        ASSERT_TRUE(noticed) << "D wrote before it said that the mutex was abandoned: \"" << text
                             << "\"";
        size_t k = Front(text);
        std::string expected = k < kHalf ? Repeat('D', k) + Repeat('W', kHalf - k) : Repeat('D', k);
        ASSERT_EQ(text, expected) << "D's pane";
        ASSERT_GE(k, shown) << "D's pane lost letters";
        shown = k;
        overHalf = overHalf || k < kHalf;
        dBegan = true;
    }
    EXPECT_TRUE(overHalf) << "D's pane never showed its letters in front of W's";
}

// W's half pass, then D's pane says that D waits for the critical section whose owner has ended,
// and no letter of D's ever shows. CLOSE still ends the program at once, with exit code 0.
TEST_F(AbandonTest, SectionLeavesDWaitingForEverAndClosesAtOnce) {
    Press("SECTION");
    ASSERT_TRUE(Watch([](const Snapshot& s) { return s[kBottom] == kSectionNotice; }));
    ASSERT_TRUE(Keeps(kNeverMs, [](const Snapshot& s) {
        return s[kBottom] == kSectionNotice && s[kTop] == Repeat('W', kHalf);
    }));
    EXPECT_EQ(ExpectWsHalfPass(), kHalf);
    bool dSpoke = false;  // in an earlier reading
    for (const Snapshot& s : timeline) {
        ASSERT_TRUE(!dSpoke || s[kTop] == Repeat('W', kHalf))
            << "D said that W had ended before W's pane showed its half pass";
        ASSERT_TRUE(s[kBottom].empty() || s[kBottom] == kSectionNotice)
            << "D's pane: \"" << s[kBottom] << "\"";
        dSpoke = !s[kBottom].empty();
    }
    ExpectEndsAtClose(false);
}

}  // namespace
