// The event log's format and its lock-free appender, free of Windows: the programs append to a
// block of memory (a mapped file, so that what was logged outlives the process however it ends);
// the recorder and the native tests read the same bytes back (recorder/run_log.h).
//
// The block is a 64-byte header followed by `capacity` records of 32 bytes, all little-endian:
//
//   header   char magic[8] "THRDEVT1" | u32 record size (32) | u32 capacity
//            | u64 clock ticks per second | u32 next | u32 truncated | 32 bytes zero
//   record   u32 seal | u32 thread id | u64 ticks | u64 object | u32 value | u32 extra
//
// `next` is the one atomic index: an appender claims record `next` by incrementing it, fills the
// record and writes its seal last (kSeal | kind, with release ordering). A claimed record whose
// seal is still 0 was being written when the process ended (it was killed): a reader counts it as
// incomplete and skips it; every other record stays whole. Once `next` reaches `capacity` the log
// is full: nothing more is appended, `truncated` is set to 1, and what was logged stays as it was.
//
// One thread's records are in the order it logged them, since each claims its index after the one
// before. A kText record carries 24 bytes of text (zero-padded) in place of ticks, object, value
// and extra, and continues the text of the same thread's record before it (a longer text takes
// several). What each kind's fields mean is said at the kind.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace eventlog {

enum class Kind : uint8_t {
    kOpen = 1,      // user-interface thread, as the program starts; object: process id; text: the
                    // program's file name
    kText,          // more text for the thread's record before
    kButton,        // user-interface thread: a button's click is handled; value: its control id;
                    // text: its caption
    kButtonDone,    // user-interface thread: the click's handler has returned
    kCleared,       // user-interface thread: a pane emptied (REFRESH); value: its control id
    kWriterStart,   // user-interface thread: a writer thread exists, not yet resumed; object: its
                    // thread id; value: its pane's control id
    kWriterBegin,   // the writer's thread runs; value: its letter
    kWaitBegin,     // a wait begins; object: what it waits for; text: that in words
    kWaitAlso,      // the wait just begun also waits for object (a wait for all of several)
    kWaitEnd,       // the wait returned; value: 0 when it holds the objects, 1 when it timed out,
                    // 2 when it was given up at the stop request (the program is closing), 3
                    // when it holds a mutex that its owner abandoned (it ended holding it)
    kRetry,         // after a wait that timed out, the thread is about to try again
    kRelease,       // logged before the call that releases object; text: what it is in words
    kStore,         // a letter is about to be stored; value: the cell
    kDisplayBegin,  // a display step begins; value: the length of the text shown; text: that
                    // text when it is a message of the writer's own, not the buffer's
    kDisplayEnd,    // the pane has the text; value: microseconds it was held at the display gate
    kReadBegin,     // a reader begins reading; object: what it reads; text: that in words
    kReadEnd,       // the reading ends
    kWriterEnd,     // the writer's routine is done; its thread ends
    kClose,         // user-interface thread: value 0 when CLOSE (or Esc) ends the dialog, 1 once
                    // every writer has stopped and the dialog goes
    kCellRead,      // a reader has read a cell; value: the cell; extra: the letter it read (0 for
                    // an empty cell)
    // Step mode, in which a learner schedules the threads (step_mode.h); never logged otherwise.
    kChoice,  // user-interface thread: a choice of the schedule is taken, before the thread it
              // lets go runs; text: the choice as its schedule line ("step W#1 37", "press LOCK")
    kHeld,    // user-interface thread: every scheduled thread waits for the learner; value: 1 once
              // a schedule played from a file has no line left, else 0
    kFault,   // a real object answered a try otherwise than the scheduler's account of it
              // expected; text: what each said
    kChallenge,  // user-interface thread: a challenge of the program's table is reached; text:
                 // its id
    kLength,     // an appender found its cell: value: the shared length as it found it (the cell);
                 // extra: 1 when it claimed the cell with an atomic increment, 0 when it read it
    // A queue's puts and takes, and the condition variables its threads sleep on.
    kPut,    // a letter is about to be put into a queue; object: the queue; value: the letter
    kTake,   // a take from a queue; object: the queue; value: the letter taken, 0 when the
             // queue was empty and the thread took nothing
    kSleep,  // the thread sleeps on a condition variable and leaves its lock; object: the
             // condition variable; text: what it waits for, in words
    kAwake,  // the sleep returned: the thread holds its lock again
    kWake,   // a wake-up of a condition variable's sleepers; object: the condition variable;
             // value: 1 when it wakes all, 0 one; text: the condition variable in words
};

constexpr char kMagic[8] = {'T', 'H', 'R', 'D', 'E', 'V', 'T', '1'};
constexpr uint32_t kSeal = 0x5EA1ED00u;  // | kind
constexpr uint32_t kSealMask = 0xFFFFFF00u;
constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kRecordBytes = 32;
constexpr std::size_t kTextBytes = 24;

struct Header {
    char magic[8];
    uint32_t recordBytes;
    uint32_t capacity;
    uint64_t ticksPerSecond;
    std::atomic<uint32_t> next;
    std::atomic<uint32_t> truncated;
    uint8_t zero[32];
};

struct Record {
    std::atomic<uint32_t> seal;
    uint32_t thread;
    uint64_t ticks;
    uint64_t object;
    uint32_t value;
    uint32_t extra;
};

static_assert(sizeof(Header) == kHeaderBytes && sizeof(Record) == kRecordBytes);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// How many records a block of that many bytes holds.
constexpr uint32_t CapacityOf(std::size_t bytes) {
    return bytes < kHeaderBytes ? 0 : uint32_t((bytes - kHeaderBytes) / kRecordBytes);
}

// Appends to a block laid out as above. Any thread may append at any time; nothing blocks.
class Appender {
public:
    // Lays out a zeroed block of `bytes` bytes (8-byte aligned) for a new log. One thread, before
    // any appends.
    Appender(void* block, std::size_t bytes, uint64_t ticksPerSecond)
        : m_header(static_cast<Header*>(block)),
          m_records(reinterpret_cast<Record*>(static_cast<char*>(block) + kHeaderBytes)) {
        m_header->recordBytes = kRecordBytes;
        m_header->capacity = CapacityOf(bytes);
        m_header->ticksPerSecond = ticksPerSecond;
        std::memcpy(m_header->magic, kMagic, sizeof kMagic);
    }

    uint64_t TicksPerSecond() const { return m_header->ticksPerSecond; }

    // Appends one record; false when the log is full (it is then marked truncated).
    bool Append(Kind kind, uint32_t thread, uint64_t ticks, uint64_t object = 0, uint32_t value = 0,
                uint32_t extra = 0) {
        Record* record = Claim();
        if (record == nullptr) return false;
        record->thread = thread;
        record->ticks = ticks;
        record->object = object;
        record->value = value;
        record->extra = extra;
        record->seal.store(kSeal | uint32_t(kind), std::memory_order_release);
        return true;
    }

    // Appends text as kText records continuing the thread's record before.
    void AppendText(uint32_t thread, const char* text) {
        std::size_t length = std::strlen(text);
        for (std::size_t at = 0; at < length; at += kTextBytes) {
            Record* record = Claim();
            if (record == nullptr) return;
            record->thread = thread;
            char chunk[kTextBytes] = {};
            std::memcpy(chunk, text + at, length - at < kTextBytes ? length - at : kTextBytes);
            std::memcpy(&record->ticks, chunk, kTextBytes);
            record->seal.store(kSeal | uint32_t(Kind::kText), std::memory_order_release);
        }
    }

private:
    // The next free record, or null when the log is full. Checking first keeps `next` from
    // growing without end once it is.
    Record* Claim() {
        const uint32_t capacity = m_header->capacity;
        if (m_header->next.load(std::memory_order_relaxed) < capacity) {
            uint32_t index = m_header->next.fetch_add(1, std::memory_order_relaxed);
            if (index < capacity) return &m_records[index];
        }
        m_header->truncated.store(1, std::memory_order_relaxed);
        return nullptr;
    }

    Header* m_header;
    Record* m_records;
};

}  // namespace eventlog
