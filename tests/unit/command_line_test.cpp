// record.exe's command line against the program table: what it records, and the one line it
// says for each mistake, in ./record's words (tests/record/bad_input_test holds ./record's).
#include "command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using recorder::CommandLine;
using recorder::ParseCommandLine;

// Splits at white space alone, with no quoting, so an argument that itself holds a space cannot be
// written this way. Runs of spaces yield no empty words, and the empty text gives an empty list,
// which is how the first mistake in the table below stands for a bare command line.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The folder's name joins the program and its steps with dashes and drops a pause's plus sign, so
// +1s becomes 1s there, while the title keeps the words as typed.
TEST(RecordCommandLine, ARecordingsStepsFolderAndTitle) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(Words("Mutex LOCK +1s UNLOCK"), &line, &error)) << error;
    // Without --no-open and --exe these two keep their defaults: the recording is to be opened,
    // and the program's path is empty.
    EXPECT_TRUE(line.open);
    EXPECT_EQ(line.exe, "");
    EXPECT_EQ(line.program, "Mutex");
    EXPECT_EQ(line.folder, "Mutex-LOCK-1s-UNLOCK");
    EXPECT_EQ(line.title, "Mutex LOCK +1s UNLOCK");
    // An assertion, not an expectation, since the lines below index the steps and would read past
    // the end of a shorter list.
    ASSERT_EQ(line.steps.size(), 3u);
    EXPECT_EQ(line.steps[0].button, "LOCK");
    EXPECT_EQ(line.steps[1].pauseMs, 1000);
    // A pause takes a place of its own among the steps, so UNLOCK is the third step, not the
    // second.
    EXPECT_EQ(line.steps[2].button, "UNLOCK");
}

// Options before, between and after the rest, as the usual command lines take them.
TEST(RecordCommandLine, OptionsAnywhere) {
    // The last of the three also writes the values with an equals sign, which must read the same
    // as a value in the next word.
    for (const char* args : {"--no-open --into out/x --exe Z:/b/Semaphore.exe Semaphore TWO",
                             "Semaphore --into out/x TWO --exe Z:/b/Semaphore.exe --no-open",
                             "Semaphore TWO --no-open --into=out/x --exe=Z:/b/Semaphore.exe"}) {
        // A fresh result for each order, so that nothing an earlier round stored can satisfy this
        // round's checks.
        CommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(Words(args), &line, &error)) << args << ": " << error;
        EXPECT_FALSE(line.open) << args;
        // A folder given by --into is taken as it stands, in place of the derived name; the title
        // still comes from the program and its steps.
        EXPECT_EQ(line.folder, "out/x") << args;
        EXPECT_EQ(line.exe, "Z:/b/Semaphore.exe") << args;
        EXPECT_EQ(line.program, "Semaphore") << args;
        ASSERT_EQ(line.steps.size(), 1u) << args;
        EXPECT_EQ(line.title, "Semaphore TWO") << args;
    }
    CommandLine line;
    std::string error;
    // The bare double dash is consumed: it is neither a step nor a part of the title.
    ASSERT_TRUE(ParseCommandLine({"Mutex", "--", "LOCK"}, &line, &error)) << error;
    EXPECT_EQ(line.title, "Mutex LOCK");
}

// --help and -h wherever they stand, and whatever else the line holds, ask for the usage alone.
TEST(RecordCommandLine, HelpIsAskedFor) {
    for (const char* args : {"--help", "-h", "Mutex LOCK --help", "Notepad -h", "--bad --help"}) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(Words(args), &line, &error)) << args << ": " << error;
        EXPECT_TRUE(line.help) << args;
    }
    const std::string help = recorder::HelpText();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help begins with the usage.
    EXPECT_EQ(help.rfind("usage: record.exe [--no-open]", 0), 0u) << help;
    // The line break in the searched text pins REFRESH as the last button listed.
    EXPECT_NE(help.find("Semaphore: THREE, TWO, ONE, REFRESH\n"), std::string::npos) << help;
}

// A step list too long for a folder's name: as many whole steps as fit, then the whole name's
// hash, the same as ./record's (tests/record/long_name_test holds the same name).
TEST(RecordCommandLine, ALongStepListsFolderNameFits) {
    std::string args = "Mutex";
    for (int i = 0; i < 11; ++i) args += " LOCK REFRESH";
    args += " +1.5s";
    // The whole name would have 153 characters. The steps kept here make 49, and a dash with the
    // eight hash digits brings that to 58; one more "-REFRESH" would make 66, over the limit of
    // 64.
    const std::string shortened = "Mutex-LOCK-REFRESH-LOCK-REFRESH-LOCK-REFRESH-LOCK-8365f90e";
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(Words(args), &line, &error)) << error;
    EXPECT_EQ(line.folder, shortened);
    EXPECT_EQ(line.title, args);  // the recording keeps every step
    // Another list with the same beginning gets another name.
    ASSERT_TRUE(ParseCommandLine(Words(args + " LOCK"), &line, &error)) << error;
    // The added step changes only the hash, whose length is fixed, so the two names are equally
    // long and differ in their last digits.
    EXPECT_EQ(line.folder.size(), shortened.size());
    EXPECT_NE(line.folder, shortened);
    // Up to 64 characters, a name stays whole.
    EXPECT_EQ(recorder::RecordingName({"Mutex", "LOCK", "1s"}), "Mutex-LOCK-1s");
    // The limit itself: exactly 64 characters are still not shortened.
    EXPECT_EQ(recorder::RecordingName({std::string(64, 'x')}), std::string(64, 'x'));
}

// The folder and the title take the schedule file's name without its directory and extension,
// while the schedule field keeps the path as given.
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
        // The steps stay empty because the presses come from the schedule.
        EXPECT_TRUE(line.steps.empty()) << args;
    }
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(Words("--into out/y Mutex --schedule=a.schedule"), &line, &error));
    // --into wins over the name taken from the schedule, just as it does over one made from steps.
    EXPECT_EQ(line.folder, "out/y");
    EXPECT_EQ(line.schedule, "a.schedule");
}

// Each mistake and a text its one line must contain.
struct Mistake {
    const char* args;
    const char* says;
};

// Names each case by its command line in the test's name.
void PrintTo(const Mistake& mistake, std::ostream* out) { *out << '"' << mistake.args << '"'; }

// Adds nothing to the base class; it exists to hand each table row to the test below.
class RecordCommandLineMistake : public testing::TestWithParam<Mistake> {};

TEST_P(RecordCommandLineMistake, IsNamed) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(Words(GetParam().args), &line, &error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    // The message carries no line break, not even at its end.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// One row checks one piece of text, so the --open line stands twice: once for the start of its
// message and once for the usage at its end. The pause rows mark the borders: +1.5 lacks its unit,
// +1e3s and +-1s are not plain decimals, and a dash before a number is reported as a negative
// pause, whereas -x is an unknown option. Program names are matched with their case, also beside a
// schedule.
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
                    Mistake{"--open Mutex LOCK", "; usage: record.exe"},
                    Mistake{"Mutex LOCK -x", "unknown option \"-x\"; usage: record.exe"},
                    Mistake{"Mutex LOCK --into", "--into needs a folder; usage: record.exe"},
                    Mistake{"Mutex LOCK --exe", "--exe needs a program; usage: record.exe"},
                    Mistake{"Vestrel LOCK -1s",
                            "a pause cannot be negative: \"-1s\"; write a pause as +1.5s"},
                    Mistake{"Vestrel -0.5s LOCK", "a pause cannot be negative"},
                    Mistake{"Mutex --schedule",
                            "--schedule needs a FILE: the schedule to play; usage: record.exe"},
                    Mistake{"--schedule a Mutex --schedule b", "--schedule is given twice"},
                    Mistake{"--schedule a.schedule", "no program; usage: record.exe"},
                    Mistake{"--schedule a.schedule Mutex LOCK", "the schedule holds the presses"},
                    Mistake{"--schedule a.schedule Notepad", "no program \"Notepad\""}));

}  // namespace
