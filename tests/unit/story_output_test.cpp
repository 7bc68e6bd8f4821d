// The story as a trace and as the chart's data files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "chart_data.h"
#include "derive.h"
#include "play.h"
#include "trace.h"

namespace {

using namespace recorder;

Story Semaphore(const char* script) {
    const ProgramFacts& facts = *FindProgram("Semaphore");
    Play play(facts, script);
    return Derive(facts, play.Presses(), play.Samples());
}

// Parses the trace with Python's json module and lists its events, one line each:
// "ph tid name", plus ts and dur for slices, args.name for metadata.
std::string ParsedEvents(const std::string& json) {
    // One file per test: CTest may run the tests of this suite at once.
    const std::string path = testing::TempDir() +
                             testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".trace.json";
    std::ofstream(path) << json;
    const std::string command =
        "python3 -c 'import json,sys\n"
        "n = lambda x: (\"%.1f\" % x).rstrip(\"0\").rstrip(\".\")\n"
        "for e in json.load(open(sys.argv[1]))[\"traceEvents\"]:\n"
        "  extra = e[\"args\"].get(\"name\", \"\") if e[\"ph\"] == \"M\" else n(e[\"ts\"])\n"
        "  if e[\"ph\"] == \"X\": extra += \" \" + n(e[\"dur\"])\n"
        "  print(e[\"ph\"], e.get(\"tid\"), e[\"name\"], extra)' " +
        path;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    for (char buffer[256]; fgets(buffer, sizeof buffer, pipe) != nullptr;) out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << json;
    return out;
}

TEST(Trace, SemaphoreTwoShowsTwoWritingAtOnceAndTheThirdWaiting) {
    // TWO at 1 ms; O and T write 2 ms..513 ms; H's first letter at 514 ms.
    std::string two = "TWO";
    for (int i = 0; i < 256; ++i) two += " O T";
    two += " H*256";
    const std::string events = ParsedEvents(TraceJson(Semaphore(two.c_str())));
    EXPECT_EQ(events,
              "M None process_name Semaphore\n"
              "M 1 thread_name top pane: O\n"
              "M 1 thread_sort_index \n"
              "X 1 waiting 0 1000\n"
              "X 1 writing 1000 510000\n"
              "M 2 thread_name middle pane: T\n"
              "M 2 thread_sort_index \n"
              "X 2 waiting 0 2000\n"
              "X 2 writing 2000 510000\n"
              "M 3 thread_name bottom pane: H\n"
              "M 3 thread_sort_index \n"
              "X 3 waiting 0 513000\n"
              "X 3 writing 513000 255000\n"
              "i 1 TWO 0\n");
}

TEST(Trace, NotesAndOddCaptionsStayValidJson) {
    Story story = Semaphore("ONE O*256 T*30");  // H never seen, T not seen to end: notes
    story.presses.push_back({story.originMs + 1000, "A \"quoted\" \\ caption\t\x9f"});
    const std::string events = ParsedEvents(TraceJson(story));
    EXPECT_NE(events.find("i 2 cannot tell"), std::string::npos) << events;
    EXPECT_NE(events.find("i 3 cannot tell"), std::string::npos) << events;
    EXPECT_NE(events.find("i 1 A \"quoted\" \\ caption\t\u009f 1000000"), std::string::npos)
        << events;
}

std::string File(const Story& story, const std::string& name) {
    for (const auto& [file, content] : ChartFiles(story)) {
        if (file == name) return content;
    }
    ADD_FAILURE() << "no " << name;
    return {};
}

// The data lines of a file, comments dropped.
std::string Data(const std::string& content) {
    std::istringstream in(content);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '#') out += line + "\n";
    }
    return out;
}

TEST(ChartData, ColumnsAsTheHeaderSays) {
    const Story story = Semaphore("ONE O*3 REFRESH T*2 H");
    EXPECT_EQ(Data(File(story, "lanes.dat")), "0 O top\n1 T middle\n2 H bottom\n");
    EXPECT_EQ(Data(File(story, "progress.dat")),
              "0.0010 0 1 1 1\n0.0020 0 2 2 1\n0.0030 0 3 3 1\n\n"
              "0.0050 1 1 1 1\n0.0060 1 2 2 1\n\n"
              "0.0070 2 1 1 1\n\n");
    EXPECT_EQ(Data(File(story, "waiting.dat")),
              "0 0.0000 0.0010 1\n1 0.0000 0.0050 1\n2 0.0000 0.0070 1\n");
    EXPECT_EQ(Data(File(story, "presses.dat")), "0.0000 ONE\n0.0040 REFRESH\n");
    // REFRESH emptied O's pane; T's shows TTO, H's HTO.
    EXPECT_EQ(Data(File(story, "cells.dat")), "1 0 84\n1 1 84\n1 2 79\n2 0 72\n2 1 84\n2 2 79\n");
    EXPECT_NE(Data(File(story, "notes.dat")).find("0 \"O pass 1 (ONE at 0.000 s): last seen"),
              std::string::npos);
}

}  // namespace
