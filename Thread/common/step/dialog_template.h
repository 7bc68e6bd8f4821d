// An in-memory dialog template (DLGTEMPLATE and its items) for CreateDialogIndirectParam, so that
// a window of the shared code needs no resource in any program. Coordinates in dialog units.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace stepmode {

class DialogTemplate {
public:
    DialogTemplate(const std::string& caption, short width, short height);
    // Predefined classes: 0x0080 button, 0x0082 static, 0x0083 list box.
    void Add(WORD classAtom, WORD id, const std::string& text, DWORD style, short x, short y,
             short width, short height);
    const DLGTEMPLATE* Get();

private:
    void Word(WORD value) { m_words.push_back(value); }
    void Text(const std::string& text);
    void AlignToDword() {
        if (m_words.size() % 2 != 0) Word(0);
    }

    std::vector<WORD> m_words;  // WORD-aligned throughout, as the template requires
};

}  // namespace stepmode
