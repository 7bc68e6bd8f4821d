/*
 * Reads panes into snapshots and answers questions about a timeline of them. The timeline
 * functions need every snapshot to hold the same panes in the same order, since they index by pane
 * and number readings by snapshot size.
 */
#include "pane_sampler.h"

Snapshot ReadPanes(const DemoWindow& demo, const std::vector<int>& paneIds) {
    Snapshot snapshot;
    for (int id : paneIds) snapshot.push_back(demo.Text(id));
    return snapshot;
}

std::string Describe(const Snapshot& snapshot) {
    std::string lines;
    for (const std::string& text : snapshot) lines += "\n  \"" + text + "\"";
    return lines;
}

namespace {
// With 3 panes, pane 1 of snapshot 2 is reading 2 * 3 + 1 = 7.
size_t ReadingNumber(const Timeline& timeline, size_t snapshot, int pane) {
    return snapshot * timeline[snapshot].size() + pane;
}
}  // namespace

size_t FirstShown(const Timeline& timeline, int pane) {
    for (size_t i = 0; i < timeline.size(); ++i) {
        if (!timeline[i][pane].empty()) return ReadingNumber(timeline, i, pane);
    }
    return kNeverShown;
}

// After kNeverShown, the largest size_t, no reading follows, so the answer is false.
bool ChangedAfter(const Timeline& timeline, int pane, size_t reading) {
    for (size_t i = 0; i < timeline.size(); ++i) {
        if (ReadingNumber(timeline, i, pane) > reading &&
            timeline[i][pane] != timeline.back()[pane]) {
            return true;
        }
    }
    return false;
}

bool AnyShown(const Snapshot& snapshot) {
    for (const std::string& text : snapshot) {
        if (!text.empty()) return true;
    }
    return false;
}
