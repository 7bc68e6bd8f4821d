// The appending writer's core against the writer core's test doubles, with a shared length.
#include "append_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace {

using writer::Claim;
using writer::kAppends;
using writer::kCells;

// The fake platform with what an appender needs besides: the shared length and the tally.
struct AppendPlatform : FakePlatform {
    writer::AppendTally& Tally() { return tally; }
    // The length is atomic, so sharing it between threads is no data race, but reading and setting
    // it stay two steps: two appenders can both read 5 and both set 6.
    long ReadLength() { return length.load(); }
    void SetLength(long n) { length.store(n); }
    // fetch_add returns the value before the addition, so 1 is added again to give the new length:
    // from 0, the first caller gets 1 and the second 2.
    long IncrementLength() { return length.fetch_add(1) + 1; }
    // A test that sets no hook leaves the function empty, and calling an empty std::function
    // throws.
    void BeforeLength(bool claims) {
        if (beforeLength) beforeLength(claims);
    }
    void LengthRead(int, bool) {}
    // The closing message takes the same way as the text, so the log shows it as a "text:" entry
    // and it becomes the pane's last text.
    void ShowMessage(void* pane, const char* text) { SetText(pane, text); }

    // The cast holds only while the current platform is an AppendPlatform, so a test must make one
    // before it starts an appender.
    static AppendPlatform& Current() { return *static_cast<AppendPlatform*>(current); }

    writer::AppendTally tally;
    std::atomic<long> length{0};
    std::function<void(bool)> beforeLength;
};

struct RecordedSteps {
    FakePlatform& platform;
    void Before() { platform.Note("before"); }
    void After() { platform.Note("after"); }
};

int g_paneW, g_paneD;  // stand-ins for two panes; only their addresses matter

// A thread routine is handed only its pane, so the letter and the claim are template arguments and
// the platform comes from Current().
template <char letter, Claim claim>
unsigned Append(void* pane) {
    return writer::RunAppender(AppendPlatform::Current(), pane, letter, claim, writer::NoSteps{});
}

// The callback enlists the appender in the tally; tests that call RunAppender directly enlist it
// in the tally and the roster by hand.
void Start(AppendPlatform& platform, unsigned (*routine)(void*), void* pane) {
    writer::StartWriter(platform, routine, pane, [&](unsigned long) { platform.tally.Enlist(); });
}

std::string Text(const writer::TextBuffer& buffer) {
    writer::Text text;
    buffer.CopyText(text);
    return text;
}

int Count(const std::string& text, char letter) {
    int count = 0;
    for (char c : text) count += c == letter ? 1 : 0;
    return count;
}

TEST(RunAppender, AloneAppendsEveryLetterShowingTheTextAfterEachAndSaysNoneWasLost) {
    AppendPlatform platform;
    platform.tally.Enlist();
    platform.roster.Enlist();
    writer::RunAppender(platform, &g_paneW, 'W', Claim::kReadThenSet, RecordedSteps{platform});

    // The log starts with the pane being emptied, then has four entries a letter and the closing
    // line: 1 + 4 * 128 + 1 = 514 entries.
    std::vector<std::string> expected = {"text:"};
    for (int letter = 1; letter <= kAppends; ++letter) {
        expected.push_back("before");
        expected.push_back("sleep:10");  // between finding the cell and storing into it
        expected.push_back("text:" + std::string(letter, 'W'));
        expected.push_back("after");
    }
    expected.push_back("text:" + std::string(kAppends, 'W') +
                       "\r\nthe text has 128 letters of 128 appended: 0 lost");
    EXPECT_EQ(platform.log, expected);
    EXPECT_EQ(platform.length.load(), kAppends);
    EXPECT_EQ(platform.roster.Live(), 0);
}

// Two appenders in lockstep: both find their cell before either stores, each time round.
struct Lockstep {
    // An appender waits at stored before it looks at the length and at found before it stores. So
    // in round one both read 0 and both store into cell 0, and neither reads again until both have
    // stored. Both must come to each barrier equally often, or the other one waits for ever.
    std::barrier<> found{2}, stored{2};
};

struct LossCase {
    const char* name;
    Claim claim;
    int letters;  // the text's at the end
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class TwoAppendersInLockstep : public ::testing::TestWithParam<LossCase> {};

TEST_P(TwoAppendersInLockstep, LoseALetterEachTimeRoundOnlyWhenTheyReadTheLength) {
    const LossCase& c = GetParam();
    AppendPlatform platform;
    Lockstep lockstep;
    // The hooks are set before either thread starts, since the appenders read them without a lock.
    platform.beforeLength = [&](bool) { lockstep.stored.arrive_and_wait(); };
    platform.beforeCell = [&](bool, int) { lockstep.found.arrive_and_wait(); };
    // The claim is known only at run time but a template needs a constant, so both versions are
    // compiled and one is picked here.
    auto w = c.claim == Claim::kIncrement ? &Append<'W', Claim::kIncrement>
                                          : &Append<'W', Claim::kReadThenSet>;
    auto d = c.claim == Claim::kIncrement ? &Append<'D', Claim::kIncrement>
                                          : &Append<'D', Claim::kReadThenSet>;
    Start(platform, w, &g_paneW);
    Start(platform, d, &g_paneD);
    platform.JoinAll();

    const std::string text = Text(platform.buffer);
    // When both read the length, 128 rounds fill 128 cells and 128 of the 256 letters are lost;
    // when they increment it, each letter has its own cell and 256 remain.
    EXPECT_EQ(int(text.size()), c.letters);
    const std::string line = "\r\nthe text has " + std::to_string(c.letters) +
                             " letters of 256 appended: " + std::to_string(256 - c.letters) +
                             " lost";
    // One of the two ends last and says so; the other's pane keeps its last text.
    const std::string lastW = platform.texts[&g_paneW].back();
    const std::string lastD = platform.texts[&g_paneD].back();
    EXPECT_TRUE(lastW == text + line || lastD == text + line) << lastW << "\n" << lastD;
    EXPECT_FALSE(lastW == text + line && lastD == text + line);
    // With a shared cell, whichever thread stores last wins, so only the sum of W's and D's is
    // certain there; the separate counts are checked for the increment alone.
    if (c.claim == Claim::kIncrement) {
        EXPECT_EQ(Count(text, 'W'), kAppends);
        EXPECT_EQ(Count(text, 'D'), kAppends);
    }
}

INSTANTIATE_TEST_SUITE_P(Claims, TwoAppendersInLockstep,
                         ::testing::Values(LossCase{"ReadThenSet", Claim::kReadThenSet, kAppends},
                                           LossCase{"Increment", Claim::kIncrement, 2 * kAppends}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunAppender, OneAfterTheOtherLoseNothingAndTheLastSaysSo) {
    AppendPlatform platform;
    // Held threads run one at a time, W to its end before D. D is enlisted by then, so W does not
    // end as the last one and its pane keeps the bare text.
    platform.holdResumes = true;
    Start(platform, &Append<'W', Claim::kReadThenSet>, &g_paneW);
    Start(platform, &Append<'D', Claim::kReadThenSet>, &g_paneD);
    platform.RunHeldInStartOrder();

    const std::string text = std::string(kAppends, 'W') + std::string(kAppends, 'D');
    EXPECT_EQ(Text(platform.buffer), text);
    EXPECT_EQ(platform.texts[&g_paneW].back(), std::string(kAppends, 'W'));
    EXPECT_EQ(platform.texts[&g_paneD].back(),
              text + "\r\nthe text has 256 letters of 256 appended: 0 lost");
}

TEST(RunAppender, FindingTheTextFullStoresNothingAndSaysSo) {
    for (Claim claim : {Claim::kReadThenSet, Claim::kIncrement}) {
        AppendPlatform platform;
        // The text is filled with D's so that a W stored by mistake would show in the final text.
        platform.buffer.Fill('D');
        platform.length = kCells;
        platform.tally.Enlist();  // another appender, still alive
        platform.tally.Enlist();
        platform.roster.Enlist();
        writer::RunAppender(platform, &g_paneW, 'W', claim, RecordedSteps{platform});

        // The full text is noticed only after the pause, and the guard is given back before the
        // message is shown. With a second appender enlisted, no line about lost letters follows.
        EXPECT_EQ(platform.log, (std::vector<std::string>{
                                    "text:", "before", "sleep:10", "after",
                                    "text:" + std::string(kCells, 'D') + "\r\nthe text is full"}));
        EXPECT_EQ(platform.tally.StoredCount(), 0);
    }
}

TEST(RunAppender, StopRequestBeforeItsFirstLetterEndsItSayingNothing) {
    AppendPlatform platform;
    platform.tally.Enlist();
    platform.roster.Enlist();
    platform.roster.RequestStop();
    writer::RunAppender(platform, &g_paneW, 'W', Claim::kReadThenSet, RecordedSteps{platform});
    // The pane is emptied before the stop request is looked at; without a "before", the guard was
    // never asked for.
    EXPECT_EQ(platform.log, (std::vector<std::string>{"text:"}));
    EXPECT_EQ(platform.roster.Live(), 0);
}

// The stop request while the appender waits for its guard: it gives the guard back at once,
// without a letter.
struct StopWhileWaiting {
    AppendPlatform& platform;
    void Before() {
        platform.Note("before");
        // The request comes from inside Before, so the appender returns from its wait with the
        // guard held and must still call After.
        platform.roster.RequestStop();
    }
    void After() { platform.Note("after"); }
};

TEST(RunAppender, StopRequestWhileItWaitsForItsGuardGivesTheGuardBackAtOnce) {
    AppendPlatform platform;
    platform.tally.Enlist();
    platform.roster.Enlist();
    writer::RunAppender(platform, &g_paneW, 'W', Claim::kReadThenSet, StopWhileWaiting{platform});
    // No "sleep:10" and no second text: it stopped before finding a cell, so the length stays 0.
    EXPECT_EQ(platform.log, (std::vector<std::string>{"text:", "before", "after"}));
    EXPECT_EQ(platform.length.load(), 0);
    EXPECT_EQ(platform.roster.Live(), 0);
}

}  // namespace
