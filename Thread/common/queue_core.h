// A producer and two consumers around a queue of a few cells, guarded by a lock and two
// condition variables: the producer puts letters and sleeps while the queue is full; a consumer
// takes them and sleeps while it is empty, rechecking when woken (a loop) or not (an if).
//
// Free of Windows, like the writer core: the lock and the condition variables come from a Guard
// type, the rest from the writer core's Platform type and these points, which the event log and
// step mode use:
//
//   struct Guard {
//       void Enter();  void Leave();                    // the lock
//       void SleepWhileFull();                          // with the lock held; holds it again
//       void SleepWhileEmpty();                         // with the lock held; holds it again
//       void WakeConsumers();  void WakeProducer();     // the lock need not be held
//   };
//   struct Platform {  // besides the writer core's Writers, Sleep, BeforeStart, Began, Ended
//       void ShowMessage(void* pane, const char* text);
//       void Putting(char letter);                      // before the put
//       void BeforeTake();  void Taking(char letter);   // letter 0: took nothing
//   };
#pragma once

#include <string>

namespace letterqueue {

constexpr int kCells = 8;
constexpr int kLetters = 128;  // the producer's, over and over a to h
constexpr unsigned kPutPauseMs = 10;
constexpr unsigned kTakePauseMs = 5;
constexpr char kNothing = '?';  // what a consumer's pane shows for a take from an empty queue
constexpr char kFreeCell = '.';

inline char LetterAt(int index) { return char('a' + index % kCells); }

// How a consumer waits for a letter.
enum class Check {
    kWhile,  // sleeps until the queue has a letter, checking again whenever woken
    kIf,     // sleeps once if it finds the queue empty, and takes when woken
};

// The queue's cells, in a ring, and what has been taken. Guarded by the Guard's lock: every call
// with it held.
class Queue {
public:
    bool Empty() const { return m_count == 0; }
    bool Full() const { return m_count == kCells; }
    // Whether the last letter has been taken: every consumer ends.
    bool Over() const { return m_taken == kLetters; }

    void Put(char letter) {
        m_cells[(m_head + m_count) % kCells] = letter;
        ++m_count;
    }
    // The first letter, or kNothing from an empty queue, which changes nothing but the note.
    char Take(int consumer) {
        if (Empty()) {
            m_emptyTaker = consumer;
            return kNothing;
        }
        char letter = m_cells[m_head];
        m_head = (m_head + 1) % kCells;
        --m_count;
        ++m_taken;
        return letter;
    }

    // What the producer shows in the queue's pane after a put: its letters from the first, then
    // its free cells, and who took nothing last since the producer showed it before, if anyone
    // did; the note is told once.
    std::string TakeText() {
        std::string text(kCells, kFreeCell);
        for (int i = 0; i < m_count; ++i) text[i] = m_cells[(m_head + i) % kCells];
        if (m_emptyTaker != 0) {
            text += " empty: C" + std::to_string(m_emptyTaker) + " took nothing";
            m_emptyTaker = 0;
        }
        return text;
    }

private:
    char m_cells[kCells] = {};
    int m_head = 0, m_count = 0;
    int m_taken = 0;
    int m_emptyTaker = 0;  // the consumer whose take found the queue empty last, or 0
};

// Runs the producer on the calling thread: empties the queue's pane, then puts the letters one
// by one, sleeping while the queue is full, and after each put wakes the consumers, shows the
// queue and pauses. The stop request ends it at its next put or wake-up.
template <class Platform, class Guard>
unsigned RunProducer(Platform& platform, Guard& guard, Queue& queue, void* pane) {
    platform.BeforeStart('P');
    platform.Began('P');
    platform.ShowMessage(pane, "");
    for (int i = 0; i < kLetters && !platform.Writers().StopRequested(); ++i) {
        guard.Enter();
        while (queue.Full() && !platform.Writers().StopRequested()) guard.SleepWhileFull();
        bool stopped = platform.Writers().StopRequested();
        if (!stopped) {
            platform.Putting(LetterAt(i));
            queue.Put(LetterAt(i));
        }
        std::string text = stopped ? "" : queue.TakeText();
        guard.Leave();
        if (stopped) break;
        guard.WakeConsumers();
        platform.ShowMessage(pane, text.c_str());
        platform.Sleep(kPutPauseMs);
    }
    platform.Ended();
    platform.Writers().Discharge();  // the producer's last use of anything shared
    return 0;
}

// Runs consumer number (1 or 2) on the calling thread: empties its pane, then takes letters and
// shows, in order, what it took, with kNothing for a take that found the queue empty; wakes the
// producer after each take, and pauses. It ends once the last letter is taken, which it checks
// first whenever it holds the lock, before it would sleep or take; the consumer that takes the
// last letter wakes the other, so that it ends too. The stop request ends it as well.
template <class Platform, class Guard>
unsigned RunConsumer(Platform& platform, Guard& guard, Queue& queue, void* pane, char letter,
                     int number, Check check) {
    platform.BeforeStart(letter);
    platform.Began(letter);
    platform.ShowMessage(pane, "");
    std::string taken;
    auto over = [&] { return queue.Over() || platform.Writers().StopRequested(); };
    for (;;) {
        guard.Enter();
        if (check == Check::kWhile) {
            while (queue.Empty() && !over()) guard.SleepWhileEmpty();
        } else if (queue.Empty() && !over()) {
            guard.SleepWhileEmpty();
        }
        if (over()) {
            guard.Leave();
            break;
        }
        platform.BeforeTake();
        char took = queue.Take(number);
        platform.Taking(took == kNothing ? 0 : took);
        bool last = queue.Over();
        guard.Leave();
        guard.WakeProducer();
        if (last) guard.WakeConsumers();  // the other may sleep: it ends
        taken += took;
        platform.ShowMessage(pane, taken.c_str());
        platform.Sleep(kTakePauseMs);
    }
    platform.Ended();
    platform.Writers().Discharge();
    return 0;
}

}  // namespace letterqueue
