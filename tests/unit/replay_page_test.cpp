// The replay page's data and page, written from a hand-made run: the delta coding, the escapes
// that keep the data inside its script element, and the template's placeholders. The expected
// data is replay_data.json, which the page's own tests decode too (replay/test/decode.test.js),
// so that both sides of the format are held to one file.
#include "replay_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using recorder::ReplayRun;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program row as Thread/programs.json has it, shortened.
const char kRow[] =
    R"({"name":"Mutex","object":"a mutex","background":"","panes":[{"place":"top","control":1007,"letter":"W"},{"place":"middle","control":1008,"letter":"R"},{"place":"bottom","control":1006,"letter":"D"}],"buttons":[{"caption":"LOCK","control":1003,"writers":[{"letter":"W","waits":"the mutex"},{"letter":"D","waits":"the mutex"}],"look":"One pane <fills> first.","choice":true,"rules":{"at_once":1}},{"caption":"REFRESH","control":1000,"writers":[]}]})";

const char kColours[] = R"({"W":"#0072B2","R":"#56B4E9","D":"#E69F00"})";

// LOCK, and REFRESH 40 ms later: W takes the mutex and writes two letters; D waits for it, is
// handed it by W's release, stores one letter, shows a message of its own and is still running at
// the close. The reader R, in a pane of its own, reads W's two letters and then an empty cell.
// LOCK's handler sets an event that nobody waits for.
ReplayRun TwoWriters() {
    ReplayRun run;
    run.title = "Mutex LOCK +0.04s REFRESH";
    run.presses = {{0, "LOCK"}, {40000, "REFRESH", true}};
    run.objects = {{"mutex", "the </script> mutex"}, {"event", "the event"}};
    recorder::ReplayWriter w{'W', "top", 1, 412, 100};
    w.waits = {{110, 130, false, {0}, "the mutex"}};
    w.stores = {{150, 0}, {10160, 1}};
    w.displays = {{160, 300, 1}, {10170, 10400, 2}};
    w.releases = {{20200, 0}};
    w.endUs = 20210;
    recorder::ReplayWriter d{'D', "bottom", 1, 413, 120};
    d.waits = {{125, 20205, false, {0}, "the mutex", {{0, 0}}}};
    d.stores = {{20230, 0}};
    d.displays = {{20240, 20500, 2}, {30000, 30100, 8, "holds it"}};
    recorder::ReplayWriter r{'R', "middle", 1, 414, 130};
    r.reader = true;
    r.reads = {{200, 0, 'W'}, {20250, 1, 'W'}, {40300, 2, 0}};
    r.displays = {{210, 260, 1}, {20260, 20300, 2}, {40310, 40320, 2}};
    r.endUs = 40400;
    run.writers = {w, d, r};
    run.releases = {{60, 1, 1}};
    run.closeUs = 60000;
    return run;
}

TEST(ReplayPage, DataIsDeltaCodedAsTheFormatSays) {
    std::string expected = ReadFile(REPLAY_DATA_JSON);
    ASSERT_FALSE(expected.empty());
    if (expected.back() == '\n') expected.pop_back();
    EXPECT_EQ(recorder::ReplayData(TwoWriters(), kRow, kColours), expected);
}

TEST(ReplayPage, OnlyARunThatReachedAChallengeHasTheKey) {
    ReplayRun run = TwoWriters();
    EXPECT_EQ(recorder::ReplayData(run, kRow, kColours).find("challenges"), std::string::npos);
    run.challenges = {{5000, "mutex-lock-w-first"}, {7000, "a</script>"}};
    const std::string data = recorder::ReplayData(run, kRow, kColours);
    const std::string end =
        R"(,"close":60000,"challenges":[[5000,"mutex-lock-w-first"],[7000,"a\u003c/script>"]]})";
    ASSERT_GE(data.size(), end.size());
    EXPECT_EQ(data.substr(data.size() - end.size()), end);
}

TEST(ReplayPage, NoTextOfTheDataCanEndItsScript) {
    std::string data = recorder::ReplayData(TwoWriters(), kRow, kColours);
    EXPECT_EQ(data.find('<'), std::string::npos);
    EXPECT_NE(data.find("the \\u003c/script> mutex"), std::string::npos);
    EXPECT_NE(data.find("One pane \\u003cfills> first."), std::string::npos);
}

TEST(ReplayPage, FillsTheTemplatesPlaceholders) {
    ReplayRun run = TwoWriters();
    run.title = "A & <B>";
    std::string page = recorder::ReplayPage(
        "<title>@@REPLAY_TITLE@@</title><script>@@REPLAY_DATA@@</script>", run, kRow, kColours);
    EXPECT_EQ(page, "<title>A &amp; &lt;B></title><script>" +
                        recorder::ReplayData(run, kRow, kColours) + "</script>");
    EXPECT_EQ(recorder::ReplayPage("<title>@@REPLAY_TITLE@@</title>", run, kRow, kColours), "");
}

TEST(ReplayPage, TheCommittedTemplateHasBothPlaceholders) {
    std::string page =
        recorder::ReplayPage(ReadFile(REPLAY_TEMPLATE), TwoWriters(), kRow, kColours);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("@@REPLAY_"), std::string::npos);
}

}  // namespace
