// ReadWrite: SHARED, EXCLUSIVE and NONE each start two readers, R in the top pane and S in the
// middle pane, and half a second later a writer X in the bottom pane, on a buffer of 256 dots.
// A reader reads the buffer a cell at a time and shows the cells it has read so far, at half the
// writer's pace; X writes its letter over the dots. The readers take the program's reader/writer
// lock shared, exclusive or not at all; X always takes it exclusive.
//
// Readings are ordered by snapshot and, within a snapshot, top pane first: a property may compare
// a reading only with readings taken after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../Thread/ReadWrite/srw_steps.h"
#include "demo_watch.h"
#include "pane_text.h"

namespace {

enum Pane { kR, kS, kX, kPanes };
constexpr char kDot = '.';
const std::string kAllX = Repeat('X', kCells);

// What a pane showed part way through its pass, and so while its thread held what it takes: a
// reader's pane that has read some cells but not all, or the writer's pane with its letters in
// front of dots.
bool MidPass(int pane, const std::string& text) {
    if (pane == kX) return Contains(text, 'X') && Contains(text, kDot);
    return Partial(text);
}

bool Torn(const std::string& text) { return Contains(text, kDot) && Contains(text, 'X'); }

// The readings in which each pane was mid-pass: from the first to the last, numbered as
// pane_sampler.h numbers them. A pane that is mid-pass in two readings is mid-pass, and its
// thread holds the lock, at every moment between them.
struct Span {
    size_t first = kNeverShown, last = 0;
    bool Seen() const { return first != kNeverShown; }
};

Span MidPassSpan(const Timeline& timeline, int pane) {
    Span span;
    for (size_t i = 0; i < timeline.size(); ++i) {
        if (!MidPass(pane, timeline[i][pane])) continue;
        size_t reading = i * kPanes + pane;
        span.first = std::min(span.first, reading);
        span.last = reading;
    }
    return span;
}

// Whether both panes were mid-pass at one moment: one pane's span holds a reading of the other
// pane mid-pass.
bool Together(const Timeline& timeline, int a, int b) {
    Span x = MidPassSpan(timeline, a), y = MidPassSpan(timeline, b);
    if (!x.Seen() || !y.Seen()) return false;
    return (x.first < y.first && y.first < x.last) || (y.first < x.first && x.first < y.last);
}

bool Done(const Snapshot& s) {
    return s[kR].size() == kCells && s[kS].size() == kCells && s[kX] == kAllX;
}

class ReadWriteDemo : public testing::Test, protected DemoWatch {
protected:
    ReadWriteDemo() : DemoWatch("ReadWrite", kDot) {}

    // Presses the button and watches until both readers have read every cell and X has written
    // them all. X pauses before it begins, so that the readers are under way first: its first
    // letter shows no sooner than that after the press (half of it, as a timer may cut a wait
    // short by a tick).
    void Run(const char* button) {
        const double pressedMs = NowMs();
        Press(button);
        double xShownMs = -1;
        ASSERT_TRUE(Watch([&](const Snapshot& s) {
            if (xShownMs < 0 && Contains(s[kX], 'X')) xShownMs = NowMs();
            return Done(s);
        }));
        EXPECT_GE(xShownMs - pressedMs, kWriterStartsAfterMs / 2.0)
            << "X wrote before its pause could have ended";
    }

    // Under a lock a reader never shows the dots and X's letters together.
    void ExpectNoTornRead() const {
        for (const Snapshot& s : timeline) {
            for (int reader : {kR, kS}) ASSERT_FALSE(Torn(s[reader])) << "pane " << reader;
        }
    }
};

// SHARED: the two readers read at the same time, and X waits until both are done, so both read
// only dots; then X writes alone.
TEST_F(ReadWriteDemo, SharedReadersReadTogetherAndTheWriterAfterBoth) {
    ASSERT_EQ(panes.size(), size_t(kPanes));
    EXPECT_EQ(ReadPanes(process, panes), Snapshot({"", "", ""}));
    Run("SHARED");
    ExpectNoTornRead();
    EXPECT_TRUE(Together(timeline, kR, kS)) << "the readers' panes never grew at the same time";
    size_t written = FirstShown(timeline, kX);
    for (int reader : {kR, kS}) {
        EXPECT_EQ(timeline.back()[reader], Repeat(kDot, kCells)) << "pane " << reader;
        EXPECT_LT(MidPassSpan(timeline, reader).last, written)
            << "X wrote while reader " << reader << " still read";
    }
}

// EXCLUSIVE: one at a time. No two panes ever grow at once; each reader reads the dots or X's
// letters, never both; X comes after one reader or both.
TEST_F(ReadWriteDemo, ExclusiveLetsOneIn) {
    Run("EXCLUSIVE");
    ExpectNoTornRead();
    for (int a : {kR, kS, kX}) {
        for (int b = a + 1; b < kPanes; ++b) {
            EXPECT_FALSE(Together(timeline, a, b))
                << "panes " << a << " and " << b << " grew at once";
        }
    }
}

// NONE: X writes while the readers read and, twice as fast, overtakes them: a reader shows dots
// and then X's letters.
TEST_F(ReadWriteDemo, NoneTearsTheRead) {
    Run("NONE");
    bool torn = std::any_of(timeline.begin(), timeline.end(),
                            [](const Snapshot& s) { return Torn(s[kR]) || Torn(s[kS]); });
    EXPECT_TRUE(torn) << "no reader ever showed both dots and X's letters";
}

// A click once every thread of the last one has ended reads a buffer of dots again, though the
// last run's X left 256 X's in it.
TEST_F(ReadWriteDemo, NextRunReadsDotsAgain) {
    Run("NONE");
    ASSERT_TRUE(WatchUntilWritersEnded());
    // Emptied, so that the watch of the next run sees its own texts only.
    ASSERT_TRUE(Refresh(Button("REFRESH")));
    timeline.clear();
    Run("SHARED");
    for (int reader : {kR, kS}) {
        EXPECT_EQ(timeline.back()[reader], Repeat(kDot, kCells)) << "pane " << reader;
    }
}

}  // namespace
