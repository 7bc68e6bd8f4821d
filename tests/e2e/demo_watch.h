// The harness as the end-to-end tests use it: whatever fails to happen (the program does not
// start, a click is not taken, the panes never get where a test waits for them) fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "demo_process.h"
#include "pane_sampler.h"

// The path under Wine of a built program, by its name.
inline std::string ProgramPath(const std::string& name) {
    return std::string(DEMO_DIR) + "/" + name + ".exe";
}

// A built program, started for one test.
class TestedDemo : public DemoProcess {
public:
    explicit TestedDemo(const std::string& name) : DemoProcess(ProgramPath(name)) {
        if (!Ok()) ADD_FAILURE() << Error();
    }
    // Presses the button and fails the test when the program did not take the click.
    void Click(int buttonId) const {
        if (!DemoProcess::Click(buttonId)) ADD_FAILURE() << Error();
    }
};

// WatchUntil that fails the test when the panes did not get there within the time-out.
template <class Predicate>
bool Watch(const DemoWindow& demo, const std::vector<int>& paneIds, Timeline& timeline,
           Predicate done, double timeoutMs = 60000) {
    if (WatchUntil(demo, paneIds, timeline, done, timeoutMs)) return true;
    ADD_FAILURE() << "the panes did not get there within " << timeoutMs << " ms; they show:"
                  << (timeline.empty() ? std::string() : Describe(timeline.back()));
    return false;
}

// What a test of one program works with: the program, the numbers of its panes (top first) and
// what they have shown so far.
class DemoWatch {
public:
    DemoWatch(const std::string& name, std::vector<int> paneIds)
        : process(name), panes(std::move(paneIds)) {}

    // Records the panes until done holds; false when it did not within the watch's time-out.
    template <class Predicate>
    bool Watch(Predicate done) {
        return ::Watch(process, panes, timeline, done);
    }

    TestedDemo process;
    const std::vector<int> panes;
    Timeline timeline;
};
