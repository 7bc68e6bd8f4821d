// Event's real click handler and writers, in process, with writer threads that cannot be created:
// a writer whose thread did not start is left out of its START (its pane stays as it was); for a
// missing O or T the click sets its event, so H writes once the partner that did start is done,
// and every writer ends. The next START runs as a first one does: its H waits for both of its own
// run's writers.
#include <gtest/gtest.h>

#include <set>

#include "EventDlg.h"
#include "failing_thread_start.h"
#include "pane_text.h"
#include "real_dialog.h"
#include "resource.h"

CWinApp g_app;

namespace {

const std::vector<int> kPanes = {IDC_PANE1, IDC_PANE2, IDC_PANE3};  // top first
enum Pane { kTop, kMiddle, kBottom };
const std::string kAllH = Repeat('H', kCells);

struct FailedStartCase {
    const char* label;
    std::set<int> failing;  // START's writers whose thread cannot be created: 1 O, 2 T, 3 H
};

void PrintTo(const FailedStartCase& c, std::ostream* out) { *out << c.label; }

const FailedStartCase kCases[] = {
    {"TheTopWriter", {1}},
    {"TheMiddleWriter", {2}},
    {"BothWritersAbove", {1, 2}},
    {"TheBottomWriter", {3}},
};

class EventClick : public testing::TestWithParam<FailedStartCase> {};

TEST_P(EventClick, EveryWriterEndsAndTheNextStartRunsAsAFirstOne) {
    const FailedStartCase& c = GetParam();
    RealDialog<CEventDlg> dialog("Event", IDC_CLOSE, kPanes);
    ASSERT_NE(dialog.window.Dialog(), nullptr);

    FailWriterThreadStarts(c.failing);
    dialog.Click(IDC_START);
    ASSERT_TRUE(dialog.WatchUntilWritersEnded()) << "H still waits for a writer that never started";
    ASSERT_NO_FATAL_FAILURE(dialog.ExpectOnlyStartedPanesWrote(c.failing));
    if (c.failing.count(kBottom + 1) == 0) {
        EXPECT_EQ(dialog.timeline.back()[kBottom], kAllH);
    }

    dialog.Click(IDC_REFRESH);
    dialog.timeline.clear();
    FailWriterThreadStarts({});
    dialog.Click(IDC_START);
    ASSERT_TRUE(dialog.WatchUntilWritersEnded()) << "the next START's H never wrote";
    const Timeline& timeline = dialog.timeline;
    EXPECT_EQ(timeline.back()[kBottom], kAllH);
    size_t begun = FirstShown(timeline, kBottom);
    for (int pane : {kTop, kMiddle}) {
        EXPECT_EQ(timeline.back()[pane].size(), kCells) << "pane " << pane;
        EXPECT_FALSE(ChangedAfter(timeline, pane, begun))
            << "pane " << pane << " still changed after the bottom pane began";
    }
}

INSTANTIATE_TEST_SUITE_P(FailedStart, EventClick, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FailedStartCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
