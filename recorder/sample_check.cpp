#include "sample_check.h"

#include <array>
#include <cstdio>
#include <limits>
#include <map>

namespace recorder {

std::string ImpossibleSample(const Recording& recording) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // The earliest store of each letter in each cell, and each pane's earliest display of each
    // length.
    std::vector<std::array<double, 256>> firstStore(256);
    for (auto& cell : firstStore) cell.fill(kNever);
    std::vector<std::map<int, double>> firstLength(recording.paneControls.size());
    // And each pane's earliest display of each message (a writer's own text, as "holds A").
    std::vector<std::map<std::string, double>> firstMessage(recording.paneControls.size());
    // What each reader of a pane read, per cell: the letter and when; and whether the pane has a
    // writer that shows the buffer.
    std::vector<std::vector<std::array<LoggedCellRead, 256>>> readersOf(
        recording.paneControls.size());
    std::vector<bool> showsTheBuffer(recording.paneControls.size(), false);
    for (const LoggedWriter& writer : recording.log.writers) {
        auto letter = static_cast<unsigned char>(writer.letter);
        for (const LoggedStore& store : writer.stores) {
            if (store.cell < 0 || store.cell >= 256) continue;
            double& first = firstStore[store.cell][letter];
            if (store.ms < first) first = store.ms;
        }
        int pane = recording.PaneOf(writer.paneControl);
        if (pane < 0) continue;
        for (const LoggedDisplay& display : writer.displays) {
            auto [at, added] = firstLength[pane].emplace(display.length, display.beginMs);
            if (!added && display.beginMs < at->second) at->second = display.beginMs;
            if (display.message.empty()) continue;
            auto [shown, first] = firstMessage[pane].emplace(display.message, display.beginMs);
            if (!first && display.beginMs < shown->second) shown->second = display.beginMs;
        }
        if (writer.reads.empty()) {
            showsTheBuffer[pane] = true;
            continue;
        }
        std::array<LoggedCellRead, 256> cells;
        cells.fill({kNever, 0, 0});
        for (const LoggedRead& read : writer.reads) {
            for (const LoggedCellRead& cell : read.cells) {
                if (cell.cell >= 0 && cell.cell < 256) cells[cell.cell] = cell;
            }
        }
        readersOf[pane].push_back(cells);
    }
    // Whether a reader of the pane had read every cell of text, with its letter, by ms.
    auto readByAReader = [&](size_t pane, const std::string& text, double ms) {
        for (const auto& cells : readersOf[pane]) {
            bool all = true;
            for (size_t cell = 0; all && cell < text.size() && cell < 256; ++cell) {
                all = cells[cell].ms <= ms && cells[cell].letter == text[cell];
            }
            if (all) return true;
        }
        return false;
    };
    const auto background = static_cast<unsigned char>(recording.background);
    std::string letters(1, char(background));
    for (const LoggedWriter& writer : recording.log.writers) letters += writer.letter;
    char where[64];
    for (const Sample& sample : recording.samples) {
        std::snprintf(where, sizeof where, "at %.1f ms", sample.ms - recording.OriginMs());
        for (size_t pane = 0; pane < sample.panes.size() && pane < firstLength.size(); ++pane) {
            const std::string& text = sample.panes[pane];
            if (text.empty()) continue;
            const std::string says = std::string(where) + ", pane " + std::to_string(pane) +
                                     " showed \"" + text + "\": ";
            auto length = firstLength[pane].find(int(text.size()));
            if (length == firstLength[pane].end() || length->second > sample.ms) {
                return says + "no writer of the pane had displayed " + std::to_string(text.size()) +
                       " letters by then";
            }
            // A message a writer shows in its pane ("holds A"): the log has its words.
            if (text.find_first_not_of(letters) != std::string::npos) {
                auto message = firstMessage[pane].find(text);
                if (message != firstMessage[pane].end() && message->second <= sample.ms) continue;
                return says + "no writer of the pane had shown that message by then";
            }
            // A reader's text is what it read, cell by cell, whatever the buffer holds now.
            if (readByAReader(pane, text, sample.ms)) continue;
            if (!showsTheBuffer[pane]) {
                return says + "no reader of the pane had read that by then";
            }
            for (size_t cell = 0; cell < text.size() && cell < 256; ++cell) {
                auto letter = static_cast<unsigned char>(text[cell]);
                if (letter == background || firstStore[cell][letter] <= sample.ms) continue;
                return says + "no " + std::string(1, char(letter)) + " had been stored in cell " +
                       std::to_string(cell) + " by then";
            }
        }
    }
    return "";
}

}  // namespace recorder
