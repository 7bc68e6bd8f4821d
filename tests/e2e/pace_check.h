// A lower bound on how fast a pane can fill, which every watch checks. A writer pauses 10 ms
// after each text it shows, and a pause never ends early; so, while one writer writes into a
// pane, the pane's new texts come at least one pause apart. A pane that grows from one letter
// to 256 within a watch is on a first pass, whose one writer shows every text it gets: if the
// readings saw n new texts in it, at least n - 2 pauses lie between the reading of its one letter
// and the reading of its 256 (the first and the last new text may fall next to those readings).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pane_sampler.h"
#include "pane_text.h"

class PaceCheck {
public:
    // background: what the cells hold before a writer reaches them (0 for zero cells).
    explicit PaceCheck(char background) : m_background(background) {}

    // One reading, taken at ms (NowMs() just before the panes were read).
    void Add(const Snapshot& snapshot, double ms) {
        if (m_panes.size() < snapshot.size()) m_panes.resize(snapshot.size());
        for (size_t pane = 0; pane < snapshot.size(); ++pane) Add(pane, snapshot[pane], ms);
    }

private:
    static constexpr double kPauseMs = 10;

    struct Growth {
        bool begun = false, ended = false;
        double beganMs = 0;
        int newTexts = 0;
        std::string last;
    };

    void Add(size_t pane, const std::string& text, double ms) {
        Growth& growth = m_panes[pane];
        size_t letters = Written(text, m_background).size();
        if (!growth.begun) {
            growth.begun = letters == 1;
            growth.beganMs = ms;
        } else if (!growth.ended && !text.empty() && text != growth.last) {
            ++growth.newTexts;
            if (letters == kCells) {
                growth.ended = true;
                double tookMs = ms - growth.beganMs;
                double leastMs = (growth.newTexts - 2) * kPauseMs;
                EXPECT_GE(tookMs, leastMs)
                    << "pane " << pane << " grew from 1 letter to 256 in " << std::lround(tookMs)
                    << " ms, showing " << growth.newTexts << " new texts; its writer pauses "
                    << kPauseMs << " ms after each, so that takes at least " << leastMs << " ms";
            }
        }
        growth.last = text;
    }

    char m_background;
    std::vector<Growth> m_panes;
};
