// record: runs a demo program with its event log on, performs the steps, and writes what
// happened, from the threads' own log, and what its panes showed.
//
//   record [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] <Program> <step>...
//   record [--no-open] [--into FOLDER] [--exe PROGRAM.EXE] --schedule FILE <Program>
//
// (command_line.h says each part; --help prints the usage.) A step is a button's caption,
// pressed as BM_CLICK does, or a pause such as +1.5s; the steps are checked against the program
// table as ./record checks them, with the same words and exit code 2. The program logs into
// <folder>\events.live (THREAD_DEMO_EVENTS), which goes once the run is over; every pane is
// sampled about every millisecond from before the first press until the log says that every
// writer has ended (for a press whose writers may never end, until the last step; for writers
// that store no letter and end no pass for 5 s after it, a livelock, until then); then CLOSE is
// pressed, and the program is killed only should it not end. The folder gets events.log (the
// log, as long as what was logged), samples.tsv (the samples), trace.json and the chart's data
// files (chart-data\*.dat, for chart.gp) and replay.html, the run's replay page, which is then
// opened in the default browser unless --no-open says not to (without a browser, a line says
// where it is). Every sampled text is checked against the log (sample_check.h), and every writer's
// logged steps against its code in the program table (code_check.h). Progress goes to stdout, one
// line each; errors to stderr. A failure leaves no empty folder behind.
//
// With --schedule, the recorder presses nothing: the program plays the schedule FILE in step mode
// (Program.exe /step FILE), presses included, and the run is over once it has no line left and
// every thread waits for the learner, or, after a last line `free`, as a free run ends
// (schedule_file.h). Threads still ready or blocked then are told as left waiting.
//
// Exit code 0 when the files are written, 1 when the program did not start, a click was not
// taken, the writers did not finish, the program did not end, a sample contradicts the log, or a
// writer's steps stray from its code; 2 on a malformed command line.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "chart_data.h"
#include "code_check.h"
#include "command_line.h"
#include "clock.h"
#include "demo_process.h"
#include "log_view.h"
#include "pane_sampler.h"
#include "program_facts.h"
#include "recording.h"
#include "replay_files.h"
#include "sample_check.h"
#include "schedule_file.h"
#include "steps.h"
#include "thread_names.h"
#include "trace.h"

namespace {

using recorder::LogView;
using recorder::Sample;
using recorder::Step;

// How long the writers may take after the last step; a pass takes about 3 s.
constexpr double kFinishBoundMs = 120000;
// After the last step, a run in which no letter is stored and no pass ends for this long is cut
// there: its writers only wait and retry (a livelock) or wait for ever, and will go on so.
constexpr double kStillMs = 5000;
// How often the log is read to see whether the writers have ended.
constexpr double kLogCheckMs = 20;
// Sampling goes on this long after the last writer has ended: its last text is already in the
// window system then, so this only shows that nothing changes any more.
constexpr double kSettleMs = 200;
constexpr DWORD kCloseTimeoutMs = 30000;
// The dialog shows this long, sampled, before the first step: a recording opens on the dialog
// as the program started it.
constexpr double kLeadInMs = 500;

int Fail(const std::string& what) {
    std::fprintf(stderr, "record: %s\n", what.c_str());
    return 1;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Seconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", ms / 1000);
    return text;
}

bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out.flush());
}

// A pane's text as one field of the samples' table: a line break (a writer's line below its
// text), a tab and a backslash escaped as \r, \n, \t and \\.
std::string TsvField(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// A header line naming the panes, then one line per sample: ms since the first press, then each
// pane's text (top pane first).
std::string SamplesTsv(const std::vector<Sample>& samples, double originMs, int paneCount) {
    std::string out = "ms";
    for (int pane = 0; pane < paneCount; ++pane) {
        out += '\t';
        out += recorder::PanePlace(pane, paneCount);
    }
    out += '\n';
    char ms[32];
    for (const Sample& sample : samples) {
        std::snprintf(ms, sizeof ms, "%.3f", sample.ms - originMs);
        out += ms;
        for (const std::string& text : sample.panes) out += '\t' + TsvField(text);
        out += '\n';
    }
    return out;
}

// The run: the steps performed at their times while every pane is sampled in the same loop.
class Recording {
public:
    Recording(const DemoProcess& demo, const LogView& log, std::vector<Step> steps,
              std::vector<int> buttonIds, bool endless)
        : m_demo(demo),
          m_log(log),
          m_steps(std::move(steps)),
          m_buttonIds(std::move(buttonIds)),
          m_endless(endless) {}
    // A run that the program plays from a schedule (step mode): the recorder presses nothing.
    Recording(const DemoProcess& demo, const LogView& log, const recorder::ScheduleFile* schedule)
        : m_demo(demo), m_log(log), m_endless(schedule->endless), m_schedule(schedule) {}

    // Performs the steps and samples until the writers have finished; false, with *error,
    // when a click was not taken or the writers did not finish in time.
    bool Run(const std::vector<int>& paneIds, std::string* error) {
        // A schedule is played from the program's start: there is no lead-in to wait for.
        m_dueMs = m_schedule != nullptr ? 0 : NowMs() + kLeadInMs;
        bool done = SamplePanes(
            m_demo, paneIds, [&](const Snapshot& now, double) { return Visit(now, NowMs()); },
            1e12);
        if (done && m_error.empty()) return true;
        *error = m_error;
        return false;
    }

    const std::vector<Sample>& Samples() const { return m_samples; }
    int Presses() const { return m_presses; }
    // Whether the run was cut, its writers still at work but getting nowhere.
    bool Cut() const { return m_cut; }

private:
    // ms: once the panes have been read.
    bool Visit(const Snapshot& now, double ms) {
        if (m_samples.empty() || m_samples.back().panes != now) m_samples.push_back({ms, now});
        if (ms < m_dueMs) return false;  // the step before is a pause that has not ended
        if (m_schedule != nullptr) return ScheduleOver(ms);
        if (m_next < m_steps.size()) return PerformStep(ms);
        return WritersFinished(ms);
    }

    // Performs the next step; true (stop) when it failed.
    bool PerformStep(double ms) {
        const Step& step = m_steps[m_next];
        int buttonId = m_buttonIds[m_next];
        ++m_next;
        if (step.button.empty()) {
            Say("pausing " + Seconds(step.pauseMs));
            m_dueMs = ms + step.pauseMs;
        } else {
            if (!m_demo.Click(buttonId)) {
                m_error = "pressing " + step.button + ": " + m_demo.Error();
                return true;
            }
            ++m_presses;
            Say("pressed " + step.button);
            m_dueMs = ms;
        }
        if (m_next == m_steps.size()) {
            Say(m_endless ? "stopping at the last step: these writers may never end (a pause "
                            "after it, such as +3s, lets the passes begun finish)"
                          : "waiting for the writers to finish");
            m_lastStepMs = NowMs();
        }
        return false;
    }

    // Whether the log says that every press was handled and every writer has ended (or, when
    // they may never end, that the last step is done).
    bool WritersFinished(double ms) {
        if (m_settledMs >= 0) return ms - m_settledMs >= kSettleMs;
        if (m_endless) {
            m_settledMs = ms;
            return false;
        }
        if (ms - m_lastStepMs > kFinishBoundMs) {
            m_error =
                "the writers had not finished " + Seconds(kFinishBoundMs) + " after the last step";
            return true;
        }
        if (ms - m_checkedMs < kLogCheckMs) return false;
        m_checkedMs = ms;
        recorder::RunLog log = m_log.Decode();
        bool handled = int(log.presses.size()) >= m_presses;
        for (const recorder::LoggedPress& press : log.presses) handled &= press.handledMs >= 0;
        if (handled && log.WritersEnded()) {
            m_settledMs = ms;
            Say("the writers have finished, " +
                Seconds(log.lastMs - (log.presses.empty() ? ms : log.presses.front().ms)) +
                " after the first press");
            return false;
        }
        // A reader's cells count as its letters: its pass is its reading.
        size_t progress = 0;
        for (const recorder::LoggedWriter& writer : log.writers) {
            progress += writer.stores.size() + (writer.endMs >= 0 ? 1 : 0);
            for (const recorder::LoggedRead& read : writer.reads) progress += read.cells.size();
        }
        if (progress != m_progress || m_progressMs < m_lastStepMs) {
            m_progress = progress;
            m_progressMs = ms;
        } else if (handled && ms - m_progressMs >= kStillMs) {
            m_settledMs = ms;
            m_cut = true;
            Say("no letter stored and no pass ended for " + Seconds(kStillMs) +
                ": the writers get nowhere (a livelock or a deadlock), so the run ends here");
        }
        return false;
    }

    // Whether the program has played the schedule out (nobody is there to choose), or after
    // `free` the run has ended as a free run does; then sampling goes on a moment more.
    bool ScheduleOver(double ms) {
        if (m_settledMs >= 0) return ms - m_settledMs >= kSettleMs;
        if (m_lastStepMs == 0) {
            m_lastStepMs = ms;
            Say("playing the schedule");
        }
        if (ms - m_lastStepMs > kFinishBoundMs) {
            m_error = "the schedule had not been played out " + Seconds(kFinishBoundMs) +
                      " after the program started";
            return true;
        }
        if (ms - m_checkedMs < kLogCheckMs) return false;
        m_checkedMs = ms;
        recorder::RunLog log = m_log.Decode();
        switch (recorder::ProgressOf(log, *m_schedule, ms)) {
            case recorder::ScheduledProgress::kPlaying:
                return false;
            case recorder::ScheduledProgress::kStopped:
                m_error =
                    "the program stopped playing the schedule " +
                    Seconds(log.helds.back().ms - log.OriginMs()) + " after the first press" +
                    (log.choices.empty() ? "" : ", after \"" + log.choices.back().line + "\"") +
                    ": a line it cannot take ends its play (its scheduler window names it)";
                return true;
            case recorder::ScheduledProgress::kPlayedOut:
                Say("the schedule was played out, " + Seconds(log.playedOutMs - log.OriginMs()) +
                    " after the first press: every thread waits for a learner who is not there");
                break;
            case recorder::ScheduledProgress::kFreeRunOver:
                Say(log.WritersEnded()
                        ? "the writers have finished, " + Seconds(log.lastMs - log.OriginMs()) +
                              " after the first press"
                        : "stopping after free: these writers may never end, and have got "
                          "nowhere for " +
                              Seconds(recorder::kEndlessFreeRestMs));
                break;
        }
        m_settledMs = ms;
        return false;
    }

    const DemoProcess& m_demo;
    const LogView& m_log;
    std::vector<Step> m_steps;
    std::vector<int> m_buttonIds;
    bool m_endless;
    size_t m_next = 0;
    int m_presses = 0;
    double m_dueMs = 0;
    double m_lastStepMs = 0;
    double m_checkedMs = 0;
    double m_settledMs = -1;
    size_t m_progress = 0;     // letters stored or read and passes ended, as the log had them last
    double m_progressMs = -1;  // when that last changed (or the last step, if later)
    bool m_cut = false;
    const recorder::ScheduleFile* m_schedule = nullptr;
    std::vector<Sample> m_samples;
    std::string m_error;
};

// One line per writer: when it waited and wrote, and who handed over to it.
void TellStory(const recorder::Recording& recording) {
    const recorder::RunLog& log = recording.log;
    const double origin = recording.OriginMs();
    for (int index : recording.ShownWriters()) {
        const recorder::LoggedWriter& writer = log.writers[index];
        std::string line = recorder::WriterName(recording, writer) + ":";
        for (const recorder::WaitingSpan& span : recorder::WaitingSpans(recording, writer)) {
            line += " waited " + Seconds(span.fromMs - origin) + " to " +
                    Seconds(span.toMs - origin) + (span.wait->timedOut ? " (timed out)" : "") +
                    (span.ended ? "" : " (never got it)");
            for (int r : span.wait->releasedBy) {
                int from = log.releases[r].writer;
                line += from >= 0 ? ", handed over by " +
                                        recorder::WriterName(recording, log.writers[from])
                                  : ", handed over by the user-interface thread";
            }
            if (span.wait->abandoned) {
                int from = span.wait->abandonedBy;
                line += from >= 0
                            ? ", abandoned by " + recorder::WriterName(recording, log.writers[from])
                            : ", abandoned";
            }
            line += ";";
        }
        double from, to;
        if (recorder::WritingSpan(recording, writer, &from, &to)) {
            line += " wrote " + std::to_string(writer.stores.size()) + " letters " +
                    Seconds(from - origin) + " to " + Seconds(to - origin);
        } else if (writer.reads.empty()) {
            line += " wrote nothing";
        }
        for (const recorder::LoggedRead& read : writer.reads) {
            line += " read " + read.what + " " + Seconds(read.beginMs - origin) + " to " +
                    (read.endMs >= 0 ? Seconds(read.endMs - origin) : "the end");
        }
        if (writer.leftWaiting) {
            line += "; left waiting";
        } else if (writer.endMs < 0) {
            line += "; had not ended";
        }
        Say(line);
    }
    for (const recorder::LoggedFault& fault : log.faults) {
        Say("the scheduler's account and a real object disagreed at " + Seconds(fault.ms - origin) +
            ": " + fault.what);
    }
}

// Reads the schedule file at path for the program; false, with *error, when it cannot be read
// or is not the program's.
bool ReadScheduleFile(const std::string& path, const programs::Program& program,
                      recorder::ScheduleFile* schedule, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        *error = "cannot read the schedule " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!recorder::ReadSchedule(text, program, schedule, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// <Program>.exe in record.exe's own folder.
std::string ProgramBeside(const std::string& program) {
    char self[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string folder(self, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + program + ".exe";
}

// The path with Windows's separator throughout, as a console user reads paths.
std::string WindowsPath(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// The recording's folder, made unless it is there. Once the run is over it holds only the
// recording: the live log goes, and a folder made here that a failure left empty goes too.
class RecordingFolder {
public:
    explicit RecordingFolder(const std::string& path)
        : m_path(WindowsPath(path)), m_made(::CreateDirectoryA(m_path.c_str(), nullptr) != 0) {}
    ~RecordingFolder() {
        if (!m_live.empty()) ::DeleteFileA(m_live.c_str());
        if (m_made && !m_complete) {
            ::RemoveDirectoryA(File("chart-data").c_str());  // each only when empty
            ::RemoveDirectoryA(m_path.c_str());
        }
    }
    RecordingFolder(const RecordingFolder&) = delete;
    RecordingFolder& operator=(const RecordingFolder&) = delete;

    // Whether the folder is there to record into.
    bool Ok() const {
        DWORD attributes = ::GetFileAttributesA(m_path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }
    // The log the program writes while it runs, by its full path; empty when the path is too
    // long to be one.
    std::string Live() {
        char live[MAX_PATH];
        DWORD length = ::GetFullPathNameA(File("events.live").c_str(), sizeof live, live, nullptr);
        if (length > 0 && length < sizeof live) m_live = live;
        return m_live;
    }
    void Complete() { m_complete = true; }

private:
    std::string m_path;
    bool m_made;
    std::string m_live;
    bool m_complete = false;
};

// Runs the program, performs the steps and writes the recording into the folder; the exit code.
int Record(const recorder::CommandLine& line, RecordingFolder* folder) {
    const std::vector<Step>& steps = line.steps;
    if (!folder->Ok()) return Fail("cannot make the folder " + folder->Path());
    const std::string live = folder->Live();
    if (live.empty()) return Fail("the path of the log file in " + folder->Path() + " is too long");
    ::SetEnvironmentVariableA("THREAD_DEMO_EVENTS", live.c_str());
    // A schedule is the program's to play: it is started in step mode with the file.
    recorder::ScheduleFile schedule;
    std::string arguments;
    if (!line.schedule.empty()) {
        std::string error;
        if (!ReadScheduleFile(line.schedule, programs::Named(line.program), &schedule, &error)) {
            std::fprintf(stderr, "record: %s\n", error.c_str());
            return 2;
        }
        char path[MAX_PATH];
        if (::GetFullPathNameA(line.schedule.c_str(), sizeof path, path, nullptr) == 0) {
            return Fail("cannot name the schedule " + line.schedule);
        }
        arguments = std::string("/step \"") + path + "\"";
    }
    DemoProcess demo(line.exe.empty() ? ProgramBeside(line.program) : line.exe, arguments);
    if (!demo.Ok()) return Fail(demo.Error());
    const programs::Program* facts = programs::Find(demo.Caption());
    if (facts == nullptr) return Fail("no program called \"" + demo.Caption() + "\"");
    std::vector<int> buttonIds;
    bool endless = false;
    for (const Step& step : steps) {
        int id = step.button.empty() ? 0 : demo.ButtonId(step.button);
        if (!step.button.empty() && id == 0) {
            return Fail(demo.Caption() + " has no button " + step.button);
        }
        const programs::Button* button = facts->FindButton(step.button);
        endless |= button != nullptr && button->rules.endless;
        buttonIds.push_back(id);
    }
    int closeId = demo.ButtonId("CLOSE");
    std::vector<int> paneIds = demo.PaneIds();
    LogView logView(live);
    if (!logView.Ok()) return Fail(demo.Caption() + " wrote no event log to " + live);

    Recording recording = line.schedule.empty()
                              ? Recording(demo, logView, steps, buttonIds, endless)
                              : Recording(demo, logView, &schedule);
    endless |= schedule.endless;
    std::string error;
    if (!recording.Run(paneIds, &error)) return Fail(error);
    if (!demo.Click(closeId)) return Fail("pressing CLOSE: " + demo.Error());
    Say("pressed CLOSE");
    DWORD exitCode = 0;
    if (!demo.WaitForExit(kCloseTimeoutMs, &exitCode)) {
        demo.Terminate();
        return Fail(demo.Caption() + " did not end " + Seconds(kCloseTimeoutMs) +
                    " after CLOSE, and was killed");
    }
    // A writer that never ends by design is beyond stopping: the program ends after a second
    // with the exit code that says so.
    constexpr DWORD kWritersNotStoppedExitCode = 3;
    if (exitCode == kWritersNotStoppedExitCode &&
        (endless || recording.Cut() || !line.schedule.empty())) {
        Say(demo.Caption() + " ended with exit code 3: writers that never end could not stop");
    } else if (exitCode != 0) {
        return Fail(demo.Caption() + " ended with exit code " + std::to_string(exitCode));
    }

    recorder::Recording run;
    run.program = demo.Caption();
    run.paneControls = paneIds;
    run.background = facts->background;
    run.log = logView.Decode();
    run.samples = recording.Samples();
    if (!run.log.Ok()) return Fail("the event log: " + run.log.error);
    recorder::NameThreadsByTheirPanes(&run.log, *facts);
    if (run.log.truncated) Say("the event log was full: the run's end is missing from it");
    if (run.log.incomplete > 0) {
        Say("the event log has " + std::to_string(run.log.incomplete) + " incomplete records");
    }
    if (int(run.log.presses.size()) < recording.Presses()) {
        return Fail("the event log has " + std::to_string(run.log.presses.size()) +
                    " presses, not " + std::to_string(recording.Presses()));
    }
    TellStory(run);

    std::string log = folder->File("events.log");
    if (!WriteFile(log, logView.Used())) return Fail("cannot write " + log);
    Say("wrote " + log);
    std::string samples = folder->File("samples.tsv");
    if (!WriteFile(samples, SamplesTsv(run.samples, run.OriginMs(), int(paneIds.size())))) {
        return Fail("cannot write " + samples);
    }
    Say("wrote " + samples);
    std::string impossible = recorder::ImpossibleSample(run);
    if (!impossible.empty()) return Fail("a sample contradicts the event log: " + impossible);
    Say("checked " + std::to_string(run.samples.size()) +
        " samples: every text is possible by the event log");
    recorder::CodeCheck code = recorder::CheckCode(run.log, *facts);
    if (!code.error.empty())
        return Fail("a writer strays from its code in the table: " + code.error);
    Say("checked " + std::to_string(code.steps) + " steps of " + std::to_string(code.writers) +
        " writers: each follows its code in the table");
    std::string trace = folder->File("trace.json");
    if (!WriteFile(trace, recorder::TraceJson(run))) return Fail("cannot write " + trace);
    Say("wrote " + trace);
    std::string data = folder->File("chart-data");
    ::CreateDirectoryA(data.c_str(), nullptr);
    for (const auto& [name, content] : recorder::ChartFiles(run)) {
        if (!WriteFile(data + "\\" + name, content))
            return Fail("cannot write " + data + "\\" + name);
    }
    Say("wrote " + data + "\\*.dat");
    std::string replayError;
    std::string page = recorder::WriteReplayPage(
        folder->Path(), run.log, programs::Named(line.program), line.title, &replayError);
    if (page.empty()) return Fail(replayError);
    Say("wrote " + page);
    folder->Complete();
    // The recording is complete without a browser: the page is there to open.
    if (line.open && !recorder::OpenInBrowser(page, &replayError)) Say(replayError);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Lines end in \n, as the scripts that read them expect.
    _setmode(_fileno(stdout), _O_BINARY);
    recorder::CommandLine line;
    std::string lineError;
    if (!recorder::ParseCommandLine({argv + 1, argv + argc}, &line, &lineError)) {
        std::fprintf(stderr, "record: %s\n", lineError.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(recorder::HelpText().c_str(), stdout);
        return 0;
    }
    // The folder outlives the program and its log, so that it can remove what they leave.
    RecordingFolder folder(line.folder);
    return Record(line, &folder);
}
