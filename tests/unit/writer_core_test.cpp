// The writer core against test doubles of its four platform operations.
#include "writer_core.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using writer::kCells;
using writer::Roster;
using writer::TextBuffer;

// Records what a writer does, in order, as readable events: "text:<pane text>", "sleep:<ms>",
// "before", "after".
class FakePlatform {
public:
    using Routine = unsigned (*)(void*);
    struct Thread {
        Routine routine;
        void* pane;
    };

    static inline FakePlatform* current = nullptr;

    FakePlatform() { current = this; }
    ~FakePlatform() {
        JoinAll();
        current = nullptr;
    }

    TextBuffer& Buffer() { return buffer; }
    Roster& Writers() { return roster; }

    Thread* StartSuspended(Routine routine, void* pane) {
        ++starts;
        if (failStarts) return nullptr;
        return new Thread{routine, pane};
    }
    void Resume(Thread* thread) {
        std::lock_guard lock(m_mutex);
        m_threads.emplace_back([thread] {
            thread->routine(thread->pane);
            delete thread;  // the thread object goes with its thread
        });
    }
    void SetText(void* pane, const char* text) {
        std::lock_guard lock(m_mutex);
        texts[pane].push_back(text);
        log.push_back("text:" + std::string(text));
    }
    void Sleep(unsigned milliseconds) {
        {
            std::lock_guard lock(m_mutex);
            log.push_back("sleep:" + std::to_string(milliseconds));
        }
        if (realSleeps) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Note(const char* event) {
        std::lock_guard lock(m_mutex);
        log.push_back(event);
    }
    void JoinAll() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        for (auto& t : threads) t.join();
    }

    TextBuffer buffer;
    Roster roster;
    bool failStarts = false;
    bool realSleeps = false;
    int starts = 0;
    std::vector<std::string> log;
    std::map<void*, std::vector<std::string>> texts;

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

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

TEST(StartWriter, ThreadThatCannotStartIsDroppedWithoutTouchingAThreadObject) {
    FakePlatform platform;
    platform.failStarts = true;
    writer::StartWriter(platform, &WriteW, &g_paneW);  // Resume on null would crash

    EXPECT_EQ(platform.starts, 1);
    EXPECT_EQ(platform.roster.Live(), 0);
    EXPECT_TRUE(platform.log.empty());
}

TEST(StartWriter, EnlistsTheWriterUntilItsRoutineReturns) {
    FakePlatform platform;
    writer::StartWriter(platform, &WriteW, &g_paneW);
    EXPECT_EQ(platform.roster.Live(), 1);  // counted before its thread can run
    platform.JoinAll();
    EXPECT_EQ(platform.roster.Live(), 0);
    EXPECT_EQ(platform.texts[&g_paneW].back(), Repeat('W', kCells));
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
    while (platform.Buffer().Load(0) == 0) std::this_thread::yield();  // one is writing

    platform.roster.RequestStop();
    platform.JoinAll();  // hangs if a queued writer never gets the guard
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
