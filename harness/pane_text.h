// What a pane's text looks like to someone reading it: runs of letters.
#pragma once

#include <string>

constexpr size_t kCells = 256;

inline std::string Repeat(char letter, size_t count) { return std::string(count, letter); }

// The length of the run of equal letters that the text starts with.
inline size_t Front(const std::string& text) {
    size_t length = 0;
    while (length < text.size() && text[length] == text[0]) ++length;
    return length;
}

// How many runs of equal letters the text consists of.
inline int Runs(const std::string& text) {
    int runs = 0;
    for (size_t i = 0; i < text.size(); ++i) runs += (i == 0 || text[i] != text[i - 1]);
    return runs;
}

// A pane of a first pass part way through: the cells beyond the writers are still zero.
inline bool Partial(const std::string& text) { return !text.empty() && text.size() < kCells; }

inline bool Contains(const std::string& text, char letter) {
    return text.find(letter) != std::string::npos;
}

inline bool OnlyLetters(const std::string& text, const std::string& letters) {
    return text.find_first_not_of(letters) == std::string::npos;
}

// The text without the background letter that fills the cells no writer has reached yet.
inline std::string Written(const std::string& text, char background) {
    if (background == 0) return text;
    size_t end = text.find_last_not_of(background);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
