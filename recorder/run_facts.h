// What the recorder needs to know of a program beyond its log: what the buffer holds when the
// dialog opens, and which presses start writers that may never end (the recorder then stops at
// the last step).
#pragma once

#include <string>

namespace recorder {

struct RunFacts {
    const char* program;
    char background;
    bool Endless(const std::string&) const { return false; }
};

// The facts of the program of that name; null if there is none.
inline const RunFacts* FindRunFacts(const std::string& program) {
    static const RunFacts facts[] = {
        {"Mutex", 0}, {"Vestrel", 'I'}, {"Semaphore", 0}, {"Event", 0}};
    for (const RunFacts& f : facts) {
        if (program == f.program) return &f;
    }
    return nullptr;
}

}  // namespace recorder
