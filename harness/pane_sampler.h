// Reading a program's panes over time: the one sampler that the end-to-end tests, the benchmark
// and the recorder share. Panes are read with GetWindowTextA, which returns the window system's
// copy at once (WM_GETTEXT would queue behind the writers' updates), about every millisecond:
// Wine delivers no text-change events across processes, so sampling is the way to see them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "clock.h"
#include "demo_window.h"

// The panes' texts at one moment, top pane first. The panes are read one after another, each
// within a fraction of a millisecond.
using Snapshot = std::vector<std::string>;
// What the panes showed over time: every snapshot that differs from the one before it.
using Timeline = std::vector<Snapshot>;

// Adds a reading to the timeline when it differs from the last one there.
inline void AppendIfChanged(Timeline& timeline, const Snapshot& now) {
    if (timeline.empty() || timeline.back() != now) timeline.push_back(now);
}

Snapshot ReadPanes(const DemoWindow& demo, const std::vector<int>& paneIds);

// The texts of a snapshot, one quoted line each, for messages.
std::string Describe(const Snapshot& snapshot);

// Reads the panes about every millisecond and hands each reading, with the NowMs() at which it
// was taken, to visit(snapshot, ms) until that returns true. False when it had not after
// timeoutMs; the last reading then stays in *last if given.
template <class Visit>
bool SamplePanes(const DemoWindow& demo, const std::vector<int>& paneIds, Visit visit,
                 double timeoutMs, Snapshot* last = nullptr) {
    for (double start = NowMs();; ::Sleep(1)) {
        double ms = NowMs();
        Snapshot now = ReadPanes(demo, paneIds);
        if (visit(now, ms)) return true;
        if (ms - start > timeoutMs) {
            if (last != nullptr) *last = std::move(now);
            return false;
        }
    }
}

// A timeline's readings are numbered in the order they were taken: by snapshot and, within one,
// top pane first. A property may compare a reading only with readings taken after it.
constexpr size_t kNeverShown = static_cast<size_t>(-1);
// The number of the first reading in which the pane showed letters; kNeverShown if none did.
size_t FirstShown(const Timeline& timeline, int pane);
// Whether a reading of the pane taken after the given one differs from the pane's last text.
bool ChangedAfter(const Timeline& timeline, int pane, size_t reading);

// Whether any pane shows letters.
bool AnyShown(const Snapshot& snapshot);
