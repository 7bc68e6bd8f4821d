#include "derive.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace recorder {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// The buffer as the texts have shown it, one char per cell, 0 for a zero cell.
using Cells = std::string;

// When a pass may have stored letters, and when it was seen writing, as far as the previous
// round of derivation saw it.
struct Window {
    int pane;
    char letter;
    int press;
    double from;
    double to;
    double firstMs;  // the first and the last sample that showed it; -1 when none did
    double lastMs;

    bool operator==(const Window&) const = default;
};

// Rounds of derivation at most: each round reads the writing the round before it saw; they stop
// as soon as a round sees what its predecessor saw.
constexpr int kMaxRounds = 5;

struct Bounds {
    int lo;
    int hi;
};

// What the buffer held before each sample, from the texts of the samples before it. A text shows
// the cells up to its first zero; cells past a zero are zero too, since writers fill from cell 0.
std::vector<Cells> KnownBefore(char background, const std::vector<Sample>& samples) {
    std::vector<Cells> before;
    Cells known(kCells, background);
    for (size_t s = 0; s < samples.size(); ++s) {
        before.push_back(known);
        for (size_t pane = 0; pane < samples[s].panes.size(); ++pane) {
            const std::string& text = samples[s].panes[pane];
            const bool changed = s == 0 ? !text.empty() : text != samples[s - 1].panes[pane];
            if (!changed || text.empty()) continue;
            for (int cell = 0; cell < kCells; ++cell) {
                known[cell] = cell < static_cast<int>(text.size()) ? text[cell] : 0;
            }
        }
    }
    return before;
}

// The letters a pass of letter x can have stored to reach text, given what the buffer held
// before it and the letters of the writers that wrote meanwhile; none when it cannot.
std::optional<Bounds> TextBounds(const std::string& text, char x, const Cells& before,
                                 const std::string& others) {
    const size_t lastX = text.rfind(x);
    if (lastX == std::string::npos) return std::nullopt;
    int hi = static_cast<int>(std::min<size_t>(lastX + 1, kCells));
    for (int cell = 0; cell < hi; ++cell) {
        if (text[cell] != x && others.find(text[cell]) == std::string::npos) hi = cell;
    }
    int lo = 1;
    for (int cell = static_cast<int>(std::min<size_t>(text.size(), kCells)) - 1; cell >= 0;
         --cell) {
        if (text[cell] == x && before[cell] != x) {
            lo = cell + 1;
            break;
        }
    }
    if (lo > hi) return std::nullopt;
    return Bounds{lo, hi};
}

const Needs& NeedsOf(const ProgramFacts& facts, const Press& press) {
    static const Needs kNothing;
    const ButtonFacts* button = FindButton(facts, press.button);
    return button != nullptr ? button->needs : kNothing;
}

// Whether the writer of that pane and press can have been writing at the sample at ms, by what
// its button needs and the writing the previous round saw. False only where the program rules it
// out: a writer seen on both sides of the sample held its guard or unit through it (it holds it
// from before its first display to after its last), and a writer seen after the sample had not
// finished by it. Writers never seen rule nothing out.
bool CanWrite(const ProgramFacts& facts, const std::vector<Press>& presses,
              const std::vector<Window>& windows, int pane, int press, double ms) {
    const Needs& needs = NeedsOf(facts, presses[press]);
    int unitsHeld = 0;
    for (const Window& other : windows) {
        if ((other.pane == pane && other.press == press) || other.firstMs < 0) continue;
        const bool samePress = other.press == press;
        const bool across = other.firstMs < ms && other.lastMs > ms;
        if (needs.sharedGuard && across && NeedsOf(facts, presses[other.press]).sharedGuard) {
            return false;
        }
        if (needs.units > 0 && samePress && across && ++unitsHeld >= needs.units) return false;
        if (needs.lastPane == pane && samePress && other.lastMs > ms) return false;
    }
    return true;
}

std::string Seconds(double ms) {
    char out[32];
    std::snprintf(out, sizeof out, "%.3f s", ms / 1000.0);
    return out;
}

class PaneDeriver {
public:
    PaneDeriver(const ProgramFacts& facts, const std::vector<Press>& presses,
                const std::vector<Sample>& samples, const std::vector<Cells>& before, int pane,
                double origin)
        : m_facts(facts),
          m_presses(presses),
          m_samples(samples),
          m_before(before),
          m_pane(pane),
          m_letter(facts.letters[pane]),
          m_origin(origin) {}

    // windows: the writing of every pass of the previous round; null in the first round.
    PaneStory Run(const std::vector<Window>* windows) {
        PaneStory story{m_letter, Passes(), {}, {}};
        m_story = &story;
        int current = -1;
        std::string previous;
        for (size_t s = 0; s < m_samples.size(); ++s) {
            const std::string& text = Text(s);
            if (text == previous) continue;
            previous = text;
            if (text.empty()) continue;  // a writer's clearing at its press, or REFRESH
            const double ms = m_samples[s].ms;
            auto others = [&](int pass) { return Others(windows, ms, Start(windows, pass)); };
            const Candidates candidates = Waiting(windows, ms);
            if (current >= 0) {
                const Fit fit = Follow(story.passes[current], s, text, others(current));
                if (fit == Fit::kTaken) continue;
                // The text shows no letter past the followed pass's last one, yet changed: another
                // pass of this letter, pressed since, wrote behind it.
                if (fit == Fit::kNoNewLetter && !candidates.passes.empty()) {
                    if (!m_overlapNoted) {
                        Note(ms, Name(current) + " and " + Name(candidates.passes.front()) +
                                     " wrote at once: texts that show no new letter of the "
                                     "first cannot be told apart and give no point");
                        m_overlapNoted = true;
                    }
                    continue;
                }
            }
            const int previousPass = current;
            for (size_t i = 0; i < candidates.passes.size(); ++i) {
                const int next = candidates.passes[i];
                m_passBefore[next] = m_before[s];
                if (Follow(story.passes[next], s, text, others(next)) != Fit::kTaken) continue;
                if (current >= 0 && !story.passes[current].ended) {
                    Note(ms, Name(current) + ": not seen to end; from here the texts show " +
                                 Name(next));
                }
                // Another pass as free to write as this one, pressed by now and not yet seen.
                const size_t group =
                    i < candidates.canWrite ? candidates.canWrite : candidates.passes.size();
                if (i + 1 < group) {
                    Note(ms, Name(next) + " and later passes of " + std::string(1, m_letter) +
                                 " had been pressed: the texts cannot tell which began here; "
                                 "taken in press order");
                }
                current = next;
                m_order[next] = m_started++;
                break;
            }
            if (current == previousPass) Note(ms, "a text of this pane fits none of its passes");
        }
        Finish(story);
        m_story = nullptr;
        return story;
    }

private:
    // The passes not yet seen whose presses came by the sample at ms: first, in press order, those
    // whose writers can have been writing then, then the others (taken only when no pass of the
    // first kind explains the text: the program's needs cannot have ruled all of them out).
    struct Candidates {
        std::vector<int> passes;
        size_t canWrite = 0;  // how many of them come first
    };

    Candidates Waiting(const std::vector<Window>* windows, double ms) const {
        Candidates candidates;
        std::vector<int> ruledOut;
        for (int index = 0; index < static_cast<int>(m_story->passes.size()); ++index) {
            const Pass& pass = m_story->passes[index];
            if (pass.clickMs > ms) break;
            if (m_order[index] >= 0) continue;
            const bool free = windows == nullptr ||
                              CanWrite(m_facts, m_presses, *windows, m_pane, pass.press, ms);
            (free ? candidates.passes : ruledOut).push_back(index);
        }
        candidates.canWrite = candidates.passes.size();
        candidates.passes.insert(candidates.passes.end(), ruledOut.begin(), ruledOut.end());
        return candidates;
    }

    const std::string& Text(size_t sample) const {
        static const std::string kEmpty;
        const auto& panes = m_samples[sample].panes;
        return m_pane < static_cast<int>(panes.size()) ? panes[m_pane] : kEmpty;
    }

    std::vector<Pass> Passes() {
        std::vector<Pass> passes;
        for (size_t press = 0; press < m_presses.size(); ++press) {
            const ButtonFacts* button = FindButton(m_facts, m_presses[press].button);
            if (button == nullptr) continue;
            if (std::count(button->panes.begin(), button->panes.end(), m_pane) == 0) continue;
            Pass pass;
            pass.press = static_cast<int>(press);
            pass.clickMs = m_presses[press].ms;
            passes.push_back(pass);
        }
        m_passBefore.assign(passes.size(), Cells());
        m_order.assign(passes.size(), -1);
        return passes;
    }

    // When the previous round saw the pass begin to write; for ever ago in the first round.
    double Start(const std::vector<Window>* windows, int pass) const {
        if (windows == nullptr) return -kForever;
        for (const Window& window : *windows) {
            if (window.pane == m_pane && window.press == m_story->passes[pass].press) {
                return window.from;
            }
        }
        return -kForever;
    }

    // The letters of other panes' writers that may have written between from and ms.
    std::string Others(const std::vector<Window>* windows, double ms, double from) const {
        std::string letters;
        if (windows == nullptr) {
            for (int pane = 0; pane < static_cast<int>(m_facts.letters.size()); ++pane) {
                if (pane != m_pane) letters += m_facts.letters[pane];
            }
            return letters;
        }
        for (const Window& window : *windows) {
            if (window.pane != m_pane && window.from <= ms && window.to >= from) {
                letters += window.letter;
            }
        }
        return letters;
    }

    enum class Fit { kTaken, kNoNewLetter, kNone };

    // Adds the text as the pass's next display if the pass can have shown it.
    Fit Follow(Pass& pass, size_t sample, const std::string& text, const std::string& others) {
        if (pass.ended) return Fit::kNone;
        const int index = static_cast<int>(&pass - m_story->passes.data());
        auto bounds = TextBounds(text, m_letter, m_passBefore[index], others);
        if (!bounds) return Fit::kNone;
        const int floor = pass.progress.empty() ? 1 : pass.progress.back().lo + 1;
        bounds->lo = std::max(bounds->lo, floor);
        if (bounds->lo > bounds->hi) return Fit::kNoNewLetter;
        const double ms = m_samples[sample].ms;
        if (pass.progress.empty()) pass.firstMs = ms;
        pass.lastMs = ms;
        pass.progress.push_back({ms, bounds->lo, bounds->hi});
        pass.ended = bounds->lo == kCells;
        return Fit::kTaken;
    }

    void Finish(PaneStory& story) {
        for (size_t index = 0; index < story.passes.size(); ++index) {
            Pass& pass = story.passes[index];
            auto& points = pass.progress;
            for (size_t i = points.size(); i-- > 1;) {
                points[i - 1].hi = std::min(points[i - 1].hi, points[i].hi - 1);
            }
            const int number = static_cast<int>(index);
            for (size_t later = 0; later < story.passes.size(); ++later) {
                const Pass& next = story.passes[later];
                if (!points.empty() && SeenAfter(later, index) && next.clickMs < pass.lastMs) {
                    Note(std::max(next.clickMs, pass.clickMs),
                         Name(static_cast<int>(later)) + " pressed before " + Name(number) +
                             " was seen to end: until then the texts cannot tell their letters "
                             "apart");
                }
            }
            if (points.empty()) {
                Note(pass.clickMs, Name(number) +
                                       ": no text told its letters apart (it did not write, "
                                       "wrote over its own letter only, or wrote at once with "
                                       "another pass of its letter)");
            } else {
                if (points.front().lo > 1) {
                    Note(pass.firstMs, Name(number) + ": first seen at " + LetterRange(points.front()) +
                                           " letters; its first letter came earlier");
                }
                if (!pass.ended) {
                    Note(pass.lastMs, Name(number) + ": last seen at " + LetterRange(points.back()) +
                                          " letters; the texts do not show its end");
                }
            }
        }
        std::stable_sort(
            story.notes.begin(), story.notes.end(),
            [](const recorder::Note& a, const recorder::Note& b) { return a.ms < b.ms; });
        if (!m_samples.empty()) story.lastText = Text(m_samples.size() - 1);
    }

    // Whether pass a was first seen after pass b, or never.
    bool SeenAfter(size_t a, size_t b) const {
        return a != b && (m_order[a] < 0 || m_order[a] > m_order[b]);
    }

    std::string Name(int pass) const {
        const Pass& p = m_story->passes[pass];
        return std::string(1, m_letter) + " pass " + std::to_string(pass + 1) + " (" +
               m_presses[p.press].button + " at " + Seconds(p.clickMs - m_origin) + ")";
    }

    void Note(double ms, std::string text) { m_story->notes.push_back({ms, std::move(text)}); }

    const ProgramFacts& m_facts;
    const std::vector<Press>& m_presses;
    const std::vector<Sample>& m_samples;
    const std::vector<Cells>& m_before;
    const int m_pane;
    const char m_letter;
    const double m_origin;
    std::vector<Cells> m_passBefore;  // per pass: the buffer before its first sample
    std::vector<int> m_order;         // per pass: how many were seen before it; -1: not seen
    int m_started = 0;
    PaneStory* m_story = nullptr;
    bool m_overlapNoted = false;
};

// When each pass may have written: from the sample before the one that first showed it (from its
// press if it was first seen past its first letter), to its end, or for ever if not seen to end.
std::vector<double> WindowStarts(const PaneStory& story, const std::vector<Sample>& samples) {
    std::vector<double> starts;
    for (const Pass& pass : story.passes) {
        double from = pass.clickMs;
        if (!pass.progress.empty() && pass.progress.front().lo == 1) {
            for (const Sample& sample : samples) {
                if (sample.ms >= pass.firstMs) break;
                from = std::max(from, sample.ms);
            }
        }
        starts.push_back(from);
    }
    return starts;
}

}  // namespace

Story Derive(const ProgramFacts& facts, const std::vector<Press>& presses,
             const std::vector<Sample>& samples) {
    Story story{facts.name, presses.empty() ? 0.0 : presses.front().ms, presses, {}};
    const std::vector<Cells> before = KnownBefore(facts.background, samples);
    const int paneCount = static_cast<int>(facts.letters.size());

    // The first round knows nothing of the others' writing; each later one reads the round before.
    std::vector<Window> windows;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<Window> seen;
        story.panes.clear();
        for (int pane = 0; pane < paneCount; ++pane) {
            story.panes.push_back(PaneDeriver(facts, presses, samples, before, pane, story.originMs)
                                      .Run(round == 0 ? nullptr : &windows));
            const PaneStory& ps = story.panes.back();
            const std::vector<double> starts = WindowStarts(ps, samples);
            for (size_t i = 0; i < ps.passes.size(); ++i) {
                const Pass& pass = ps.passes[i];
                seen.push_back({pane, facts.letters[pane], pass.press, starts[i],
                                pass.ended ? pass.lastMs : kForever, pass.firstMs, pass.lastMs});
            }
        }
        if (round > 0 && seen == windows) break;
        windows = std::move(seen);
    }
    return story;
}

}  // namespace recorder
