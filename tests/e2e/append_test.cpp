// Append: PLAIN, INTERLOCKED and LOCKED each start a W writer in the top pane and a D writer in
// the bottom pane, which append their letter 128 times to one shared text of 256 cells and show
// the whole text after each letter. The writer that ends last says below the text how many
// letters were lost: PLAIN reads the length and writes it back later, so two writers that read
// the same length lose a letter; INTERLOCKED and LOCKED lose none.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "demo_watch.h"
#include "pane_text.h"

namespace {

constexpr int kTop = 0, kBottom = 1;
constexpr int kAppended = 256;  // 128 letters of each writer

// What the last writer says, taken apart: the text above it and its numbers.
struct LossLine {
    bool said = false;
    std::string text;
    int letters = 0, appended = 0, lost = 0;
};

LossLine Read(const std::string& pane) {
    static const std::regex line(
        "^([WD]*)\r\nthe text has ([0-9]+) letters of ([0-9]+) appended: "
        "([0-9]+) lost$");
    std::smatch m;
    LossLine loss;
    if (!std::regex_match(pane, m, line)) return loss;
    loss.said = true;
    loss.text = m[1];
    loss.letters = std::stoi(m[2]);
    loss.appended = std::stoi(m[3]);
    loss.lost = std::stoi(m[4]);
    return loss;
}

// The line of whichever pane has it.
LossLine Said(const Snapshot& s) {
    LossLine top = Read(s[kTop]);
    return top.said ? top : Read(s[kBottom]);
}

size_t Count(const std::string& text, char letter) {
    size_t count = 0;
    for (char c : text) count += c == letter ? 1 : 0;
    return count;
}

class AppendDemo : public testing::Test, protected DemoWatch {
protected:
    AppendDemo() : DemoWatch("Append") {}

    // Presses the button on empty panes and watches until the last writer has said its line
    // and both writers have ended; returns the line.
    LossLine Run(const char* button) {
        Refresh(Button("REFRESH"));
        Press(button);
        LossLine said;
        EXPECT_TRUE(Watch([&](const Snapshot& s) {
            said = Said(s);
            return said.said;
        }));
        EXPECT_TRUE(WatchUntilWritersEnded());
        // The line adds up: the letters are the text's, and the rest of those appended were lost.
        EXPECT_EQ(said.letters, int(said.text.size()));
        EXPECT_EQ(said.appended, kAppended);
        EXPECT_EQ(said.letters + said.lost, said.appended);
        EXPECT_TRUE(OnlyLetters(said.text, "WD")) << said.text;
        return said;
    }
};

// Two writers that read the same length store into the same cell, and a 10 ms pause between the
// read and the write makes that all but certain in every run. A run that happened to lose none is
// possible, so the test gives it a few.
TEST_F(AppendDemo, PlainLosesLettersInAFreeRun) {
    constexpr int kRuns = 5;
    bool lost = false;
    for (int run = 0; run < kRuns && !lost && !HasFailure(); ++run) {
        LossLine said = Run("PLAIN");
        lost = said.lost > 0;
    }
    EXPECT_TRUE(lost) << "no letter lost in " << kRuns << " runs";
}

// INTERLOCKED claims each cell with one atomic increment, and LOCKED reads and writes the length
// inside a critical section: every letter gets a cell of its own, 128 of each writer.
class AppendLosesNone : public testing::TestWithParam<const char*>, protected DemoWatch {
protected:
    AppendLosesNone() : DemoWatch("Append") {}
};

TEST_P(AppendLosesNone, EveryLetterGetsACellOfItsOwn) {
    Press(GetParam());
    LossLine said;
    ASSERT_TRUE(Watch([&](const Snapshot& s) {
        said = Said(s);
        return said.said;
    }));
    EXPECT_EQ(said.lost, 0);
    EXPECT_EQ(said.letters, kAppended);
    EXPECT_EQ(said.appended, kAppended);
    EXPECT_EQ(Count(said.text, 'W'), kCells / 2);
    EXPECT_EQ(Count(said.text, 'D'), kCells / 2);
    // Every text a pane showed before is the text as it grew: its letters, never one lost.
    for (const Snapshot& s : timeline) {
        for (const std::string& pane : s) {
            if (Read(pane).said) continue;
            EXPECT_EQ(said.text.compare(0, pane.size(), pane), 0)
                << "a pane showed \"" << pane << "\", which the text does not start with";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, AppendLosesNone, testing::Values("INTERLOCKED", "LOCKED"));

// A click while the writers of an earlier one append leaves the text to them: the new writers
// append after, and once the 256 cells are full, the writers still to append store nothing.
TEST_F(AppendDemo, ASecondClickAppendsToTheSameTextUntilItIsFull) {
    Press("INTERLOCKED");
    Press("INTERLOCKED");  // well within the first writers' 128 pauses of 10 ms
    ASSERT_TRUE(WatchUntilWritersEnded());
    Snapshot end = ReadPanes(process, panes);
    LossLine said = Said(end);
    ASSERT_TRUE(said.said) << Describe(end);
    EXPECT_EQ(said.letters, kAppended);
    EXPECT_EQ(said.appended, kAppended);  // every store found a cell; the rest found the text full
    EXPECT_EQ(said.lost, 0);
}

}  // namespace
