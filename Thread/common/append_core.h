// An appending writer: the counterpart of the writer routine (writer_core.h) for threads that
// add their letter at the end of one shared text, whose length they share too. Appending is
// two steps, finding the cell (the length) and storing into it, and the lesson is what happens
// between them: read the length as a plain value, and two writers may read the same one, so that
// one letter overwrites the other and is lost; claim the cell with an atomic increment, or hold a
// guard around both steps, and every letter gets a cell of its own.
//
// Free of Windows, like the writer core, and run with its Platform type, which also gives:
//
//   struct Platform {
//       ...                                          // what writer_core.h says
//       AppendTally& Tally();                        // the appenders' shared count
//       long ReadLength();  void SetLength(long n);  // the shared length, plainly
//       long IncrementLength();                      // atomically; returns the new length
//       void BeforeLength(bool claims);              // step mode's gate before the length step
//       void LengthRead(int n, bool claimed);        // the event log: the length as found
//       void ShowMessage(void* pane, const char* text);  // a message of the writer's own
//   };
#pragma once

#include <atomic>
#include <string>

#include "writer_core.h"

namespace writer {

constexpr int kAppends = 128;            // letters each appender adds
constexpr unsigned kAppendPauseMs = 10;  // between finding the cell and storing into it

// How an appender finds its cell.
enum class Claim {
    kReadThenSet,  // read the length n; later, after the store, set it to n + 1
    kIncrement,    // increment the length atomically: the cell is the length before
};

// The appenders that use the text since it was last emptied: how many are alive, and how many
// letters they stored. The last one to end says how many letters the text lost.
class AppendTally {
public:
    // Before any appender of a fresh text runs. User-interface thread.
    void Reset() {
        m_live.store(0);
        m_stored.store(0);
    }
    // One more appender, before its thread runs.
    void Enlist() { m_live.fetch_add(1); }
    void Stored() { m_stored.fetch_add(1); }
    int StoredCount() const { return m_stored.load(); }
    // The appender is done; true for the last one alive.
    bool Leave() { return m_live.fetch_sub(1) == 1; }

private:
    std::atomic<int> m_live{0};
    std::atomic<int> m_stored{0};
};

// The count of letters in the text: its cells that hold one.
inline int LettersIn(const TextBuffer& text) {
    int letters = 0;
    for (int cell = 0; cell < kCells; ++cell) letters += text.Load(cell) != 0 ? 1 : 0;
    return letters;
}

// What the last appender says in a line of its pane's own.
inline std::string LossLine(int letters, int appended) {
    return "the text has " + std::to_string(letters) + " letters of " + std::to_string(appended) +
           " appended: " + std::to_string(appended - letters) + " lost";
}

constexpr char kTextFull[] = "the text is full";

// Runs one appender on the calling thread: empty the pane, then 128 times: the guard's BEFORE
// step, find the cell (the length step, with its pause), store the letter and, reading, set the
// length, show the text, the guard's AFTER step. One that finds the text full stops and says so.
// The last appender alive says, below the text, how many letters were lost. A stop request ends
// the appender at its next letter, or once it has its guard, which it then gives back.
template <class Platform, class Guard>
unsigned RunAppender(Platform& platform, void* pane, char letter, Claim claim, Guard guard) {
    TextBuffer& text = platform.Buffer();
    platform.BeforeStart(letter);
    platform.Began(letter);
    platform.SetText(pane, "");
    Text shown;
    bool full = false;
    for (int i = 0; i < kAppends && !platform.Writers().StopRequested(); ++i) {
        guard.Before();
        // Writers queued on the guard at the stop request each give it back at once.
        if (platform.Writers().StopRequested()) {
            guard.After();
            break;
        }
        const bool claims = claim == Claim::kIncrement;
        platform.BeforeLength(claims);
        long n = claims ? platform.IncrementLength() - 1 : platform.ReadLength();
        platform.LengthRead(int(n), claims);
        platform.Sleep(kAppendPauseMs);
        full = n >= kCells;
        if (!full) {
            platform.BeforeCell(false, int(n));
            platform.Storing(int(n));  // before the store, so that no text shows it earlier
            text.Store(int(n), letter);
            if (!claims) platform.SetLength(n + 1);
            platform.Tally().Stored();
            text.CopyText(shown);
            platform.SetText(pane, shown);
        }
        guard.After();
        if (full) break;
    }
    const bool stopped = platform.Writers().StopRequested();
    if (platform.Tally().Leave() && !stopped) {
        text.CopyText(shown);
        std::string line = LossLine(LettersIn(text), platform.Tally().StoredCount());
        platform.ShowMessage(pane, (std::string(shown) + "\r\n" + line).c_str());
    } else if (full && !stopped) {
        text.CopyText(shown);
        platform.ShowMessage(pane, (std::string(shown) + "\r\n" + kTextFull).c_str());
    }
    platform.Ended();
    platform.Writers().Discharge();  // the appender's last use of anything shared
    return 0;
}

}  // namespace writer
