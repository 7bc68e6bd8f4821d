/*
 * Turns measured samples into cell text and rows of cells into one Markdown table, then reads the
 * finished cells back to judge them. NAN stands for a figure that is not there: Format prints it
 * as a dash, and LeadingNumber finds no number in that dash, so the judging sees NAN again and
 * counts a miss. The wording of cells and targets is therefore a contract between the code that
 * fills the rows and Misses.
 */
#include "results_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "programs.h"

// Taken by value because sorting reorders the samples. An even count averages the two middle ones:
// 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? NAN : *std::max_element(values.begin(), values.end());
}

std::string Format(const char* format, double value) {
    if (std::isnan(value)) return "—";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string MedianWorst(const char* format, const std::vector<double>& values) {
    return Format(format, Median(values)) + " / " + Format(format, Worst(values));
}

std::string FailedExitsNote(int failedExits) {
    return failedExits ? " (" + std::to_string(failedExits) + " exit code ≠ 0)" : "";
}

std::string Table(const std::vector<Row>& rows) {
    std::string out = "| Figure |";
    for (int p = 0; p < kPrograms; ++p) out += std::string(" ") + kProgram[p].name + " |";
    out += " Target |\n|---|";
    // The colon aligns the figures to the right.
    for (int p = 0; p < kPrograms; ++p) out += "---:|";
    out += "---|\n";
    for (const Row& row : rows) {
        out += "| " + row.figure + " |";
        for (const std::string& cell : row.cells) out += " " + cell + " |";
        out += " " + row.target + " |\n";
    }
    return out;
}

namespace {

// The number at the start of text (after spaces); NAN when there is none.
double LeadingNumber(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    return end == start ? NAN : value;
}

// Whether the program's cell misses the row's target; *judged false when the target is not of a
// form judged here.
bool Misses(const Row& row, const std::string& cell, bool* judged) {
    // The first sign takes several bytes in UTF-8, so the number's offset comes from size(), not
    // from a count of characters.
    const std::string atMost = "≤ ", below = "< ";
    *judged = true;
    if (row.target.rfind(atMost, 0) == 0) {
        double value = LeadingNumber(cell);
        return std::isnan(value) || value > LeadingNumber(row.target.substr(atMost.size()));
    }
    if (row.target.rfind(below, 0) == 0 && row.target.find(" ms") != std::string::npos) {
        size_t slash = cell.find(" / ");
        // Skips the three characters of the separator: a cell "1.20 / 2.50" against "< 2 ms" is
        // judged by 2.50 and misses.
        double worst = LeadingNumber(slash == std::string::npos ? cell : cell.substr(slash + 3));
        bool badExit = row.target.find("exit code 0") != std::string::npos &&
                       cell.find("exit code ≠ 0") != std::string::npos;
        // A worst value equal to the limit misses here, whereas the "≤" form above lets it pass.
        return std::isnan(worst) || worst >= LeadingNumber(row.target.substr(below.size())) ||
               badExit || cell.find("without effect") != std::string::npos;
    }
    *judged = false;
    return false;
}

}  // namespace

std::string MissedTargets(const std::vector<Row>& rows) {
    std::string missed, unjudged;
    for (const Row& row : rows) {
        if (row.target.empty()) continue;
        std::string programs;
        bool judged = true;
        // Cell 0 is the baseline's, which is not held to targets.
        for (size_t p = 1; p < row.cells.size(); ++p) {
            if (row.cells[p].empty()) continue;  // a program that the row does not measure
            // Misses sets judged from the target alone, so each cell of a row gives it the same
            // value. It stays true if no cell was looked at, and the row is then not listed for
            // the reader.
            if (Misses(row, row.cells[p], &judged)) {
                programs += (programs.empty() ? "" : ", ") + std::string(kProgram[p].name);
            }
        }
        if (!judged) unjudged += (unjudged.empty() ? "" : "; ") + row.figure;
        if (!programs.empty()) {
            missed += (missed.empty() ? "" : "; ") + row.figure + " (" + programs + ")";
        }
    }
    std::string line =
        missed.empty() ? "Every figure met its target." : "Missed targets: " + missed + ".";
    if (!unjudged.empty()) line += " Left to the reader: " + unjudged + ".";
    return line + "\n";
}

void Progress(const std::string& what, int program) {
    std::fprintf(stderr, "bench: %s: %s\n", kProgram[program].name, what.c_str());
}
