/*
 * Tells a caption from a pause by the leading '+', then checks a pause's form by hand before
 * std::stod converts it, so "+1.5s" becomes 1500 ms.
 */
#include "steps.h"

#include <cctype>

namespace recorder {

bool ParsePause(const std::string& text, double* ms) {
    // Digits, at most one point with digits after it, then 's': no signs, exponents or spaces,
    // which strtod would take.
    if (text.size() < 3 || text.front() != '+' || text.back() != 's') return false;
    std::string number = text.substr(1, text.size() - 2);
    size_t point = number.find('.');
    std::string whole = number.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
    auto digits = [](const std::string& part) {
        for (char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        return true;
    };
    // A second point lands in fraction, where digits refuses it: "1.2.3" splits into "1" and
    // "2.3". An empty part passes digits, hence the separate tests for emptiness.
    if (whole.empty() || !digits(whole) || !digits(fraction)) return false;
    if (point != std::string::npos && fraction.empty()) return false;
    *ms = std::stod(number) * 1000;
    return true;
}

bool ParseStep(const std::string& text, Step* step, std::string* error) {
    *step = Step{};
    // An empty text counts as a caption; testing for it first keeps front() off an empty string.
    if (text.empty() || text.front() != '+') {
        step->button = text;
        return true;
    }
    if (ParsePause(text, &step->pauseMs)) return true;
    *error = "malformed pause \"" + text + "\": write it as +1.5s (seconds)";
    return false;
}

}  // namespace recorder
