// The results: one row per figure with a cell per program, printed as one Markdown table.
#pragma once

#include <string>
#include <vector>

double Median(std::vector<double> values);
double Worst(const std::vector<double>& values);
// The value in printf's format; a dash when there is none (NAN).
std::string Format(const char* format, double value);
// "median / worst" of the values, each in the format.
std::string MedianWorst(const char* format, const std::vector<double>& values);
// What a cell adds for the closes that ended with an exit code other than 0: nothing when none did.
std::string FailedExitsNote(int failedExits);

struct Row {
    Row(std::string figure, std::string target) : figure(figure), target(target) {}
    std::string figure, target;
    std::vector<std::string> cells;  // one per program, in the order of kProgram
};

std::string Table(const std::vector<Row>& rows);

// One line saying which figures missed their targets, and for which programs; the baseline is a
// reference and is not held to them. A "≤ X" target judges a cell's first figure; a "< X ms" one
// its worst (the figure after " / ", or its only one), and with "exit code 0" also the closes that
// ended otherwise; a cell without a figure misses, and an empty cell (a program that the row does
// not measure) is not judged. Other targets ("within noise", the idle row's) are named as left to
// the reader.
std::string MissedTargets(const std::vector<Row>& rows);

// Says on stderr which figure of which program is being measured.
void Progress(const std::string& what, int program);
