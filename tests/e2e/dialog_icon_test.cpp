// The running dialog carries the program's icon, large and small, for its caption and the task
// list, and the same icon for dragging the dialog while it is minimised. (Without an answer of
// the dialog's own, the window system would offer a stock icon for dragging.)
#include <gtest/gtest.h>

#include "demo_watch.h"
#include "program_facts.h"
#include "send_from_inside.h"

namespace {

class DialogIcon : public testing::TestWithParam<std::string> {};

TEST_P(DialogIcon, IsSetLargeAndSmallAndForDragging) {
    TestedDemo demo(GetParam());
    ASSERT_TRUE(demo.Ok());
    auto ask = [&](const char* what, UINT message, WPARAM wParam) -> LRESULT {
        std::optional<LRESULT> icon =
            SendFromInside(demo.Process(), demo.ProcessId(), demo.Dialog(), message, wParam, 0);
        if (!icon) ADD_FAILURE() << what << ": no answer from inside the program";
        return icon.value_or(0);
    };
    LRESULT big = ask("WM_GETICON ICON_BIG", WM_GETICON, ICON_BIG);
    LRESULT small = ask("WM_GETICON ICON_SMALL", WM_GETICON, ICON_SMALL);
    LRESULT drag = ask("WM_QUERYDRAGICON", WM_QUERYDRAGICON, 0);
    EXPECT_NE(big, 0) << "the dialog has no large icon";
    EXPECT_NE(small, 0) << "the dialog has no small icon";
    EXPECT_EQ(drag, big) << "dragging the minimised dialog does not show its icon";
}

INSTANTIATE_TEST_SUITE_P(Programs, DialogIcon, testing::ValuesIn(programs::Names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
