#include "chart_data.h"

#include <cstdio>

namespace recorder {
namespace {

std::string Seconds(double ms, double origin) {
    char out[32];
    std::snprintf(out, sizeof out, "%.4f", (ms - origin) / 1000.0);
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ChartFiles(const Story& story) {
    std::string lanes = "# lane letter place\n";
    std::string progress = "# seconds lane lo hi pass\n";
    std::string waiting = "# lane from to pass\n";
    std::string presses = "# seconds button\n";
    std::string cells = "# lane cell code\n";
    std::string notes = "# seconds lane \"text\"\n";
    const double origin = story.originMs;
    const int paneCount = static_cast<int>(story.panes.size());
    for (int lane = 0; lane < paneCount; ++lane) {
        const PaneStory& pane = story.panes[lane];
        const std::string l = std::to_string(lane);
        lanes += l + " " + std::string(1, pane.letter) + " " + PanePlace(lane, paneCount) + "\n";
        for (size_t i = 0; i < pane.passes.size(); ++i) {
            const Pass& pass = pane.passes[i];
            if (pass.progress.empty()) continue;
            const std::string number = std::to_string(i + 1);
            for (const ProgressPoint& point : pass.progress) {
                progress += Seconds(point.ms, origin) + " " + l + " " + std::to_string(point.lo) +
                            " " + std::to_string(point.hi) + " " + number + "\n";
            }
            progress += "\n";
            waiting += l + " " + Seconds(pass.clickMs, origin) + " " +
                       Seconds(pass.firstMs, origin) + " " + number + "\n";
        }
        for (size_t cell = 0; cell < pane.lastText.size(); ++cell) {
            cells += l + " " + std::to_string(cell) + " " +
                     std::to_string(static_cast<unsigned char>(pane.lastText[cell])) + "\n";
        }
        for (const Note& note : pane.notes) {
            std::string text;
            for (char c : note.text) text += c == '"' ? '\'' : c;
            notes += Seconds(note.ms, origin) + " " + l + " \"" + text + "\"\n";
        }
    }
    for (const Press& press : story.presses) {
        presses += Seconds(press.ms, origin) + " " + press.button + "\n";
    }
    return {{"lanes.dat", lanes},     {"progress.dat", progress}, {"waiting.dat", waiting},
            {"presses.dat", presses}, {"cells.dat", cells},       {"notes.dat", notes}};
}

}  // namespace recorder
