// record.exe's command line against the program table: what it records, and the one line it
// says for each mistake, in ./record's words (tests/record/bad_input_test holds ./record's).
#include "command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using recorder::CommandLine;
using recorder::ParseCommandLine;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(RecordCommandLine, ARecordingsStepsFolderAndTitle) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(Words("Mutex LOCK +1s UNLOCK"), &line, &error)) << error;
    EXPECT_TRUE(line.open);
    EXPECT_EQ(line.exe, "");
    EXPECT_EQ(line.program, "Mutex");
    EXPECT_EQ(line.folder, "Mutex-LOCK-1s-UNLOCK");
    EXPECT_EQ(line.title, "Mutex LOCK +1s UNLOCK");
    ASSERT_EQ(line.steps.size(), 3u);
    EXPECT_EQ(line.steps[0].button, "LOCK");
    EXPECT_EQ(line.steps[1].pauseMs, 1000);
    EXPECT_EQ(line.steps[2].button, "UNLOCK");
}

TEST(RecordCommandLine, Options) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(
        Words("--no-open --into out/x --exe Z:/b/Semaphore.exe Semaphore TWO"), &line, &error))
        << error;
    EXPECT_FALSE(line.open);
    EXPECT_EQ(line.folder, "out/x");
    EXPECT_EQ(line.exe, "Z:/b/Semaphore.exe");
}

TEST(RecordCommandLine, AScheduleStandsAnywhereAndNamesTheFolder) {
    for (const char* args : {"--schedule runs/crossed-through.schedule Deadlock",
                             "Deadlock --schedule runs/crossed-through.schedule",
                             "--no-open --schedule runs/crossed-through.schedule Deadlock"}) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(Words(args), &line, &error)) << args << ": " << error;
        EXPECT_EQ(line.program, "Deadlock") << args;
        EXPECT_EQ(line.schedule, "runs/crossed-through.schedule") << args;
        EXPECT_EQ(line.folder, "crossed-through") << args;
        EXPECT_EQ(line.title, "Deadlock --schedule crossed-through") << args;
        EXPECT_TRUE(line.steps.empty()) << args;
    }
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(Words("--into out/y Mutex --schedule a.schedule"), &line, &error));
    EXPECT_EQ(line.folder, "out/y");
}

// Each mistake and a text its one line must contain.
struct Mistake {
    const char* args;
    const char* says;
};

// Names each case by its command line in the test's name.
void PrintTo(const Mistake& mistake, std::ostream* out) { *out << '"' << mistake.args << '"'; }

class RecordCommandLineMistake : public testing::TestWithParam<Mistake> {};

TEST_P(RecordCommandLineMistake, IsNamed) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(Words(GetParam().args), &line, &error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordCommandLineMistake,
    testing::Values(Mistake{"", "usage: record.exe"}, Mistake{"Semaphore", "usage: record.exe"},
                    Mistake{"--open Mutex LOCK", "unknown option \"--open\""},
                    Mistake{"Notepad TWO", "no program \"Notepad\"; the programs are Mutex, "},
                    Mistake{"semaphore TWO", "no program \"semaphore\""},
                    Mistake{"Semaphore LOCK",
                            "Semaphore has no button \"LOCK\"; its buttons are "
                            "THREE, TWO, ONE, REFRESH"},
                    Mistake{"Mutex LOCK CLOSE",
                            "CLOSE is pressed after the last step anyway; "
                            "Mutex's buttons are LOCK, UNLOCK, REFRESH"},
                    Mistake{"Mutex +1.5s", "no button among the steps"},
                    Mistake{"Vestrel LOCK +1.5", "write a pause as +1.5s"},
                    Mistake{"Vestrel LOCK +1e3s", "write a pause as +1.5s"},
                    Mistake{"Vestrel LOCK +-1s", "write a pause as +1.5s"},
                    Mistake{"Mutex --schedule", "--schedule needs a FILE"},
                    Mistake{"--schedule a Mutex --schedule b", "--schedule is given twice"},
                    Mistake{"--schedule a.schedule", "usage: record.exe"},
                    Mistake{"--schedule a.schedule Mutex LOCK", "the schedule holds the presses"},
                    Mistake{"--schedule a.schedule Notepad", "no program \"Notepad\""}));

}  // namespace
