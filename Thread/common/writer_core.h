// The experiment every demo runs: writer threads store one letter at a time into one shared text
// buffer and, after every letter, show the whole buffer in a pane of their own.
//
// This header knows nothing of Windows. The platform operations a writer needs (start a thread
// suspended, tell its id, resume it, set a pane's text, sleep) come from a Platform type, so that
// the same core runs in the programs and, with test doubles, in native unit tests; so do the
// points at which a writer tells the event log what it does, if the platform keeps one:
//
//   struct Platform {
//       using Routine = ...;                                    // a thread routine
//       TextBuffer& Buffer();  Roster& Writers();
//       Thread* StartSuspended(Routine routine, void* pane);    // null when no thread starts
//       unsigned long ThreadId(Thread* thread);                 // of a thread not yet resumed
//       void Resume(Thread* thread);                            // thread may end and vanish
//       void SetText(void* pane, const char* text);             // returns once the pane has it
//       void Sleep(unsigned milliseconds);
//       // Step mode's gates: the thread stops before its start and before each letter or read
//       void BeforeStart(char letter);  void BeforeCell(bool read, int cell);
//       // The event log: a writer started (user-interface thread), and on the writer's thread
//       void Started(unsigned long threadId, void* pane);
//       void Began(char letter);  void Storing(int cell);  void Ended();
//   };
#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

namespace writer {

constexpr int kCells = 256;
constexpr unsigned kPauseMs = 10;

// A displayed text: the cells up to the first zero, 256 at most, and a terminating zero.
using Text = char[kCells + 1];

// The shared buffer: 256 cells and a terminating cell that nothing writes. Writers run on many
// threads at once with no lock, so every cell is read and written whole (an atomic 8-bit cell);
// relaxed ordering suffices, since the demos order threads only through their own guard.
class TextBuffer {
public:
    void Store(int cell, char letter) { m_cells[cell].store(letter, std::memory_order_relaxed); }
    char Load(int cell) const { return m_cells[cell].load(std::memory_order_relaxed); }
    void Fill(char letter) {
        for (int cell = 0; cell < kCells; ++cell) Store(cell, letter);
    }

    // Copies the displayed text into out on the calling thread; returns its length.
    int CopyText(Text& out) const {
        int length = 0;
        for (char c; length < kCells && (c = Load(length)) != 0; ++length) out[length] = c;
        out[length] = 0;
        return length;
    }

private:
    std::atomic<char> m_cells[kCells + 1] = {};
};

// The writers that have been started and have not yet returned, and whether they are asked to
// stop. Shutdown asks them to stop and waits until none is left, so that nothing a writer uses
// (its pane, its guard) is destroyed under it.
class Roster {
public:
    void Enlist() { m_live.fetch_add(1); }
    void Discharge() { m_live.fetch_sub(1); }
    int Live() const { return m_live.load(); }

    // A writer enters a wait that never ends by design and that no stop request can end (a
    // critical section whose owner has ended): shutdown no longer waits for it, and it never
    // returns to use anything again.
    void WaitsForEver() { m_live.fetch_sub(1); }

    void RequestStop() { m_stopRequested.store(true); }
    bool StopRequested() const { return m_stopRequested.load(); }

private:
    std::atomic<int> m_live{0};
    std::atomic<bool> m_stopRequested{false};
};

// The steps of a writer that has none before or after its letters.
struct NoSteps {
    void Before() {}
    void After() {}
};

// How a writer's pass ends, when its steps say so with a member Pass(): after its first `cells`
// cells, and with its AFTER step or without it (a writer whose routine returns still holding its
// guard, as a thread that dies in the middle of its work would).
struct PassEnd {
    int cells = kCells;
    bool after = true;
};

template <class Steps, class = void>
struct HasPassEnd : std::false_type {};
template <class Steps>
struct HasPassEnd<Steps, std::void_t<decltype(std::declval<Steps&>().Pass())>> : std::true_type {};

template <class Steps>
PassEnd PassEndOf(Steps& steps) {
    if constexpr (HasPassEnd<Steps>::value) {
        return steps.Pass();
    } else {
        return {};
    }
}

// Runs one writer on the calling thread: empty the pane, the BEFORE step, one pass over cells
// 0 to 255 showing the buffer and pausing after each letter, the AFTER step. A stop request cuts
// the pass short, but the AFTER step still runs, so a guard taken before is always given back;
// only a pass that ends where its steps' PassEnd says, without the AFTER step, keeps it.
template <class Platform, class Steps>
unsigned RunWriter(Platform& platform, void* pane, char letter, Steps steps) {
    TextBuffer& buffer = platform.Buffer();
    platform.BeforeStart(letter);
    platform.Began(letter);
    platform.SetText(pane, "");
    steps.Before();
    const PassEnd end = PassEndOf(steps);
    Text text;
    int cell = 0;
    for (; cell < end.cells && !platform.Writers().StopRequested(); ++cell) {
        platform.BeforeCell(false, cell);
        platform.Storing(cell);  // before the store, so that no text shows it earlier
        buffer.Store(cell, letter);
        buffer.CopyText(text);
        platform.SetText(pane, text);
        platform.Sleep(kPauseMs);
    }
    if (end.after || cell < end.cells) steps.After();
    platform.Ended();
    platform.Writers().Discharge();  // the writer's last use of anything shared
    return 0;
}

// Starts one writer thread, suspended; once it exists and before it runs, calls
// beforeResume(threadId) on the calling thread; then resumes it and keeps nothing. Returns whether
// it started. A thread that cannot be created is dropped: there is no thread object to touch,
// beforeResume is not called, and its routine, steps included, never runs.
template <class Platform, class BeforeResume>
bool StartWriter(Platform& platform, typename Platform::Routine routine, void* pane,
                 BeforeResume beforeResume) {
    platform.Writers().Enlist();  // before the thread exists, which discharges it at its end
    auto* thread = platform.StartSuspended(routine, pane);
    if (thread == nullptr) {
        platform.Writers().Discharge();
        return false;
    }
    platform.Started(platform.ThreadId(thread), pane);
    beforeResume(platform.ThreadId(thread));
    platform.Resume(thread);
    return true;
}

// Starts one writer thread with nothing to do before it runs.
template <class Platform>
bool StartWriter(Platform& platform, typename Platform::Routine routine, void* pane) {
    return StartWriter(platform, routine, pane, [](unsigned long) {});
}

}  // namespace writer
