// Semaphore's real click handlers and writers, in process, with writer threads that cannot be
// created: a writer whose thread did not start is left out of its click (its pane stays as it
// was, and it takes no unit), and a later ONE still lets exactly its own three writers in, one at
// a time under its own semaphore. And with writer threads held back until a later click's have
// run: they still use their own click's semaphore, not the latest.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SemaphoreDlg.h"
#include "failing_thread_start.h"
#include "pane_text.h"
#include "real_dialog.h"
#include "resource.h"

CWinApp g_app;

namespace {

const std::vector<int> kPanes = {IDC_PANE1, IDC_PANE2, IDC_PANE3};  // top first
const char kLetter[] = {'O', 'T', 'H'};                             // each pane's writer's letter

struct FailedStartCase {
    const char* label;
    int button;
    std::set<int> failing;  // the click's writers whose thread cannot be created: 1 top, 3 bottom
};

void PrintTo(const FailedStartCase& c, std::ostream* out) { *out << c.label; }

const FailedStartCase kCases[] = {
    {"EveryWriterOfAThree", IDC_THREE, {1, 2, 3}},
    {"TheTopWriterOfATwo", IDC_TWO, {1}},
    {"TheBottomWriterOfAThree", IDC_THREE, {3}},
};

// After a ONE, once its writers have ended: each pane shows its writer's whole pass, and once a
// writer has shown letters, the panes of the writers before it keep their last text.
void ExpectOneAtATime(const Timeline& timeline) {
    std::vector<int> order = {0, 1, 2};
    for (int pane : order) {
        ASSERT_NE(FirstShown(timeline, pane), kNeverShown) << "pane " << pane << " never showed";
        EXPECT_EQ(timeline.back()[pane], Repeat(kLetter[pane], kCells)) << "pane " << pane;
    }
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return FirstShown(timeline, a) < FirstShown(timeline, b); });
    for (size_t n = 1; n < order.size(); ++n) {
        for (size_t m = 0; m < n; ++m) {
            EXPECT_FALSE(ChangedAfter(timeline, order[m], FirstShown(timeline, order[n])))
                << kLetter[order[m]] << " still wrote after " << kLetter[order[n]] << " began";
        }
    }
}

class SemaphoreClick : public testing::TestWithParam<FailedStartCase> {};

TEST_P(SemaphoreClick, ALaterOneLetsItsOwnWritersInOneAtATime) {
    const FailedStartCase& c = GetParam();
    RealDialog<CSemaphoreDlg> dialog("Semaphore", IDC_CLOSE, kPanes);
    ASSERT_NE(dialog.window.Dialog(), nullptr);

    FailWriterThreadStarts(c.failing);
    dialog.Click(c.button);
    ASSERT_TRUE(dialog.WatchUntilWritersEnded());
    ASSERT_NO_FATAL_FAILURE(dialog.ExpectOnlyStartedPanesWrote(c.failing));

    dialog.Click(IDC_REFRESH);
    dialog.timeline.clear();
    FailWriterThreadStarts({});
    dialog.Click(IDC_ONE);
    ASSERT_TRUE(dialog.WatchUntilWritersEnded());
    ExpectOneAtATime(dialog.timeline);
}

INSTANTIATE_TEST_SUITE_P(FailedStart, SemaphoreClick, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FailedStartCase>& info) {
                             return std::string(info.param.label);
                         });

// ONE's writers begin only after a THREE clicked later has made a new latest semaphore and its
// writers have written: each still takes a unit of its own click's semaphore, one at a time.
TEST(SemaphoreLateStart, WritersThatBeginAfterALaterClickUseTheirOwnClicksSemaphore) {
    RealDialog<CSemaphoreDlg> dialog("Semaphore", IDC_CLOSE, kPanes);
    ASSERT_NE(dialog.window.Dialog(), nullptr);

    HoldWriterThreadStarts({1, 2, 3});
    dialog.Click(IDC_ONE);
    dialog.Click(IDC_THREE);
    const bool threeEnded = dialog.WatchUntilWritersEnded(3);
    dialog.Click(IDC_REFRESH);
    dialog.timeline.clear();
    ReleaseHeldWriters();
    ASSERT_TRUE(threeEnded);
    ASSERT_TRUE(dialog.WatchUntilWritersEnded());
    ExpectOneAtATime(dialog.timeline);
}

}  // namespace
