// The event log's file against what may already be at its name: a new log only where nothing
// is, or an earlier log, or an empty file; every other thing left as it was, with a reason; and
// after a failure, in the folder only what was there before.
#include "event_log_file.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "event_log_format.h"

namespace {

constexpr std::size_t kBytes = 4096;
const std::string kEarlierLog = std::string(eventlog::kMagic, 8) + "an earlier run";

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// The names in a folder.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

// A new empty folder for one case.
std::string NewFolder() {
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    char made[MAX_PATH];
    ::GetTempFileNameA(temp, "elt", 0, made);
    ::DeleteFileA(made);
    ::CreateDirectoryA(made, nullptr);
    return made;
}

enum class There { kNothing, kFolder, kEmptyFile, kEarlierLog, kReadOnlyLog, kOtherFile };

struct Case {
    const char* label;
    const char* name;  // the log's name in the case's folder
    There there;       // what is at that name before
    std::size_t bytes;
    const char* refused;  // the reason given; null when the log is made
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class LogFile : public testing::TestWithParam<Case> {};

TEST_P(LogFile, MakesALogOrLeavesAllAsItWas) {
    const Case& c = GetParam();
    const std::string folder = NewFolder();
    const std::string path = folder + "\\" + c.name;
    std::string before;
    switch (c.there) {
        case There::kNothing:
            break;
        case There::kFolder:
            ::CreateDirectoryA(path.c_str(), nullptr);
            break;
        case There::kEmptyFile:
            Write(path, "");
            break;
        case There::kEarlierLog:
            Write(path, before = kEarlierLog);
            break;
        case There::kReadOnlyLog:
            Write(path, before = kEarlierLog);
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
            break;
        case There::kOtherFile:
            Write(path, before = "notes that are not a log\n");
            break;
    }
    const std::set<std::string> namesBefore = Names(folder);

    std::string why;
    void* view = eventlog::MapNewLogFile(path, c.bytes, &why);
    if (c.refused == nullptr) {
        ASSERT_NE(view, nullptr) << why;
        // The mapping is the file now at the name: what is written into it is in the file.
        std::memcpy(view, eventlog::kMagic, sizeof eventlog::kMagic);
        std::string now = Contents(path);
        EXPECT_EQ(now.size(), c.bytes);
        EXPECT_EQ(now.substr(0, 8), std::string(eventlog::kMagic, 8));
        EXPECT_EQ(now.find_first_not_of('\0', 8), std::string::npos) << "not made new";
        EXPECT_EQ(Names(folder), std::set<std::string>{c.name});
        ::UnmapViewOfFile(view);
    } else {
        EXPECT_EQ(view, nullptr);
        EXPECT_NE(why.find(c.refused), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        // No file of its own left behind (nor held open: a file deleted while a handle to it
        // is open keeps its name until the handle is closed).
        EXPECT_EQ(Names(folder), namesBefore);
        if (!before.empty()) EXPECT_EQ(Contents(path), before);
        if (c.there == There::kFolder) {
            EXPECT_NE(::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
        }
    }
}

// More than a 32-bit process can map: the file is made and sized, and then its view fails.
constexpr std::size_t kUnmappable = std::size_t(3) << 30;

INSTANTIATE_TEST_SUITE_P(
    Table, LogFile,
    testing::Values(
        Case{"Nothing", "events.log", There::kNothing, kBytes, nullptr},
        Case{"EmptyFile", "events.log", There::kEmptyFile, kBytes, nullptr},
        Case{"EarlierLog", "events.log", There::kEarlierLog, kBytes, nullptr},
        Case{"MissingFolder", "absent\\events.log", There::kNothing, kBytes,
             "in a folder that does not exist"},
        Case{"Folder", "events.log", There::kFolder, kBytes, "is a folder"},
        Case{"FolderBySeparator", "events.log\\", There::kNothing, kBytes, "is a folder"},
        Case{"OtherFile", "notes.txt", There::kOtherFile, kBytes, "is not an event log"},
        Case{"ReadOnlyLog", "events.log", There::kReadOnlyLog, kBytes, "is read-only"},
        Case{"UnmappableOverAnEarlierLog", "events.log", There::kEarlierLog, kUnmappable,
             "cannot be made"},
        Case{"UnmappableWhereNothingIs", "events.log", There::kNothing, kUnmappable,
             "cannot be made"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
