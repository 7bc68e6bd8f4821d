// Text as a JSON string, for the trace and the replay page's data: the programs' texts are ANSI,
// and JSON must be UTF-8, so every byte outside printable ASCII is written as \u00XX (Latin-1
// there, as code page 1252 mostly is).
#pragma once

#include <cstdio>
#include <string>

namespace recorder {

inline std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace recorder
