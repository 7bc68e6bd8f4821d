#include "run_log.h"

#include <cstring>
#include <map>

#include "event_log_format.h"
#include "step/schedule.h"

namespace recorder {
namespace {

using eventlog::Kind;

// One record as the bytes hold it, with the text that follows it.
struct Entry {
    Kind kind;
    uint32_t thread;
    double ms;
    uint64_t object;
    uint32_t value;
    uint32_t extra;
    std::string text;
};

template <class T>
T Read(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Whether the object is free once released, so that a wait begun later finds it free and only a
// wait already under way is handed it: a mutex, a critical section, a lock. An event set or a unit
// given back stays there for whichever wait takes it, however late that wait began. The replay
// page reads the hand-overs this gives from its data rather than keep a rule of its own.
bool FreeOnceReleased(const std::string& what) {
    const std::string kind = ObjectKind(what);
    return kind == "mutex" || kind == "critical section" || kind == "lock";
}

// What the decoder follows per thread while it reads the records in order.
struct ThreadState {
    int writer = -1;  // the writer this thread is, -1 for none (the user-interface thread)
    bool afterTimeout = false;  // its last wait timed out
};

// A choice's schedule line, with the thread it names, read as the program reads a schedule:
// "step W#1 37", "run W #1", "timeout D#1" name one; "press LOCK" and "free" none.
LoggedChoice ParseChoice(double ms, const std::string& line) {
    LoggedChoice choice{ms, line};
    stepping::Choice read;
    bool isChoice = false;
    std::string why;
    if (!stepping::ParseLine(line, &read, &isChoice, &why) || !isChoice) return choice;
    if (read.letter != 0) choice.letter = read.letter, choice.pressNumber = read.press;
    return choice;
}

}  // namespace

std::string ObjectKind(const std::string& words) {
    for (const char* kind : {"critical section", "semaphore", "event", "lock"}) {
        if (words.find(kind) != std::string::npos) return kind;
    }
    return "mutex";
}

double LoggedWriter::LastDisplayEndMs() const {
    for (auto it = displays.rbegin(); it != displays.rend(); ++it) {
        if (it->endMs >= 0) return it->endMs;
    }
    return -1;
}

bool RunLog::WritersEnded() const {
    for (const LoggedWriter& writer : writers) {
        if (writer.endMs < 0) return false;
    }
    return true;
}

RunLog DecodeRunLog(const void* data, std::size_t size) {
    RunLog run;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size < eventlog::kHeaderBytes || std::memcmp(bytes, eventlog::kMagic, 8) != 0 ||
        Read<uint32_t>(bytes + 8) != eventlog::kRecordBytes) {
        run.error = "not an event log";
        return run;
    }
    // The log may still be written as it is read: what the appenders change is read as the
    // atomics they write, each record's fields only once its seal says they are all there.
    const auto* header = reinterpret_cast<const eventlog::Header*>(bytes);
    const uint32_t capacity = Read<uint32_t>(bytes + 12);
    const uint64_t ticksPerSecond = Read<uint64_t>(bytes + 16);
    const uint32_t next = header->next.load(std::memory_order_relaxed);
    run.truncated = header->truncated.load(std::memory_order_relaxed) != 0;
    uint32_t count = next < capacity ? next : capacity;
    if (eventlog::kHeaderBytes + std::size_t(count) * eventlog::kRecordBytes > size) {
        run.error = "the log is shorter than its header says";
        return run;
    }
    if (ticksPerSecond == 0) {
        run.error = "the log has no clock rate";
        return run;
    }

    // The records, each text joined to the record of its thread before it.
    std::vector<Entry> entries;
    std::map<uint32_t, size_t> lastOfThread;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* at = bytes + eventlog::kHeaderBytes + i * eventlog::kRecordBytes;
        uint32_t seal =
            reinterpret_cast<const eventlog::Record*>(at)->seal.load(std::memory_order_acquire);
        if ((seal & eventlog::kSealMask) != eventlog::kSeal) {
            ++run.incomplete;
            continue;
        }
        Kind kind = Kind(seal & 0xFF);
        uint32_t thread = Read<uint32_t>(at + 4);
        if (kind == Kind::kText) {
            auto last = lastOfThread.find(thread);
            if (last == lastOfThread.end()) continue;
            const char* text = reinterpret_cast<const char*>(at + 8);
            entries[last->second].text.append(text, strnlen(text, eventlog::kTextBytes));
            continue;
        }
        uint64_t ticks = Read<uint64_t>(at + 8);
        double ms = double(ticks / ticksPerSecond) * 1000.0 +
                    double(ticks % ticksPerSecond) * 1000.0 / double(ticksPerSecond);
        lastOfThread[thread] = entries.size();
        entries.push_back({kind, thread, ms, Read<uint64_t>(at + 16), Read<uint32_t>(at + 24),
                           Read<uint32_t>(at + 28), ""});
    }

    std::map<uint32_t, ThreadState> threads;
    std::map<uint64_t, int> latestRelease;  // per object
    std::map<uint64_t, int> latestTaker;    // per object: the writer whose wait took it last
    int runningPress = -1;                  // the press whose handler runs
    int pressChoice = -1;                   // a "press" choice whose press has not come yet
    uint32_t uiThread = 0;                  // the user-interface thread, once it held
    for (const Entry& e : entries) {
        // Once the schedule was played out, the run is no longer the learner's: the threads are
        // stopped by the close, and what they do then is not told.
        if (run.playedOutMs >= 0 && e.thread != uiThread) continue;
        if (e.ms > run.lastMs) run.lastMs = e.ms;
        ThreadState& thread = threads[e.thread];
        LoggedWriter* writer = thread.writer >= 0 ? &run.writers[thread.writer] : nullptr;
        switch (e.kind) {
            case Kind::kOpen:
                run.program = e.text;
                run.openMs = e.ms;
                break;
            case Kind::kButton:
                if (pressChoice >= 0) run.choices[pressChoice].press = int(run.presses.size());
                pressChoice = -1;
                runningPress = int(run.presses.size());
                run.presses.push_back(
                    {int(run.presses.size()) + 1, e.ms, -1, int(e.value), e.text});
                break;
            case Kind::kButtonDone:
                if (runningPress >= 0) run.presses[runningPress].handledMs = e.ms;
                runningPress = -1;
                break;
            case Kind::kCleared:
                run.clears.push_back({e.ms, int(e.value), runningPress});
                break;
            case Kind::kWriterStart: {
                LoggedWriter started;
                started.threadId = uint32_t(e.object);
                started.paneControl = int(e.value);
                started.press = runningPress;
                started.startMs = e.ms;
                // A thread id names this writer from now on: an earlier thread of that id has
                // ended.
                threads[started.threadId] = ThreadState{int(run.writers.size()), false};
                run.writers.push_back(started);
                break;
            }
            case Kind::kWriterBegin:
                if (writer) {
                    writer->beginMs = e.ms, writer->letter = char(e.value);
                    writer->steps.push_back({LoggedStep::Kind::kBegin, e.ms});
                }
                break;
            case Kind::kWaitBegin:
                if (writer) {
                    LoggedWait wait;
                    wait.beginMs = e.ms;
                    wait.endMs = -1;
                    wait.objects = {e.object};
                    wait.what = e.text;
                    wait.retry = thread.afterTimeout;
                    writer->steps.push_back(
                        {LoggedStep::Kind::kWait, e.ms, int(writer->waits.size())});
                    writer->waits.push_back(wait);
                }
                break;
            case Kind::kWaitAlso:
                if (writer && !writer->waits.empty())
                    writer->waits.back().objects.push_back(e.object);
                break;
            case Kind::kWaitEnd:
                if (writer && !writer->waits.empty()) {
                    LoggedWait& wait = writer->waits.back();
                    if (e.value == 2) {  // given up at the stop request: it never got its objects
                        wait.stopped = true;
                        break;
                    }
                    wait.endMs = e.ms;
                    wait.timedOut = e.value == 1;
                    thread.afterTimeout = wait.timedOut;
                    if (wait.timedOut) break;
                    if (e.value == 3) {  // its holder ended holding it: no release handed it over
                        wait.abandoned = true;
                        auto taker = latestTaker.find(wait.objects.front());
                        if (taker != latestTaker.end() && taker->second != thread.writer)
                            wait.abandonedBy = taker->second;
                    }
                    for (uint64_t object : wait.objects) latestTaker[object] = thread.writer;
                    if (wait.abandoned) break;
                    for (uint64_t object : wait.objects) {
                        auto latest = latestRelease.find(object);
                        if (latest == latestRelease.end()) continue;  // never released: free
                        const LoggedRelease& release = run.releases[latest->second];
                        if (release.writer == thread.writer) continue;  // its own
                        if (release.ms < wait.beginMs && FreeOnceReleased(release.what))
                            continue;  // free when the wait began
                        wait.releasedBy.push_back(latest->second);
                    }
                }
                break;
            case Kind::kRetry:
                thread.afterTimeout = true;
                if (writer) writer->steps.push_back({LoggedStep::Kind::kRetry, e.ms});
                break;
            case Kind::kRelease:
                latestRelease[e.object] = int(run.releases.size());
                if (writer) {
                    writer->steps.push_back(
                        {LoggedStep::Kind::kRelease, e.ms, int(run.releases.size())});
                }
                run.releases.push_back(
                    {e.ms, e.object, e.text, thread.writer, thread.writer < 0 ? runningPress : -1});
                break;
            case Kind::kStore:
                if (writer) {
                    writer->steps.push_back(
                        {LoggedStep::Kind::kStore, e.ms, int(writer->stores.size())});
                    writer->stores.push_back({e.ms, int(e.value)});
                }
                break;
            case Kind::kDisplayBegin:
                if (writer) writer->displays.push_back({e.ms, -1, int(e.value), 0, e.text});
                break;
            case Kind::kDisplayEnd:
                if (writer && !writer->displays.empty()) {
                    writer->displays.back().endMs = e.ms;
                    writer->displays.back().heldMs = e.value / 1000.0;
                }
                break;
            case Kind::kReadBegin:
                if (writer) {
                    writer->steps.push_back(
                        {LoggedStep::Kind::kRead, e.ms, int(writer->reads.size())});
                    writer->reads.push_back({e.ms, -1, e.object, e.text, {}});
                }
                break;
            case Kind::kCellRead:
                if (writer && !writer->reads.empty()) {
                    writer->reads.back().cells.push_back({e.ms, int(e.value), char(e.extra)});
                }
                break;
            case Kind::kReadEnd:
                if (writer && !writer->reads.empty()) writer->reads.back().endMs = e.ms;
                break;
            case Kind::kWriterEnd:
                if (writer) {
                    writer->endMs = e.ms;
                    writer->steps.push_back({LoggedStep::Kind::kEnd, e.ms});
                }
                thread.writer = -1;
                break;
            case Kind::kClose:
                if (e.value == 0 && run.closeMs < 0) run.closeMs = e.ms;
                if (e.value == 0 && runningPress >= 0) run.presses[runningPress].closes = true;
                if (e.value == 1) run.closedMs = e.ms;
                break;
            case Kind::kChallenge:
                run.challenges.push_back({e.ms, e.text});
                break;
            case Kind::kChoice:
                if (run.playedOutMs >= 0) break;  // nobody was there: the recorder's CLOSE
                run.choices.push_back(ParseChoice(e.ms, e.text));
                if (e.text.rfind("press ", 0) == 0) pressChoice = int(run.choices.size()) - 1;
                break;
            case Kind::kHeld:
                if (run.playedOutMs >= 0) break;  // the run was over
                run.helds.push_back({e.ms, e.value == 1});
                if (e.value == 1 && run.playedOutMs < 0) {
                    run.playedOutMs = e.ms;
                    uiThread = e.thread;
                }
                break;
            case Kind::kFault:
                run.faults.push_back({e.ms, e.text});
                break;
            case Kind::kLength:
                if (writer) {
                    writer->steps.push_back(
                        {LoggedStep::Kind::kLength, e.ms, int(writer->lengths.size())});
                    writer->lengths.push_back({e.ms, int(e.value), e.extra == 1});
                }
                break;
            case Kind::kText:
                break;
            case Kind::kSleep:
            case Kind::kPut:
            case Kind::kTake:
            case Kind::kWake:
                if (writer) {
                    LoggedStep::Kind step = e.kind == Kind::kSleep ? LoggedStep::Kind::kSleep
                                            : e.kind == Kind::kPut ? LoggedStep::Kind::kPut
                                            : e.kind == Kind::kTake
                                                ? LoggedStep::Kind::kTake
                                                : LoggedStep::Kind::kWake;
                    writer->steps.push_back({step, e.ms, int(writer->queueSteps.size())});
                    LoggedQueueStep logged{e.ms, -1, e.object};
                    if (e.kind == Kind::kPut || e.kind == Kind::kTake) logged.letter = char(e.value);
                    logged.all = e.kind == Kind::kWake && e.value == 1;
                    logged.what = e.text;
                    writer->queueSteps.push_back(logged);
                }
                break;
            case Kind::kAwake:
                if (writer) {  // the end of the thread's latest sleep
                    for (auto it = writer->steps.rbegin(); it != writer->steps.rend(); ++it) {
                        if (it->kind != LoggedStep::Kind::kSleep) continue;
                        writer->queueSteps[it->index].endMs = e.ms;
                        break;
                    }
                }
                break;
        }
    }
    if (run.playedOutMs >= 0) {
        for (LoggedWriter& writer : run.writers) writer.leftWaiting = writer.endMs < 0;
    }
    return run;
}

}  // namespace recorder
