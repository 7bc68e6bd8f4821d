#include "trace.h"

#include <cstdio>

namespace recorder {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {  // ANSI bytes too: JSON must be UTF-8
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Number(double value) {
    char out[32];
    std::snprintf(out, sizeof out, "%.1f", value);
    return out;
}

class Events {
public:
    explicit Events(double origin) : m_origin(origin) {}

    void Add(const std::string& fields) {
        m_out += m_out.empty() ? "\n" : ",\n";
        m_out += "{\"pid\":1," + fields + "}";
    }
    std::string Ts(double ms) const { return "\"ts\":" + Number((ms - m_origin) * 1000.0); }
    std::string Dur(double fromMs, double toMs) const {
        return "\"dur\":" + Number((toMs - fromMs) * 1000.0);
    }
    std::string Json() const { return "{\"traceEvents\":[" + m_out + "\n]}\n"; }

private:
    double m_origin;
    std::string m_out;
};

}  // namespace

std::string TraceJson(const Story& story) {
    Events events(story.originMs);
    events.Add(
        "\"ph\":\"M\",\"name\":\"process_name\",\"args\":{\"name\":" + Quoted(story.program) + "}");
    const int paneCount = static_cast<int>(story.panes.size());
    for (int pane = 0; pane < paneCount; ++pane) {
        const PaneStory& ps = story.panes[pane];
        const std::string tid = "\"tid\":" + std::to_string(pane + 1) + ",";
        const std::string name =
            std::string(PanePlace(pane, paneCount)) + " pane: " + std::string(1, ps.letter);
        events.Add(
            tid + "\"ph\":\"M\",\"name\":\"thread_name\",\"args\":{\"name\":" + Quoted(name) + "}");
        events.Add(tid + "\"ph\":\"M\",\"name\":\"thread_sort_index\",\"args\":{\"sort_index\":" +
                   std::to_string(pane) + "}");
        for (size_t i = 0; i < ps.passes.size(); ++i) {
            const Pass& pass = ps.passes[i];
            if (pass.progress.empty()) continue;  // never seen: its note says so
            const std::string press = Quoted(story.presses[pass.press].button);
            const std::string number = std::to_string(i + 1);
            events.Add(tid + "\"ph\":\"X\",\"name\":\"waiting\"," + events.Ts(pass.clickMs) + "," +
                       events.Dur(pass.clickMs, pass.firstMs) + ",\"args\":{\"pass\":" + number +
                       ",\"press\":" + press + "}");
            const ProgressPoint& first = pass.progress.front();
            const ProgressPoint& last = pass.progress.back();
            events.Add(tid + "\"ph\":\"X\",\"name\":\"writing\"," + events.Ts(pass.firstMs) + "," +
                       events.Dur(pass.firstMs, pass.lastMs) + ",\"args\":{\"pass\":" + number +
                       ",\"press\":" + press + ",\"first letters\":" + Quoted(LetterRange(first)) +
                       ",\"last letters\":" + Quoted(LetterRange(last)) +
                       ",\"exact\":" + (pass.Exact() ? "true" : "false") +
                       ",\"ended\":" + (pass.ended ? "true" : "false") + "}");
        }
        for (const Note& note : ps.notes) {
            events.Add(tid + "\"ph\":\"i\",\"s\":\"t\",\"name\":\"cannot tell\"," +
                       events.Ts(note.ms) + ",\"args\":{\"note\":" + Quoted(note.text) + "}");
        }
    }
    for (const Press& press : story.presses) {
        events.Add("\"tid\":1,\"ph\":\"i\",\"s\":\"g\",\"name\":" + Quoted(press.button) + "," +
                   events.Ts(press.ms));
    }
    return events.Json();
}

}  // namespace recorder
