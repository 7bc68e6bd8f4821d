#include "event_log_cost.h"

#include <windows.h>

#include <thread>
#include <vector>

#include "event_log_format.h"
#include "recording_cost.h"
#include "run.h"

namespace {

// The programs' log file while the log is on: beside the results, emptied by each start.
std::string LogPath() {
    char folder[MAX_PATH];
    ::GetTempPathA(sizeof folder, folder);
    return std::string(folder) + "thread-demo-bench-events.log";
}

struct LogCost {
    LifeResult off, on;  // means over the rounds
};

// Rounds alternate, log off and on, so that both see the same machine.
LogCost MeasureLogCost(int p) {
    constexpr int kRounds = 4;
    LogCost cost{{0, 0}, {0, 0}};
    const std::string path = LogPath();
    for (int round = 0; round < kRounds; ++round) {
        for (bool logging : {false, true}) {
            // The program started next inherits the variable.
            ::SetEnvironmentVariableA("THREAD_DEMO_EVENTS", logging ? path.c_str() : nullptr);
            LifeResult r = TimedLife(p, false, "");
            LifeResult& sum = logging ? cost.on : cost.off;
            sum.lifeMs += r.lifeMs / kRounds;
            sum.sleepMs += r.sleepMs / kRounds;
        }
    }
    ::SetEnvironmentVariableA("THREAD_DEMO_EVENTS", nullptr);
    ::DeleteFileA(path.c_str());
    return cost;
}

// Nanoseconds per record when `threads` threads append `records` records each at once, each
// reading the performance counter and its thread id for it, as the programs' Log() does.
double NsPerRecord(int threads, int records) {
    std::vector<uint64_t> block(
        (eventlog::kHeaderBytes + size_t(threads) * records * eventlog::kRecordBytes) / 8 + 8);
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    eventlog::Appender appender(block.data(), block.size() * 8, frequency.QuadPart);
    double start = NowMs();
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&appender, records] {
            for (int i = 0; i < records; ++i) {
                LARGE_INTEGER now;
                ::QueryPerformanceCounter(&now);
                appender.Append(eventlog::Kind::kStore, ::GetCurrentThreadId(), now.QuadPart, 0,
                                i & 255);
            }
        });
    }
    for (std::thread& thread : running) thread.join();
    return (NowMs() - start) * 1e6 / (double(threads) * records);
}

}  // namespace

std::vector<Row> EventLogCostRows() {
    Row off{"Pass timed by its writer thread ÷ 256 × Sleep(10), event log off", ""};
    Row on{"The same with the event log on (difference)", "within noise"};
    for (int p = 0; p < kPrograms; ++p) {
        Progress("event log cost", p);
        LogCost cost = MeasureLogCost(p);
        off.cells.push_back(Format("%.3f", cost.off.Ratio()));
        on.cells.push_back(Format("%.3f", cost.on.Ratio()) + " (" +
                           Format("%+.1f", 100 * (cost.on.Ratio() / cost.off.Ratio() - 1)) + " %)");
    }
    return {off, on};
}

std::string EventLogRecordCost() {
    constexpr int kRecords = 200000;
    return "Event log: one record (the clock and the thread id read, the record appended) "
           "takes " +
           Format("%.0f", NsPerRecord(1, kRecords)) +
           " ns on one thread; 4 threads at once append one every " +
           Format("%.0f", NsPerRecord(4, kRecords)) + " ns between them.";
}
