// The reader core against the test doubles of the writer core's platform operations.
#include "reader_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"

namespace {

using writer::kCells;

struct RecordedSteps {
    FakePlatform& platform;
    void Before() { platform.Note("before"); }
    void After() { platform.Note("after"); }
};

int g_pane;  // a stand-in for a pane; only its address matters

std::string BufferText(const writer::TextBuffer& buffer) {
    writer::Text text;
    buffer.CopyText(text);
    return text;
}

TEST(RunReader, ClearsThePaneThenShowsOneMoreCellAfterEachPauseAndStoresNothing) {
    FakePlatform platform;
    platform.buffer.Fill('.');
    for (int cell = 0; cell < 3; ++cell) platform.buffer.Store(cell, 'X');
    const std::string contents = BufferText(platform.buffer);
    writer::RunReader(platform, &g_pane, RecordedSteps{platform});

    std::vector<std::string> expected = {"text:", "before"};
    for (int read = 1; read <= kCells; ++read) {
        expected.push_back("text:" + contents.substr(0, read));
        expected.push_back("sleep:20");  // twice a writer's pause
    }
    expected.push_back("after");  // after the 256th pause
    EXPECT_EQ(platform.log, expected);
    EXPECT_EQ(BufferText(platform.buffer), contents);
}

// What a reader shows is what it read: a cell that a writer changes behind it stays as it was read.
struct WriterBehindTheReader : FakePlatform {
    void SetText(void* pane, const char* text) {
        FakePlatform::SetText(pane, text);
        if (std::string(text) == ".") buffer.Store(0, 'X');  // once the reader has read cell 0
    }
};

TEST(RunReader, ShowsTheCellsAsItReadThem) {
    WriterBehindTheReader platform;
    platform.buffer.Fill('.');
    writer::RunReader(platform, &g_pane, writer::NoSteps{});

    EXPECT_EQ(platform.texts[&g_pane].back(), std::string(kCells, '.'));
    // The log is told each cell with the letter as read, not as the buffer has it later.
    ASSERT_EQ(platform.reads.size(), size_t(kCells));
    for (int cell = 0; cell < kCells; ++cell) {
        EXPECT_EQ(platform.reads[cell], std::make_pair(cell, '.')) << "cell " << cell;
    }
    EXPECT_EQ(BufferText(platform.buffer), "X" + std::string(kCells - 1, '.'));
}

TEST(RunReader, StopRequestEndsThePassButStillRunsTheAfterStep) {
    FakePlatform platform;
    platform.roster.Enlist();
    platform.roster.RequestStop();
    writer::RunReader(platform, &g_pane, RecordedSteps{platform});

    EXPECT_EQ(platform.log, (std::vector<std::string>{"text:", "before", "after"}));
    EXPECT_EQ(platform.roster.Live(), 0);
}

}  // namespace
