// The display gate at rest, with the real writer binding and its real settings: while the
// user-interface thread keeps up with the writers' display steps, it is never held. ONE lets
// Semaphore's three writers in one at a time, so at most one display step comes every pause and
// the thread has a moment free of them before each; a gate that holds anyway (one that holds
// whatever the thread's moments) slows every pass for nothing.
#include <gtest/gtest.h>

#include "SemaphoreDlg.h"
#include "real_dialog.h"
#include "resource.h"

namespace {

TEST(DisplayGate, IsNeverHeldWhileTheUserInterfaceThreadKeepsUp) {
    RealDialog<CSemaphoreDlg> dialog("Semaphore", IDC_CLOSE, {IDC_PANE1, IDC_PANE2, IDC_PANE3});
    ASSERT_NE(dialog.window.Dialog(), nullptr);
    dialog.Click(IDC_ONE);
    ASSERT_TRUE(dialog.WatchUntilWritersEnded());
    for (const std::string& text : dialog.timeline.back()) {
        EXPECT_EQ(text.size(), size_t(writer::kCells)) << "a writer did not make its whole pass";
    }
    EXPECT_EQ(DisplayGateBreaths(), 0u) << "the gate held a few writers' display steps";
}

}  // namespace
