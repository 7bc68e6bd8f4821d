// Hand-made timelines for the recorder's tests: a script of what happened, step by step, played
// by a tiny model of the buffer as the programs' writers would, into the presses and samples the
// recorder would take, keeping how far each writer truly got.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "timeline.h"

namespace recorder {

// Plays a script. Tokens, separated by spaces:
//   LOCK, TWO, ... press the button: each writer it starts empties its pane at once
//   REFRESH        empty every pane
//   W, W2          the pane's first (second) writer still writing stores its next letter and
//                  shows the buffer in its pane
//   -W             the same, but no sample sees it (a missed display)
//   token*N        N times
//   a,b,c*N        the steps a, b and c in turn, N times (writers taking turns)
// After every step the panes are sampled (unless the step was missed), a millisecond apart.
class Play {
public:
    Play(const ProgramFacts& facts, const std::string& script)
        : m_facts(facts), m_buffer(kCells, facts.background), m_panes(facts.letters.size()) {
        std::istringstream in(script);
        for (std::string token; in >> token;) {
            int times = 1;
            if (auto star = token.find('*'); star != std::string::npos) {
                times = std::stoi(token.substr(star + 1));
                token.resize(star);
            }
            std::vector<std::string> steps;
            std::istringstream group(token);
            for (std::string step; std::getline(group, step, ',');) steps.push_back(step);
            for (int i = 0; i < times; ++i) {
                for (const std::string& step : steps) Step(step);
            }
        }
    }

    const std::vector<Press>& Presses() const { return m_presses; }
    const std::vector<Sample>& Samples() const { return m_samples; }

    // How many letters the writer of that pane and press had stored when that sample was taken.
    int Truth(int pane, int press, double ms) const { return m_truth.at({pane, press}).at(ms); }
    // When that writer stored its first letter; -1 if it never did.
    double FirstLetterMs(int pane, int press) const {
        for (const auto& [ms, stored] : m_truth.at({pane, press})) {
            if (stored > 0) return ms;
        }
        return -1;
    }
    std::string Buffer() const { return m_buffer.substr(0, m_buffer.find('\0')); }

private:
    struct Writer {
        int pane;
        int press;
        int stored = 0;
    };

    void Step(std::string token) {
        m_ms += 1;
        bool seen = true;
        if (token[0] == '-') {
            seen = false;
            token.erase(0, 1);
        }
        if (token == m_facts.refresh) {
            m_presses.push_back({m_ms, token});
            for (auto& pane : m_panes) pane.clear();
        } else if (const ButtonFacts* button = FindButton(m_facts, token)) {
            m_presses.push_back({m_ms, token});
            for (int pane : button->panes) {
                m_writers.push_back({pane, static_cast<int>(m_presses.size()) - 1});
                m_panes[pane].clear();
            }
        } else {
            const int pane = static_cast<int>(m_facts.letters.find(token[0]));
            ASSERT_GE(pane, 0) << token;
            int nth = token.size() > 1 ? std::stoi(token.substr(1)) : 1;
            Writer* writer = nullptr;
            for (Writer& w : m_writers) {
                if (w.pane == pane && w.stored < kCells && --nth == 0) writer = &w;
            }
            ASSERT_NE(writer, nullptr) << token;
            m_buffer[writer->stored++] = token[0];
            m_panes[pane] = Buffer();
        }
        for (const Writer& w : m_writers) m_truth[{w.pane, w.press}][m_ms] = w.stored;
        if (seen && (m_samples.empty() || m_samples.back().panes != m_panes)) {
            m_samples.push_back({m_ms, m_panes});
        }
    }

    const ProgramFacts& m_facts;
    std::string m_buffer;
    std::vector<std::string> m_panes;
    std::vector<Writer> m_writers;
    std::vector<Press> m_presses;
    std::vector<Sample> m_samples;
    std::map<std::pair<int, int>, std::map<double, int>> m_truth;
    double m_ms = 0;
};

}  // namespace recorder
