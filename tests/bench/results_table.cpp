#include "results_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "programs.h"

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
    for (int p = 0; p < kPrograms; ++p) out += "---:|";
    out += "---|\n";
    for (const Row& row : rows) {
        out += "| " + row.figure + " |";
        for (const std::string& cell : row.cells) out += " " + cell + " |";
        out += " " + row.target + " |\n";
    }
    return out;
}

void Progress(const std::string& what, int program) {
    std::fprintf(stderr, "bench: %s: %s\n", kProgram[program].name, what.c_str());
}
