// Which release hands over to which wait, from hand-made logs: a mutex's (a critical section's, a
// lock's) release only to a wait under way when it was made; an event set or a unit given back
// to the wait that took it, however late that wait began; no release to its own thread. The
// trace's flows and the chart's arrows are the decoder's hand-overs, one for one.
#include <gtest/gtest.h>

#include <functional>

#include "chart_data.h"
#include "log_builder.h"
#include "trace.h"

namespace {

using eventlog::Kind;
using recorder::LogBuilder;
using recorder::RunLog;

constexpr int kTop = 1007, kMiddle = 1006, kBottom = 1005;
constexpr uint32_t kUi = LogBuilder::kUiThread;
constexpr uint64_t kMutex = 0xA0, kA = 0xA1, kB = 0xB1, kUnits = 0xC0, kEventO = 0xE0,
                   kEventT = 0xE1, kSignalled = 0xE2;
const char kUnit[] = "a unit of this press's semaphore";

// The steps of one thread, at the times given.
class Thread {
public:
    Thread(LogBuilder& log, uint32_t id, char letter, double beginMs) : m_log(log), m_id(id) {
        log.Add(beginMs, Kind::kWriterBegin, id, 0, letter);
    }
    Thread& Waits(double ms, uint64_t object, const char* what) {
        m_log.Add(ms, Kind::kWaitBegin, m_id, object, 0, what);
        return *this;
    }
    Thread& AlsoFor(double ms, uint64_t object) {
        m_log.Add(ms, Kind::kWaitAlso, m_id, object);
        return *this;
    }
    Thread& Takes(double ms) {
        m_log.Add(ms, Kind::kWaitEnd, m_id, 0, 0);
        return *this;
    }
    Thread& TimesOut(double ms) {
        m_log.Add(ms, Kind::kWaitEnd, m_id, 0, 1).Add(ms + 0.01, Kind::kRetry, m_id);
        return *this;
    }
    Thread& Releases(double ms, uint64_t object, const char* what) {
        m_log.Add(ms, Kind::kRelease, m_id, object, 0, what);
        return *this;
    }

private:
    LogBuilder& m_log;
    uint32_t m_id;
};

// The decoder's hand-overs, a line per wait that got its objects, in the writers' start order:
// "D #1: W #1" (the writer and the number of the press that started it, then who released what
// it waited for), "free" when no release handed over, a caption for a press's handler.
std::vector<std::string> HandOvers(const RunLog& run) {
    auto name = [&](int writer) {
        const recorder::LoggedWriter& w = run.writers[writer];
        return std::string(1, w.letter) + " #" + std::to_string(run.presses[w.press].number);
    };
    auto by = [&](const recorder::LoggedRelease& release) {
        if (release.writer >= 0) return name(release.writer);
        const recorder::LoggedPress& press = run.presses[release.press];
        return press.caption + " #" + std::to_string(press.number);
    };
    std::vector<std::string> lines;
    for (size_t i = 0; i < run.writers.size(); ++i) {
        for (const recorder::LoggedWait& wait : run.writers[i].waits) {
            if (wait.endMs < 0 || wait.timedOut) continue;
            std::string line = name(int(i)) + ":";
            const char* separator = " ";
            for (int r : wait.releasedBy) {
                line += separator + by(run.releases[r]);
                separator = ", ";
            }
            lines.push_back(wait.releasedBy.empty() ? line + " free" : line);
        }
    }
    return lines;
}

struct Case {
    const char* name;
    std::vector<int> panes;
    std::function<void(LogBuilder&)> run;
    std::vector<std::string> handOvers;
};

std::vector<Case> Cases() {
    return {
        {"AFreeMutex",
         {kTop, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1003, "LOCK", {{11, kTop}});
             Thread(log, 11, 'W', 1).Waits(1.1, kMutex, "the mutex").Takes(1.2);
         },
         {"W #1: free"}},
        // LOCK, and LOCK again 6 s later: the second W waits long after the first D released
        // the mutex, and finds it free.
        {"AMutexReleasedLongBefore",
         {kTop, kBottom},
         [](LogBuilder& log) {
             for (int press = 0; press < 2; ++press) {
                 const double at = press * 6000;
                 const uint32_t w = 11 + 10 * press, d = w + 1;
                 log.Press(at, 1003, "LOCK", {{w, kTop}, {d, kBottom}});
                 Thread(log, w, 'W', at + 1)
                     .Waits(at + 1.1, kMutex, "the mutex")
                     .Takes(at + 1.2)
                     .Releases(at + 2561, kMutex, "the mutex");
                 Thread(log, d, 'D', at + 1.5)
                     .Waits(at + 1.6, kMutex, "the mutex")
                     .Takes(at + 2561.5)
                     .Releases(at + 5510, kMutex, "the mutex");
             }
         },
         {"W #1: free", "D #1: W #1", "W #2: free", "D #2: W #2"}},
        // Each writer's wait for its second mutex times out; it gives its first back and tries
        // again. W takes A again, which it released itself; each takes the mutex the other
        // released before its wait began as a free one.
        {"ABackOff",
         {kTop, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1005, "BACKOFF", {{11, kTop}, {12, kBottom}});
             Thread(log, 11, 'W', 1)
                 .Waits(1.1, kA, "A")
                 .Takes(1.2)
                 .Waits(1.3, kB, "B")
                 .TimesOut(101.3)
                 .Releases(101.5, kA, "A")
                 .Waits(150.1, kA, "A")
                 .Takes(150.2)
                 .Waits(150.3, kB, "B")
                 .Takes(150.4)
                 .Releases(2700, kB, "B")
                 .Releases(2700.1, kA, "A");
             Thread(log, 12, 'D', 1.5)
                 .Waits(1.6, kB, "B")
                 .Takes(1.7)
                 .Waits(1.8, kA, "A")
                 .TimesOut(101.8)
                 .Releases(102, kB, "B")
                 .Waits(160.1, kB, "B")
                 .Takes(2700.05)
                 .Waits(2700.2, kA, "A")
                 .Takes(2700.3);
         },
         {"W #1: free", "W #1: free", "W #1: free", "D #1: free", "D #1: W #1", "D #1: free"}},
        // Two presses of LOCK: the first D and the second W both wait while the first W writes;
        // each is handed the mutex by the release just before it took it.
        {"TwoWaiters",
         {kTop, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1003, "LOCK", {{11, kTop}, {12, kBottom}});
             log.Press(1, 1003, "LOCK", {{21, kTop}, {22, kBottom}});
             Thread(log, 11, 'W', 0.2)
                 .Waits(0.3, kMutex, "the mutex")
                 .Takes(0.4)
                 .Releases(2561, kMutex, "the mutex");
             Thread(log, 12, 'D', 0.5)
                 .Waits(0.6, kMutex, "the mutex")
                 .Takes(2561.2)
                 .Releases(5122, kMutex, "the mutex");
             Thread(log, 21, 'W', 1.2)
                 .Waits(1.3, kMutex, "the mutex")
                 .Takes(5122.2)
                 .Releases(7683, kMutex, "the mutex");
             Thread(log, 22, 'D', 1.5).Waits(1.6, kMutex, "the mutex").Takes(7683.2);
         },
         {"W #1: free", "D #1: W #1", "W #2: D #1", "D #2: W #2"}},
        // Step by step: SIGNAL sets the event before O, whose thread begins late, waits for it.
        {"AnEventSetByAPressBeforeTheWait",
         {kTop, kMiddle, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1003, "AUTO", {{11, kTop}});
             log.Press(100, 1005, "SIGNAL")
                 .Add(100.05, Kind::kRelease, kUi, kSignalled, 0, "this press's auto-reset event");
             Thread(log, 11, 'O', 199)
                 .Waits(200, kSignalled, "this press's auto-reset event")
                 .Takes(200.1);
         },
         {"O #1: SIGNAL #2"}},
        // START: O and T write at once and set their events when done; H, whose thread begins
        // late, then finds both set.
        {"EventsSetBeforeTheWaitForBoth",
         {kTop, kMiddle, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1001, "START", {{11, kTop}, {12, kMiddle}, {13, kBottom}});
             Thread(log, 11, 'O', 1).Releases(2561, kEventO, "this press's event");
             Thread(log, 12, 'T', 1.5).Releases(2562, kEventT, "this press's event");
             Thread(log, 13, 'H', 6000)
                 .Waits(6000.1, kEventO, "the events that this press's O and T set when done")
                 .AlsoFor(6000.2, kEventT)
                 .Takes(6000.3);
         },
         {"H #1: O #1, T #1"}},
        // ONE: O takes the unit and gives it back; H, whose thread begins later, takes it.
        {"AUnitGivenBackBeforeTheWait",
         {kTop, kMiddle, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1002, "ONE", {{11, kTop}, {13, kBottom}});
             Thread(log, 11, 'O', 1)
                 .Waits(1.1, kUnits, kUnit)
                 .Takes(1.2)
                 .Releases(2561, kUnits, kUnit);
             Thread(log, 13, 'H', 3000).Waits(3000.1, kUnits, kUnit).Takes(3000.2);
         },
         {"O #1: free", "H #1: O #1"}},
        // ONE: the unit passes from O to H, then from H to T: T is handed it by H's release,
        // the latest, not by O's.
        {"TwoReleasesOfOneObject",
         {kTop, kMiddle, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1002, "ONE", {{11, kTop}, {12, kMiddle}, {13, kBottom}});
             Thread(log, 11, 'O', 1)
                 .Waits(1.1, kUnits, kUnit)
                 .Takes(1.2)
                 .Releases(2561, kUnits, kUnit);
             Thread(log, 12, 'T', 1.5).Waits(1.6, kUnits, kUnit).Takes(5122.5);
             Thread(log, 13, 'H', 2)
                 .Waits(2.1, kUnits, kUnit)
                 .Takes(2561.5)
                 .Releases(5122, kUnits, kUnit);
         },
         {"O #1: free", "T #1: H #1", "H #1: O #1"}},
        // A writer that gives a unit back and waits for one again takes its own back: no hand-over.
        {"ItsOwnUnitBack",
         {kTop, kMiddle, kBottom},
         [](LogBuilder& log) {
             log.Press(0, 1002, "ONE", {{11, kTop}});
             Thread(log, 11, 'O', 1)
                 .Waits(1.1, kUnits, kUnit)
                 .Takes(1.2)
                 .Releases(100, kUnits, kUnit)
                 .Waits(200, kUnits, kUnit)
                 .Takes(200.1);
         },
         {"O #1: free", "O #1: free"}},
    };
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class HandOverCase : public testing::TestWithParam<Case> {};

TEST_P(HandOverCase, TheDecoderTheTraceAndTheChartAgreeOnWhoHandedOver) {
    const Case& c = GetParam();
    LogBuilder log;
    c.run(log);
    recorder::Recording recording;
    recording.program = "Program";
    recording.paneControls = c.panes;
    recording.log = log.Decode();
    ASSERT_TRUE(recording.log.Ok()) << recording.log.error;
    const std::vector<std::string> handOvers = HandOvers(recording.log);
    EXPECT_EQ(handOvers, c.handOvers);

    size_t given = 0;
    for (const recorder::LoggedWriter& writer : recording.log.writers) {
        for (const recorder::LoggedWait& wait : writer.waits) given += wait.releasedBy.size();
    }
    EXPECT_EQ(Count(recorder::TraceJson(recording), "\"ph\":\"f\""), given);
    for (const auto& [file, content] : recorder::ChartFiles(recording)) {
        if (file == "handovers.dat") EXPECT_EQ(Count(content, "\n"), given + 1) << content;
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, HandOverCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
