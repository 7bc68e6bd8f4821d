#include "dialog_template.h"

#include <cstring>

namespace stepmode {

namespace {
void Put(std::vector<WORD>& words, const void* data, size_t bytes) {
    const WORD* begin = static_cast<const WORD*>(data);
    words.insert(words.end(), begin, begin + bytes / sizeof(WORD));
}
}  // namespace

DialogTemplate::DialogTemplate(const std::string& caption, short width, short height) {
    DLGTEMPLATE head{};
    head.style = DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU |
                 WS_MINIMIZEBOX;
    head.cx = width;
    head.cy = height;
    Put(m_words, &head, sizeof head);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(caption);
    Word(8);  // the font's size in points, and its name
    Text("MS Shell Dlg");
}

void DialogTemplate::Text(const std::string& text) {
    for (unsigned char c : text) Word(c);  // the captions here are ASCII
    Word(0);
}

void DialogTemplate::Add(WORD classAtom, WORD id, const std::string& text, DWORD style, short x,
                         short y, short width, short height) {
    AlignToDword();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = width;
    item.cy = height;
    item.id = id;
    Put(m_words, &item, sizeof item);
    Word(0xFFFF);
    Word(classAtom);
    Text(text);
    Word(0);  // no creation data
    // The item count is the header's, kept as items come.
    reinterpret_cast<DLGTEMPLATE*>(m_words.data())->cdit++;
}

const DLGTEMPLATE* DialogTemplate::Get() {
    return reinterpret_cast<const DLGTEMPLATE*>(m_words.data());
}

}  // namespace stepmode
