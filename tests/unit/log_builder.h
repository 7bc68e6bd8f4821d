// Hand-made event logs for the recorder's tests: records appended through the programs' own
// appender into a block of memory, at times the test gives and in the order of those times (as a
// program logs them), then decoded as record.exe decodes a log file. The clock runs at a million
// ticks a second, so a time is given in milliseconds with microseconds after the point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "event_log_format.h"
#include "run_log.h"

namespace recorder {

class LogBuilder {
public:
    static constexpr uint32_t kUiThread = 1;
    static constexpr uint64_t kTicksPerSecond = 1000000;

    explicit LogBuilder(uint32_t capacity = 1 << 16)
        : m_block((eventlog::kHeaderBytes + capacity * eventlog::kRecordBytes) / 8),
          m_appender(m_block.data(), m_block.size() * 8, kTicksPerSecond) {}

    // The appender itself, for threads that append at once; what was added before goes first.
    eventlog::Appender& Appender() {
        Flush();
        return m_appender;
    }
    void* Block() { return m_block.data(); }
    std::size_t Bytes() const { return m_block.size() * 8; }

    // One record at ms, with its text if any; records of one time keep the order they came in.
    LogBuilder& Add(double ms, eventlog::Kind kind, uint32_t thread, uint64_t object = 0,
                    uint32_t value = 0, const char* text = nullptr, uint32_t extra = 0) {
        m_pending.push_back({uint64_t(ms * 1000 + 0.5), kind, thread, object, value, extra,
                             text != nullptr ? text : "", text != nullptr});
        return *this;
    }

    struct Started {
        uint32_t thread;
        int pane;  // its pane's control id
    };
    // The user-interface thread handles a click on the button, which starts the writers given
    // (suspended): [ms, ms + 0.1].
    LogBuilder& Press(double ms, int control, const char* caption,
                      std::vector<Started> writers = {}) {
        Add(ms, eventlog::Kind::kButton, kUiThread, 0, control, caption);
        for (const Started& writer : writers) {
            Add(ms + 0.05, eventlog::Kind::kWriterStart, kUiThread, writer.thread, writer.pane);
        }
        return Add(ms + 0.1, eventlog::Kind::kButtonDone, kUiThread);
    }
    // A writer thread created outside any click's handler.
    LogBuilder& Start(double ms, uint32_t thread, int pane) {
        return Add(ms, eventlog::Kind::kWriterStart, kUiThread, thread, pane);
    }
    // The writer's letters: `letters` stores from cell 0, each with its display step, one every
    // stepMs from ms (a store, then a display of 0.05 ms).
    LogBuilder& Letters(double ms, uint32_t thread, int letters = 256, double stepMs = 10) {
        for (int cell = 0; cell < letters; ++cell) {
            double at = ms + cell * stepMs;
            Add(at, eventlog::Kind::kStore, thread, 0, cell);
            Add(at + 0.01, eventlog::Kind::kDisplayBegin, thread, 0, cell + 1);
            Add(at + 0.06, eventlog::Kind::kDisplayEnd, thread, 0, 0);
        }
        return *this;
    }

    // A reader's reading of `object`: from ms, a cell read every stepMs, each with the letter
    // `read` has for it and a display of the cells read so far (0.05 ms), from cell 0.
    LogBuilder& Reads(double ms, uint32_t thread, uint64_t object, const std::string& read,
                      double stepMs = 20) {
        Add(ms, eventlog::Kind::kReadBegin, thread, object, 0, "the buffer");
        for (int cell = 0; cell < int(read.size()); ++cell) {
            double at = ms + 0.01 + cell * stepMs;
            Add(at, eventlog::Kind::kCellRead, thread, 0, cell, nullptr,
                static_cast<unsigned char>(read[cell]));
            Add(at + 0.01, eventlog::Kind::kDisplayBegin, thread, 0, cell + 1);
            Add(at + 0.06, eventlog::Kind::kDisplayEnd, thread, 0, 0);
        }
        return Add(ms + read.size() * stepMs, eventlog::Kind::kReadEnd, thread);
    }

    RunLog Decode() {
        Flush();
        return DecodeRunLog(m_block.data(), m_block.size() * 8);
    }

private:
    struct Pending {
        uint64_t ticks;
        eventlog::Kind kind;
        uint32_t thread;
        uint64_t object;
        uint32_t value;
        uint32_t extra;
        std::string text;
        bool hasText;
    };

    // Appends what was added, in time order.
    void Flush() {
        std::stable_sort(m_pending.begin(), m_pending.end(),
                         [](const Pending& a, const Pending& b) { return a.ticks < b.ticks; });
        for (const Pending& p : m_pending) {
            m_appender.Append(p.kind, p.thread, p.ticks, p.object, p.value, p.extra);
            if (p.hasText) m_appender.AppendText(p.thread, p.text.c_str());
        }
        m_pending.clear();
    }

    std::vector<Pending> m_pending;
    std::vector<uint64_t> m_block;  // 8-byte aligned, zeroed
    eventlog::Appender m_appender;
};

}  // namespace recorder
