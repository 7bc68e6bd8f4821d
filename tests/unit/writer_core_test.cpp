// The writer core against test doubles of its four platform operations.
#include "writer_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "fake_platform.h"

namespace {

using writer::kCells;
using writer::Roster;
using writer::TextBuffer;

struct RecordedSteps {
    FakePlatform& platform;
    void Before() { platform.Note("before"); }
    void After() { platform.Note("after"); }
};

int g_paneW, g_paneD;  // stand-ins for two panes; only their addresses matter

unsigned WriteW(void* pane) {
    return writer::RunWriter(*FakePlatform::current, pane, 'W', writer::NoSteps{});
}
unsigned WriteD(void* pane) {
    return writer::RunWriter(*FakePlatform::current, pane, 'D', writer::NoSteps{});
}

std::string Repeat(char letter, int count) { return std::string(count, letter); }

std::string Displayed(const TextBuffer& buffer) {
    writer::Text text;
    int length = buffer.CopyText(text);
    EXPECT_EQ(length, static_cast<int>(std::string(text).size()));
    return text;
}

TEST(TextBuffer, DisplaysTheCellsUpToTheFirstZeroAndNeverMoreThan256) {
    TextBuffer buffer;
    EXPECT_EQ(Displayed(buffer), "");

    for (int cell = 0; cell < 3; ++cell) buffer.Store(cell, 'O');
    EXPECT_EQ(Displayed(buffer), "OOO");

    buffer.Store(4, 'X');  // beyond a zero cell: not part of the text
    EXPECT_EQ(Displayed(buffer), "OOO");

    buffer.Fill('I');
    EXPECT_EQ(Displayed(buffer), Repeat('I', kCells));  // the terminating cell bounds it
}

TEST(RunWriter, ClearsThePaneThenShowsOneMoreLetterAfterEachPause) {
    FakePlatform platform;
    writer::RunWriter(platform, &g_paneW, 'W', RecordedSteps{platform});

    std::vector<std::string> expected = {"text:", "before"};
    for (int shown = 1; shown <= kCells; ++shown) {
        expected.push_back("text:" + Repeat('W', shown));  // the first letter without a pause
        expected.push_back("sleep:10");
    }
    expected.push_back("after");  // after the 256th pause
    EXPECT_EQ(platform.log, expected);
    EXPECT_EQ(Displayed(platform.buffer), Repeat('W', kCells));
}

TEST(RunWriter, LaterPassShowsItsLettersInFrontOfTheEarlierContents) {
    FakePlatform platform;
    platform.buffer.Fill('I');
    writer::RunWriter(platform, &g_paneD, 'D', writer::NoSteps{});

    const auto& shown = platform.texts[&g_paneD];
    ASSERT_EQ(shown.size(), 1u + kCells);
    EXPECT_EQ(shown[0], "");
    for (int i = 0; i < kCells; ++i) {
        EXPECT_EQ(shown[1 + i], Repeat('D', i + 1) + Repeat('I', kCells - i - 1));
    }
}

TEST(RunWriter, StopRequestEndsThePassButStillRunsTheAfterStep) {
    FakePlatform platform;
    platform.roster.Enlist();
    platform.roster.RequestStop();
    writer::RunWriter(platform, &g_paneW, 'W', RecordedSteps{platform});

    EXPECT_EQ(platform.log, (std::vector<std::string>{"text:", "before", "after"}));
    EXPECT_EQ(platform.roster.Live(), 0);
    EXPECT_EQ(Displayed(platform.buffer), "");
}

// A writer whose steps end its pass at its 128th cell, without the AFTER step.
struct HalfPassThenReturnHolding {
    FakePlatform& platform;
    void Before() { platform.Note("before"); }
    void After() { platform.Note("after"); }
    writer::PassEnd Pass() { return {kCells / 2, false}; }
};

TEST(RunWriter, APassThatEndsWithoutItsAfterStepWritesItsCellsAndReturnsHolding) {
    FakePlatform platform;
    platform.roster.Enlist();
    writer::RunWriter(platform, &g_paneW, 'W', HalfPassThenReturnHolding{platform});

    EXPECT_EQ(platform.log.front(), "text:");
    EXPECT_EQ(platform.log.back(), "sleep:10");  // the 128th letter's pause, and nothing after
    EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "after"), 0);
    EXPECT_EQ(Displayed(platform.buffer), Repeat('W', kCells / 2));
    EXPECT_EQ(platform.roster.Live(), 0);  // it has ended, as far as shutdown is concerned
}

TEST(RunWriter, APassThatWouldEndWithoutItsAfterStepRunsItWhenAStopCutsItShort) {
    FakePlatform platform;
    platform.roster.Enlist();
    platform.roster.RequestStop();
    writer::RunWriter(platform, &g_paneW, 'W', HalfPassThenReturnHolding{platform});

    EXPECT_EQ(platform.log, (std::vector<std::string>{"text:", "before", "after"}));
}

TEST(Roster, AWriterInAWaitThatNeverEndsIsNoLongerCounted) {
    Roster roster;
    roster.Enlist();
    roster.Enlist();
    roster.WaitsForEver();
    EXPECT_EQ(roster.Live(), 1);
}

unsigned WriteRecorded(void* pane) {
    FakePlatform& platform = *FakePlatform::current;
    return writer::RunWriter(platform, pane, 'W', RecordedSteps{platform});
}

TEST(StartWriter, ThreadThatCannotStartIsDroppedWithoutTouchingAThreadObject) {
    FakePlatform platform;
    platform.failingStarts = {1};
    // Resume on null would crash.
    EXPECT_FALSE(writer::StartWriter(platform, &WriteRecorded, &g_paneW));

    EXPECT_EQ(platform.starts, 1);
    EXPECT_EQ(platform.roster.Live(), 0);
    // No step ran: a writer that did not start takes no guard, no semaphore's unit, no event.
    EXPECT_TRUE(platform.log.empty());
}

TEST(StartWriter, EnlistsTheWriterUntilItsRoutineReturns) {
    FakePlatform platform;
    platform.holdResumes = true;  // so that its thread cannot have run and returned yet
    EXPECT_TRUE(writer::StartWriter(platform, &WriteW, &g_paneW));
    EXPECT_EQ(platform.roster.Live(), 1);  // counted before its thread can run
    platform.ResumeHeld({0});
    platform.JoinAll();
    EXPECT_EQ(platform.roster.Live(), 0);
    EXPECT_EQ(platform.texts[&g_paneW].back(), Repeat('W', kCells));
}

// Shutdown waits until no writer is counted, and then destroys what the AFTER step uses (the
// guard, the panes): a writer must still be counted while its AFTER step runs.
int g_liveInAfter = -1;
struct NoteLiveInAfter {
    void Before() {}
    void After() { g_liveInAfter = FakePlatform::current->roster.Live(); }
};
unsigned WriteNotingLiveInAfter(void* pane) {
    return writer::RunWriter(*FakePlatform::current, pane, 'W', NoteLiveInAfter{});
}

TEST(StartWriter, AfterStepRunsWhileTheWriterIsStillCounted) {
    FakePlatform platform;
    g_liveInAfter = -1;
    writer::StartWriter(platform, &WriteNotingLiveInAfter, &g_paneW);
    platform.JoinAll();
    EXPECT_EQ(g_liveInAfter, 1);  // this writer, the only one
    EXPECT_EQ(platform.roster.Live(), 0);
}

// What shutdown relies on: after a stop request, writers queued on a guard each take it, skip
// their letters and give it back, so all of them return promptly.
std::mutex g_guard;
struct Guarded {
    void Before() { g_guard.lock(); }
    void After() { g_guard.unlock(); }
};
unsigned WriteGuarded(void* pane) {
    return writer::RunWriter(*FakePlatform::current, pane, 'W', Guarded{});
}

TEST(StartWriter, StopRequestDrainsWritersQueuedOnAGuard) {
    FakePlatform platform;
    platform.realSleeps = true;
    for (int i = 0; i < 20; ++i) writer::StartWriter(platform, &WriteGuarded, &g_paneW);
    bool writing = bounded::WaitUntil([&] { return platform.Buffer().Load(0) != 0; },
                                      "the first guarded writer's letter in cell 0");

    platform.roster.RequestStop();
    platform.JoinAll();  // fails if a queued writer never gets the guard
    ASSERT_TRUE(writing);
    EXPECT_EQ(platform.roster.Live(), 0);
    // The one writing stopped early: the pass behind it never reached the last cell.
    EXPECT_LT(Displayed(platform.buffer).size(), static_cast<size_t>(kCells));
}

TEST(StartWriter, TwoUnguardedWritersShareTheBufferCellByCell) {
    FakePlatform platform;
    platform.realSleeps = true;
    writer::StartWriter(platform, &WriteW, &g_paneW);
    writer::StartWriter(platform, &WriteD, &g_paneD);
    platform.JoinAll();

    for (void* pane : {static_cast<void*>(&g_paneW), static_cast<void*>(&g_paneD)}) {
        const auto& shown = platform.texts[pane];
        ASSERT_EQ(shown.size(), 1u + kCells);
        for (int i = 0; i < kCells; ++i) {
            const std::string& text = shown[1 + i];
            // At least this writer's own letters so far, never past cell 255, only W and D.
            EXPECT_GE(text.size(), i + 1u);
            EXPECT_LE(text.size(), static_cast<size_t>(kCells));
            EXPECT_EQ(text.find_first_not_of("WD"), std::string::npos) << text;
        }
        EXPECT_EQ(shown.back().size(), static_cast<size_t>(kCells));
    }
    std::string final = Displayed(platform.buffer);
    EXPECT_EQ(final.size(), static_cast<size_t>(kCells));
    EXPECT_EQ(final.find_first_not_of("WD"), std::string::npos);
}

}  // namespace
