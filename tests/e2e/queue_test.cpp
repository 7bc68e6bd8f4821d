// Queue: WHILE and IF each start a producer P, which puts 128 letters, a to h over and over, into
// a queue of eight cells shown in the top pane, and two consumers, C1 (middle pane) and C2
// (bottom pane), which take them and show, in order, what they took. P wakes both consumers at
// each letter. Under WHILE a woken consumer checks the queue again; under IF it takes at once,
// and takes nothing (a ?) when the other took the letter first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "../../Thread/common/queue_core.h"
#include "demo_watch.h"
#include "pane_text.h"

namespace {

enum Pane { kQueue, kFirst, kSecond, kPanes };
using letterqueue::kLetters;
using letterqueue::kNothing;

// What P puts, in order.
std::string PutOrder() {
    std::string order;
    for (int i = 0; i < kLetters; ++i) order += letterqueue::LetterAt(i);
    return order;
}

std::string WithoutNothing(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), kNothing), text.end());
    return text;
}

// Whether order is an interleaving of a and b: each letter of order is the next of one of them.
bool Interleaves(const std::string& order, const std::string& a, const std::string& b) {
    if (a.size() + b.size() != order.size()) return false;
    // can[j]: order's first i + j letters are a's first i and b's first j.
    std::vector<bool> can(b.size() + 1, false);
    for (size_t i = 0; i <= a.size(); ++i) {
        for (size_t j = 0; j <= b.size(); ++j) {
            size_t at = i + j;
            if (i == 0 && j == 0) {
                can[j] = true;
                continue;
            }
            bool fromA = i > 0 && can[j] && a[i - 1] == order[at - 1];
            bool fromB = j > 0 && can[j - 1] && b[j - 1] == order[at - 1];
            can[j] = fromA || fromB;
        }
    }
    return can[b.size()];
}

// Every text the queue's pane shows: its eight cells, letters first and free cells after, and
// the note of a take that found it empty, if one did since.
bool QueueText(const std::string& text) {
    static const std::regex kShown("^([a-h]*\\.*)( empty: C[12] took nothing)?$");
    std::smatch parts;
    return text.empty() ||
           (std::regex_match(text, parts, kShown) && parts[1].length() == letterqueue::kCells);
}

class QueueDemo : public testing::Test, protected DemoWatch {
protected:
    QueueDemo() : DemoWatch("Queue") {}

    // Presses the button and watches until every thread of the run has ended.
    void Run(const char* button) {
        ASSERT_EQ(panes.size(), size_t(kPanes));
        Press(button);
        ASSERT_TRUE(WatchUntilWritersEnded());
        for (const Snapshot& s : timeline) {
            ASSERT_TRUE(QueueText(s[kQueue])) << "the queue's pane shows \"" << s[kQueue] << "\"";
        }
    }

    bool Shown(int pane, const std::function<bool(const std::string&)>& shows) const {
        return std::any_of(timeline.begin(), timeline.end(),
                           [&](const Snapshot& s) { return shows(s[pane]); });
    }

    std::string Final(int pane) const { return timeline.back()[pane]; }
};

// WHILE: no consumer ever takes from the empty queue, and between them they take every letter
// once, in the order P put them.
TEST_F(QueueDemo, WhileTakesEveryLetterOnceInOrder) {
    Run("WHILE");
    for (int pane : {kFirst, kSecond}) {
        EXPECT_FALSE(Shown(pane, [](const std::string& t) { return Contains(t, kNothing); }))
            << "pane " << pane << " showed a take of nothing";
    }
    EXPECT_FALSE(Shown(kQueue, [](const std::string& t) { return Contains(t, ':'); }))
        << "the queue's pane told of a take of nothing";
    EXPECT_TRUE(Interleaves(PutOrder(), Final(kFirst), Final(kSecond)))
        << "C1 took \"" << Final(kFirst) << "\", C2 \"" << Final(kSecond) << "\"";
}

// IF, in a free run: P wakes both consumers at each letter, and the one that finds the letter
// taken takes nothing: its pane shows a ?, and the queue's pane says so. The letters taken are
// still every letter once, in order.
TEST_F(QueueDemo, IfTakesFromTheEmptyQueue) {
    Run("IF");
    bool nothing = Contains(Final(kFirst), kNothing) || Contains(Final(kSecond), kNothing);
    EXPECT_TRUE(nothing) << "no consumer took nothing: C1 \"" << Final(kFirst) << "\", C2 \""
                         << Final(kSecond) << "\"";
    EXPECT_TRUE(Shown(kQueue, [](const std::string& t) { return Contains(t, ':'); }))
        << "the queue's pane never said that a consumer took nothing";
    EXPECT_TRUE(
        Interleaves(PutOrder(), WithoutNothing(Final(kFirst)), WithoutNothing(Final(kSecond))))
        << "C1 took \"" << Final(kFirst) << "\", C2 \"" << Final(kSecond) << "\"";
}

}  // namespace
