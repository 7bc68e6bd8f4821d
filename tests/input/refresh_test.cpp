// A person's click on REFRESH empties the panes while forty writers keep the user-interface thread
// busy with their pane updates. A pane that a running writer writes refills at its next letter,
// so the emptiness is watched where it lasts: in Event's bottom pane, which only H writers write,
// and an H writer writes only once its own run's O and T writers have both finished their pass.
//
// The set-up: one START, whose H writer fills the bottom pane; twenty STARTs while that H writer
// is still at its pass (each new H writer empties the pane as its thread begins and then waits, so
// they must begin before the first H writer's last letter); once that last letter shows, the pane
// is written by nobody while forty O and T writers write above it. Their pass takes at least 256
// pauses of 10 ms, so no new H writer touches the pane before then: the click on REFRESH must
// empty it, and it must stay empty until then.
#include <gtest/gtest.h>

#include "clock.h"
#include "demo_watch.h"
#include "pane_text.h"
#include "program_facts.h"

namespace {

const programs::Program& kEvent = programs::Named("Event");
const int kRefresh = kEvent.Control("REFRESH"), kStart = kEvent.Control("START"),
          kBottomPane = kEvent.PaneIds().back();
constexpr int kRuns = 20;  // forty O and T writers
// The twenty STARTs come while the first H writer still has this many letters to write.
constexpr size_t kLettersLeft = 96;
// No O or T writer started by the twenty STARTs ends its pass sooner than 256 pauses of 10 ms
// after the first of them; less a margin for the timer's rounding.
constexpr double kNoNewHWriterMs = 2400;
// How long the click may take to be handled, generously.
constexpr double kTakenWithinMs = 10000;

// The bottom pane's text once the first H writer has stored its last letter: the buffer is full
// (the first run filled it) and nothing but an H writer stores an H in its last cell.
bool LastLetterShown(const std::string& text) {
    return text.size() == kCells && text.back() == 'H';
}

TEST(RefreshAsPerson, EmptiesThePaneThatNoWriterWrites) {
    TestedDemo demo("Event");
    ASSERT_TRUE(demo.Ok());
    const std::vector<int> bottom = {kBottomPane};
    Timeline timeline;

    demo.Click(kStart);
    ASSERT_TRUE(Watch(demo, bottom, timeline, [](const Snapshot& s) {
        return s[0][0] == 'H' && Front(s[0]) >= kCells - kLettersLeft;
    }));
    double runsStarted = NowMs();
    for (int i = 0; i < kRuns; ++i) demo.Click(kStart);
    ASSERT_TRUE(
        Watch(demo, bottom, timeline, [](const Snapshot& s) { return LastLetterShown(s[0]); }));

    double pressed = NowMs();
    ASSERT_TRUE(demo.ClickAsPerson(kRefresh)) << demo.Error();
    Snapshot last;
    ASSERT_TRUE(SamplePanes(
        demo, bottom, [](const Snapshot& s, double) { return s[0].empty(); }, kTakenWithinMs,
        &last))
        << "the bottom pane was not emptied within " << kTakenWithinMs
        << " ms of the click on REFRESH; it shows:" << Describe(last);
    RecordProperty("emptied_after_ms", int(NowMs() - pressed));
    RecordProperty("watched_empty_ms", int(runsStarted + kNoNewHWriterMs - NowMs()));

    SamplePanes(
        demo, bottom,
        [&](const Snapshot& s, double ms) {
            EXPECT_EQ(s[0], "") << "the bottom pane refilled " << int(ms - runsStarted)
                                << " ms after the twenty STARTs";
            return !s[0].empty() || ms - runsStarted >= kNoNewHWriterMs;
        },
        kNoNewHWriterMs);
}

}  // namespace
