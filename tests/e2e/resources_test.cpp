// Reads the resources back from each built program and compares them with what the program is
// meant to carry: the main dialog template IDD_MAIN, the icon group IDI_APP with its nine
// images, and the version resource. One row of expected values per program. Then the program
// table (Thread/programs.json) against the built dialogs.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "program_facts.h"
#include "table_coverage.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Resource numbers, styles and classes that every program shares.

constexpr WORD kDialogId = 102;  // IDD_MAIN
constexpr WORD kIconId = 128;    // IDI_APP

// The low byte 0xC8 is DS_MODALFRAME (0x80) plus DS_SETFONT (0x40) and DS_FIXEDSYS (0x08). The
// last two together make DS_SHELLFONT, so a template with this style carries a font block, and
// Parse reads it.
constexpr DWORD kDialogStyle = 0x90C000C8;    // WS_POPUP|WS_VISIBLE|WS_CAPTION|DS_MODALFRAME|...
constexpr DWORD kDialogExStyle = 0x00040000;  // WS_EX_APPWINDOW
// SS_LEFT is zero, as is BS_PUSHBUTTON in the next constant, so neither shows up as a bit. Panes
// and buttons differ in style only by WS_GROUP (0x00020000) against WS_TABSTOP (0x00010000).
constexpr DWORD kPaneStyle = 0x50020000;      // WS_CHILD|WS_VISIBLE|WS_GROUP|SS_LEFT
constexpr DWORD kButtonStyle = 0x50010000;    // WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON
// Predefined class ordinals of the dialog template format: 0x0080 stands for the Button class and
// 0x0082 for Static. The template stores them after a 0xFFFF word in place of a class name.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

// Decimal forms of the language identifiers 0x0409 and 0x0804, which the version rows below write
// in hexadecimal.
constexpr WORD kEnglishUs = 1033;
constexpr WORD kChinesePrc = 2052;

// ---------------------------------------------------------------------------------------------
// A template field that is either absent, an ordinal (0xFFFF followed by a number) or a string.
// An absent menu or class and an empty title are both stored as a single zero word.

struct NameOrOrdinal {
    // Says which of the two members below counts. With false and an empty text the field is
    // absent.
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;  // UTF-8

    // Equal to Text(""), because both leave every member at its default. A pane expected with the
    // text "" therefore matches a title stored as a single zero word.
    static NameOrOrdinal None() { return {}; }
    static NameOrOrdinal Ordinal(WORD value) { return {true, value, {}}; }
    static NameOrOrdinal Text(const char* value) { return {false, 0, value}; }

    // Compares all three members, so the unused one has to stay at its default: ordinal 0 for a
    // text, empty text for an ordinal. The factories above and DialogTemplateParser::Field keep to
    // that.
    bool operator==(const NameOrOrdinal&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages, so
// it has to stay in the same namespace as the type.
void PrintTo(const NameOrOrdinal& value, std::ostream* os) {
    if (value.isOrdinal) {
        char buffer[32];
        // The longest result, "ordinal 0xFFFF", takes 14 characters and a terminator, well within
        // the buffer. The button class prints as "ordinal 0x0080".
        std::snprintf(buffer, sizeof buffer, "ordinal 0x%04X", value.ordinal);
        *os << buffer;
    } else if (value.text.empty()) {
        *os << "none";
    } else {
        *os << '"' << value.text << '"';
    }
}

// ---------------------------------------------------------------------------------------------
// The parsed extended dialog template.

struct Control {
    // The members follow the order in which Parse reads them from an item. The defaults matter
    // too: the expected controls in MainDialogTemplate leave helpId, exStyle and extraCount
    // untouched and so demand zero for them.
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    NameOrOrdinal windowClass;
    NameOrOrdinal title;
    // Number of bytes of creation data that follow the item. Only the count is kept; Parse steps
    // over the bytes themselves.
    WORD extraCount = 0;
};

struct Dialog {
    WORD dlgVer = 0;
    WORD signature = 0;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    // The count the header claims. Parse reads exactly this many items or throws, so after a
    // successful parse it equals controls.size().
    WORD itemCount = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::string title;
    // This and the next four members come from the optional font block and keep their defaults
    // when the style asks for no font.
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string typeface;
    std::vector<Control> controls;
    size_t bytesLeft = 0;  // bytes of the resource after the last control
};

std::string Utf8(const std::wstring& wide) {
    // WideCharToMultiByte treats a length of zero as an error, so the empty string is answered
    // before the call.
    if (wide.empty()) return {};
    // The first call only measures, the second converts into a buffer of that size. The length is
    // passed explicitly, so no terminator is counted or written into the string.
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// Reads a DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items; throws std::runtime_error when the data
// ends before the template does or is not an extended template.
class DialogTemplateParser {
public:
    // Keeps the pointer without copying, so the data has to stay mapped until Parse returns. The
    // Dialog that Parse builds holds copies and does not depend on it.
    DialogTemplateParser(const void* data, size_t size)
        : begin_(static_cast<const BYTE*>(data)), size_(size) {}

    // Reads strictly front to back: each call moves pos_ on, so the order of the statements is the
    // layout of the template, and swapping two of them misreads everything after. The position is
    // not reset, so one parser object serves one Parse.
    Dialog Parse() {
        Dialog d;
        d.dlgVer = Word();
        d.signature = Word();
        // An extended template opens with version 1 and the signature 0xFFFF. The older format has
        // its style there, and reading it with this layout would yield nonsense, so it is refused
        // at once.
        if (d.dlgVer != 1 || d.signature != 0xFFFF) {
            throw std::runtime_error("not an extended dialog template (dlgVer " +
                                     std::to_string(d.dlgVer) + ", signature " +
                                     std::to_string(d.signature) + ")");
        }
        d.helpId = Dword();
        d.exStyle = Dword();
        d.style = Dword();
        d.itemCount = Word();
        d.x = Short();
        d.y = Short();
        d.cx = Short();
        d.cy = Short();
        d.menu = Field();
        d.windowClass = Field();
        // Unlike the menu and the class, the dialog's title has no ordinal form, so it is read as
        // a plain string. A control's title can be an ordinal and goes through Field.
        d.title = String();
        // The font block exists only when the style asks for it. Reading it without that, or
        // leaving it out when it is there, would shift every item that follows.
        if (d.style & (DS_SETFONT | DS_SHELLFONT)) {
            d.pointSize = Word();
            d.weight = Word();
            d.italic = Byte();
            d.charset = Byte();
            d.typeface = String();
        }
        // The header's count drives the loop, not the size of the data. If the count promises more
        // items than there are, Need throws on the first read past the end.
        for (WORD i = 0; i < d.itemCount; ++i) {
            // Each item starts on a 4-byte boundary counted from the start of the template, while
            // the strings before it can end on any even offset.
            AlignDword();
            Control c;
            c.helpId = Dword();
            c.exStyle = Dword();
            c.style = Dword();
            c.x = Short();
            c.y = Short();
            c.cx = Short();
            c.cy = Short();
            c.id = Dword();
            c.windowClass = Field();
            c.title = Field();
            c.extraCount = Word();
            // The creation data has to be stepped over even though nothing looks at it, or the
            // next item would be read from the middle of it.
            Skip(c.extraCount);
            d.controls.push_back(c);
        }
        // Cannot wrap around: every advance is preceded by Need, so pos_ never exceeds size_.
        d.bytesLeft = size_ - pos_;
        return d;
    }

private:
    // Guards every read and skip. It throws before anything has moved, so the message gives the
    // offset at which the failed read began.
    void Need(size_t n) const {
        if (pos_ + n > size_) {
            throw std::runtime_error("template ends at byte " + std::to_string(size_) +
                                     ", reading " + std::to_string(n) + " bytes at " +
                                     std::to_string(pos_));
        }
    }
    void Skip(size_t n) {
        Need(n);
        pos_ += n;
    }
    BYTE Byte() {
        Need(1);
        return begin_[pos_++];
    }
    WORD Word() {
        Need(2);
        WORD v;
        // Copied rather than read through a cast pointer, which avoids any demand on the alignment
        // of the address. The words are taken in the machine's own little-endian order, which is
        // also that of the resource.
        std::memcpy(&v, begin_ + pos_, 2);
        pos_ += 2;
        return v;
    }
    // Positions and sizes are signed in the template: the word 0xFFFF comes out as -1, not 65535.
    short Short() { return static_cast<short>(Word()); }
    DWORD Dword() {
        Need(4);
        DWORD v;
        std::memcpy(&v, begin_ + pos_, 4);
        pos_ += 4;
        return v;
    }
    // Offset 30 gives (4 - 2) % 4 = 2 bytes to skip. Offset 32 gives (4 - 0) % 4 = 0, and the
    // outer remainder is what keeps an aligned position from moving on by 4.
    void AlignDword() { Skip((4 - pos_ % 4) % 4); }
    // A zero-terminated UTF-16 string.
    std::string String() {
        std::wstring wide;
        // The terminating zero word is consumed but not stored, so pos_ ends up just after the
        // string. A string without a terminator runs to the end of the data and makes Need throw.
        for (WORD ch = Word(); ch != 0; ch = Word()) wide.push_back(static_cast<wchar_t>(ch));
        return Utf8(wide);
    }
    // sz_Or_Ord: 0x0000 (none), 0xFFFF followed by an ordinal, or a string.
    NameOrOrdinal Field() {
        // Peeks at the first word without moving pos_, because in the string case that word is
        // already the first character and String has to read it again.
        Need(2);
        WORD first;
        std::memcpy(&first, begin_ + pos_, 2);
        if (first == 0xFFFF) {
            // Steps over the 0xFFFF marker; the ordinal is the next word, so this form takes four
            // bytes in all.
            pos_ += 2;
            return NameOrOrdinal::Ordinal(Word());
        }
        NameOrOrdinal value;
        // A leading zero word makes String return an empty text after two bytes, which leaves the
        // value equal to None().
        value.text = String();
        return value;
    }

    // Not owned; it points into the caller's data.
    const BYTE* begin_;
    size_t size_;
    // Offset of the next unread byte, never greater than size_.
    size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Expected values, one row per program.

struct ExpectedControl {
    DWORD id;
    WORD atom;
    DWORD style;
    short x, y, cx, cy;
    // Compared as a text title; the empty string of a pane stands for a title that is absent.
    const char* text;
};

// Supplies the class, style and empty text that all panes share, so that a row in the table states
// only what differs: number, position and size.
ExpectedControl Pane(DWORD id, short x, short y, short cx, short cy) {
    return {id, kStaticAtom, kPaneStyle, x, y, cx, cy, ""};
}
// Takes the caption before the coordinates, whereas the struct keeps it last.
ExpectedControl Button(DWORD id, const char* text, short x, short y, short cx, short cy) {
    return {id, kButtonAtom, kButtonStyle, x, y, cx, cy, text};
}

struct Program {
    // Does several jobs: it is the file name without ".exe", the suffix of the test's name, and
    // the base of the InternalName and OriginalFilename strings. Test names allow only letters,
    // digits and underscores, which limits what can stand here.
    const char* name;
    WORD dialogLanguage;
    const char* caption;
    const char* description;  // the version block's FileDescription
    // Size of the dialog as the template stores it, in dialog units rather than pixels.
    short cx, cy;
    WORD pointSize;
    // In the order of the template, not as seen on the screen, because MainDialogTemplate compares
    // item by item. Mutex, for example, starts with REFRESH although LOCK is its leftmost button.
    std::vector<ExpectedControl> controls;
    // Language of the icon group and also of the images it refers to. It can differ from
    // dialogLanguage: Mutex has an English dialog and a Chinese icon.
    WORD iconLanguage;
    // Together with the code page this gives the name of the version string table: 0x0409 and 1252
    // (0x04E4) become "040904E4", 0x0804 and 936 (0x03A8) become "080403A8".
    WORD versionLanguage;
    WORD versionCodePage;
};

// Without this overload GoogleTest would have no readable form for the parameter and would fall
// back to dumping its bytes.
void PrintTo(const Program& program, std::ostream* os) { *os << program.name; }

// The designated initializers have to follow the order in which Program declares its members, so a
// new member needs the same place in the struct and in the rows.
const Program kPrograms[] = {
    {
        .name = "Mutex",
        .dialogLanguage = kEnglishUs,
        .caption = "Mutex",
        .description = "What a mutex does to two writer threads",
        .cx = 320,
        .cy = 127,
        .pointSize = 8,
        .controls =
            {
                Button(1000, "REFRESH", 188, 97, 50, 14),
                Button(1001, "CLOSE", 250, 98, 50, 14),
                Button(1002, "UNLOCK", 118, 98, 50, 14),
                Button(1003, "LOCK", 50, 97, 50, 14),
                Pane(1007, 7, 7, 306, 39),
                Pane(1006, 7, 57, 306, 39),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "Vestrel",
        .dialogLanguage = kEnglishUs,
        .caption = "Vestrel",
        .description = "What a critical section does to two writer threads",
        .cx = 317,
        .cy = 90,
        .pointSize = 8,
        .controls =
            {
                Pane(1000, 7, 7, 303, 24),
                Button(1001, "CLOSE", 260, 69, 50, 14),
                Pane(1002, 7, 39, 303, 24),
                Button(1003, "REFRESH", 199, 69, 50, 14),
                Button(1005, "UNLOCK", 131, 69, 50, 14),
                Button(1007, "LOCK", 57, 69, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "Semaphore",
        .dialogLanguage = kChinesePrc,
        .caption = "Semaphore",
        .description = "What a counting semaphore does to three writer threads",
        .cx = 311,
        .cy = 165,
        .pointSize = 9,
        .controls =
            {
                Pane(1007, 7, 7, 297, 38),
                Pane(1006, 7, 47, 297, 40),
                Pane(1005, 7, 87, 297, 36),
                Button(1000, "CLOSE", 253, 143, 50, 14),
                Button(1001, "REFRESH", 198, 143, 50, 14),
                Button(1002, "ONE", 141, 143, 50, 14),
                Button(1003, "TWO", 82, 143, 50, 14),
                Button(1004, "THREE", 25, 143, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0804,
        .versionCodePage = 936,
    },
    {
        .name = "Event",
        .dialogLanguage = kEnglishUs,
        .caption = "Event",
        .description = "How two events hold a third writer thread back",
        .cx = 340,
        .cy = 137,
        .pointSize = 8,
        .controls =
            {
                Pane(1003, 7, 82, 326, 33),
                Pane(1005, 7, 7, 326, 33),
                Pane(1004, 7, 44, 326, 33),
                Button(1000, "CLOSE", 283, 116, 50, 14),
                Button(1001, "REFRESH", 224, 116, 50, 14),
                Button(1002, "START", 162, 116, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "Deadlock",
        .dialogLanguage = kEnglishUs,
        .caption = "Deadlock",
        .description = "How two mutexes taken in opposite orders deadlock two writer threads",
        .cx = 384,
        .cy = 121,
        .pointSize = 8,
        .controls =
            {
                Pane(1005, 7, 7, 370, 39),
                Pane(1006, 7, 53, 370, 39),
                Button(1000, "ORDERED", 7, 100, 50, 14),
                Button(1001, "CROSSED", 71, 100, 50, 14),
                Button(1002, "BACKOFF", 135, 100, 50, 14),
                Button(1007, "ALL", 199, 100, 50, 14),
                Button(1003, "REFRESH", 263, 100, 50, 14),
                Button(1004, "CLOSE", 327, 100, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "Broadcast",
        .dialogLanguage = kEnglishUs,
        .caption = "Broadcast",
        .description = "What auto-reset and manual-reset events do to three waiting writer threads",
        .cx = 320,
        .cy = 140,
        .pointSize = 8,
        .controls =
            {
                Pane(1005, 7, 7, 306, 33),
                Pane(1006, 7, 44, 306, 33),
                Pane(1007, 7, 81, 306, 33),
                Button(1000, "AUTO", 7, 119, 50, 14),
                Button(1001, "MANUAL", 71, 119, 50, 14),
                Button(1002, "SIGNAL", 135, 119, 50, 14),
                Button(1003, "REFRESH", 199, 119, 50, 14),
                Button(1004, "CLOSE", 263, 119, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "ReadWrite",
        .dialogLanguage = kEnglishUs,
        .caption = "ReadWrite",
        .description = "What a slim reader/writer lock does to two readers and a writer thread",
        .cx = 320,
        .cy = 140,
        .pointSize = 8,
        .controls =
            {
                Pane(1005, 7, 7, 306, 33),
                Pane(1006, 7, 44, 306, 33),
                Pane(1007, 7, 81, 306, 33),
                Button(1000, "SHARED", 7, 119, 50, 14),
                Button(1001, "EXCLUSIVE", 71, 119, 50, 14),
                Button(1002, "NONE", 135, 119, 50, 14),
                Button(1003, "REFRESH", 199, 119, 50, 14),
                Button(1004, "CLOSE", 263, 119, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "Append",
        .dialogLanguage = kEnglishUs,
        .caption = "Append",
        .description = "How two writer threads lose letters when an append is a read and a write",
        .cx = 320,
        .cy = 121,
        .pointSize = 8,
        .controls =
            {
                Pane(1005, 7, 7, 306, 39),
                Pane(1006, 7, 53, 306, 39),
                Button(1000, "PLAIN", 7, 100, 50, 14),
                Button(1001, "INTERLOCKED", 71, 100, 50, 14),
                Button(1002, "LOCKED", 135, 100, 50, 14),
                Button(1003, "REFRESH", 199, 100, 50, 14),
                Button(1004, "CLOSE", 263, 100, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "Abandon",
        .dialogLanguage = kEnglishUs,
        .caption = "Abandon",
        .description = "What a writer thread that ends holding a mutex or a critical section "
                       "leaves to the next",
        .cx = 320,
        .cy = 121,
        .pointSize = 8,
        .controls =
            {
                Pane(1005, 7, 7, 306, 39),
                Pane(1006, 7, 53, 306, 39),
                Button(1000, "RELEASE", 7, 100, 50, 14),
                Button(1001, "ABANDON", 71, 100, 50, 14),
                Button(1002, "SECTION", 135, 100, 50, 14),
                Button(1003, "REFRESH", 199, 100, 50, 14),
                Button(1004, "CLOSE", 263, 100, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
    {
        .name = "Queue",
        .dialogLanguage = kEnglishUs,
        .caption = "Queue",
        .description =
            "How a condition variable hands letters from a producer to two consumer threads",
        .cx = 320,
        .cy = 140,
        .pointSize = 8,
        .controls =
            {
                Pane(1004, 7, 7, 306, 33),
                Pane(1005, 7, 44, 306, 33),
                Pane(1006, 7, 81, 306, 33),
                Button(1000, "WHILE", 7, 119, 50, 14),
                Button(1001, "IF", 71, 119, 50, 14),
                Button(1002, "REFRESH", 199, 119, 50, 14),
                Button(1003, "CLOSE", 263, 119, 50, 14),
            },
        .iconLanguage = kChinesePrc,
        .versionLanguage = 0x0409,
        .versionCodePage = 1252,
    },
};

// The nine images of IDI_APP, the same in every program, in group order.
struct ExpectedIconImage {
    // Both width and height, since all the images are square.
    BYTE size;
    WORD bitCount;
    // 16 for the 4-bit images and 0 for the deeper ones: the field is a single byte, which cannot
    // hold 256, and 0 means 256 colours or more.
    BYTE colorCount;
};
// The order counts, since entry i of the group is compared with row i here. The number of rows is
// also the expected number of images.
constexpr ExpectedIconImage kIconImages[] = {
    {48, 4, 16}, {32, 4, 16}, {16, 4, 16},  //
    {48, 8, 0},  {32, 8, 0},  {16, 8, 0},   //
    {48, 24, 0}, {32, 24, 0}, {16, 24, 0},
};

// ---------------------------------------------------------------------------------------------
// Access to a program's resources.

std::string ExePath(const std::string& name) { return std::string(DEMO_DIR) + "/" + name + ".exe"; }

// The program's module, loaded for its resources only; null (with the reason added to the test's
// failures) when it cannot be.
HMODULE LoadResources(const std::string& path) {
    // Checked first so that a program that was not built is reported as missing, not as a loader
    // error.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ADD_FAILURE() << path << " not found";
        return nullptr;
    }
    // Mapping the file as data runs none of its code and resolves no imports. A module returned
    // from here belongs to the caller, who has to pass it to FreeLibrary.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // Second attempt as a plain data file, for the case that mapping it as an image resource
    // fails.
    if (module == nullptr) module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // ADD_FAILURE records the failure but does not end the test, so callers still have to stop on
    // a null module themselves.
    if (module == nullptr) ADD_FAILURE() << path << " cannot be loaded, error " << GetLastError();
    return module;
}

BOOL CALLBACK AddLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
    // The last parameter carries the address of the vector in Languages, which is alive for the
    // whole enumeration.
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    // TRUE asks for the next language; FALSE would end the enumeration after the first.
    return TRUE;
}

// Every language in which the module holds resource (type, id).
std::vector<WORD> Languages(HMODULE module, LPCSTR type, WORD id) {
    std::vector<WORD> languages;
    // The result is not examined: when the resource does not exist the callback is not called, and
    // the empty list says so.
    EnumResourceLanguagesA(module, type, MAKEINTRESOURCEA(id), AddLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

// A view into the mapped module, valid only until FreeLibrary. A null data pointer means that the
// resource was not found.
struct Bytes {
    const BYTE* data = nullptr;
    size_t size = 0;
};

// The resource (type, id) in exactly this language, or no data.
Bytes Resource(HMODULE module, LPCSTR type, WORD id, WORD language) {
    // The lookup is made only for a language that the enumeration has listed, so the answer does
    // not hang on any fallback to another language inside FindResourceExA.
    std::vector<WORD> languages = Languages(module, type, id);
    bool present = false;
    for (WORD l : languages) present = present || l == language;
    if (!present) return {};
    HRSRC info = FindResourceExA(module, type, MAKEINTRESOURCEA(id), language);
    if (info == nullptr) return {};
    HGLOBAL handle = LoadResource(module, info);
    if (handle == nullptr) return {};
    // LockResource yields a pointer into the mapped module and needs no matching unlock or free.
    return {static_cast<const BYTE*>(LockResource(handle)), SizeofResource(module, info)};
}

// GoogleTest builds a new fixture for each test and each program, so every test loads and frees
// the module for itself.
class ProgramResources : public testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        path_ = ExePath(GetParam().name);
        module_ = LoadResources(path_);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use module_
        // without checking it.
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // TearDown runs even after SetUp has failed, when module_ is still null.
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // Kept beside the module because the version test reads the file by its path and not through
    // module_.
    std::string path_;
    HMODULE module_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Dialog template IDD_MAIN.

#define EXPECT_FIELD(actual, expected, field, where) \
    EXPECT_EQ((actual).field, (expected).field) << (where) << ": field " #field

// Parses the built template, assembles a second Dialog from the program's row and compares the two
// field by field, so that one run reports every difference by name.
TEST_P(ProgramResources, MainDialogTemplate) {
    const Program& program = GetParam();
    // Comparing whole lists also catches a surplus: a second copy of the dialog in another
    // language fails here, though the lookup below would succeed.
    EXPECT_EQ(Languages(module_, RT_DIALOG, kDialogId), std::vector<WORD>{program.dialogLanguage})
        << "languages of dialog " << kDialogId;
    Bytes bytes = Resource(module_, RT_DIALOG, kDialogId, program.dialogLanguage);
    ASSERT_NE(bytes.data, nullptr)
        << "no dialog " << kDialogId << " in language " << program.dialogLanguage;

    Dialog actual;
    // Turns a template that cannot be parsed into a failure that names the dialog and carries the
    // parser's message.
    try {
        actual = DialogTemplateParser(bytes.data, bytes.size).Parse();
    } catch (const std::runtime_error& e) {
        FAIL() << "dialog " << kDialogId << ": " << e.what();
    }

    Dialog expected;
    expected.dlgVer = 1;
    expected.signature = 0xFFFF;
    expected.helpId = 0;
    expected.exStyle = kDialogExStyle;
    expected.style = kDialogStyle;
    expected.itemCount = static_cast<WORD>(program.controls.size());
    expected.x = 0;
    expected.y = 0;
    expected.cx = program.cx;
    expected.cy = program.cy;
    expected.menu = NameOrOrdinal::None();
    expected.windowClass = NameOrOrdinal::None();
    expected.title = program.caption;
    expected.pointSize = program.pointSize;
    expected.weight = 0;
    expected.italic = 0;
    expected.charset = 1;  // DEFAULT_CHARSET
    expected.typeface = "MS Shell Dlg";
    for (const ExpectedControl& e : program.controls) {
        // The members not set below (helpId, exStyle, extraCount) are expected to be zero and are
        // compared further down as well.
        Control c;
        c.style = e.style;
        c.x = e.x;
        c.y = e.y;
        c.cx = e.cx;
        c.cy = e.cy;
        c.id = e.id;
        c.windowClass = NameOrOrdinal::Ordinal(e.atom);
        c.title = NameOrOrdinal::Text(e.text);
        expected.controls.push_back(c);
    }

    const char* where = "dialog";
    EXPECT_FIELD(actual, expected, dlgVer, where);
    EXPECT_FIELD(actual, expected, signature, where);
    EXPECT_FIELD(actual, expected, helpId, where);
    EXPECT_FIELD(actual, expected, exStyle, where);
    EXPECT_FIELD(actual, expected, style, where);
    EXPECT_FIELD(actual, expected, itemCount, where);
    EXPECT_FIELD(actual, expected, x, where);
    EXPECT_FIELD(actual, expected, y, where);
    EXPECT_FIELD(actual, expected, cx, where);
    EXPECT_FIELD(actual, expected, cy, where);
    EXPECT_FIELD(actual, expected, menu, where);
    EXPECT_FIELD(actual, expected, windowClass, where);
    EXPECT_FIELD(actual, expected, title, where);
    EXPECT_FIELD(actual, expected, pointSize, where);
    EXPECT_FIELD(actual, expected, weight, where);
    EXPECT_FIELD(actual, expected, italic, where);
    EXPECT_FIELD(actual, expected, charset, where);
    EXPECT_FIELD(actual, expected, typeface, where);
    // Up to three bytes can be padding to the next 4-byte boundary. Four or more would mean
    // content that the header's item count does not cover.
    EXPECT_LT(actual.bytesLeft, 4u) << "dialog: bytes after the last control";

    // Has to be fatal, because the loop indexes both vectors with the same i.
    ASSERT_EQ(actual.controls.size(), expected.controls.size()) << "dialog: number of controls";
    for (size_t i = 0; i < expected.controls.size(); ++i) {
        const Control& a = actual.controls[i];
        const Control& e = expected.controls[i];
        // Counts from one and names the expected number, so for Mutex the first label is "control
        // 1 (expected id 1000)".
        std::string at =
            "control " + std::to_string(i + 1) + " (expected id " + std::to_string(e.id) + ")";
        // Compared first, so that when items have changed places the report opens with the
        // differing numbers, before the styles and positions that differ as a result.
        EXPECT_FIELD(a, e, id, at);
        EXPECT_FIELD(a, e, windowClass, at);
        EXPECT_FIELD(a, e, style, at);
        EXPECT_FIELD(a, e, exStyle, at);
        EXPECT_FIELD(a, e, helpId, at);
        EXPECT_FIELD(a, e, x, at);
        EXPECT_FIELD(a, e, y, at);
        EXPECT_FIELD(a, e, cx, at);
        EXPECT_FIELD(a, e, cy, at);
        EXPECT_FIELD(a, e, title, at);
        EXPECT_FIELD(a, e, extraCount, at);
    }
}

// ---------------------------------------------------------------------------------------------
// Icon group IDI_APP and its images.

#pragma pack(push, 2)
struct GroupIconDir {
    WORD reserved;
    WORD type;
    WORD count;
};
// Without the packing to 2 bytes the DWORD member would round the struct up to 16 bytes, and every
// entry after the first would be read from the wrong offset.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    // Size of the image resource that id names; the test holds it against the size the module
    // reports.
    DWORD bytesInRes;
    // Number of the RT_ICON resource with the pixels. The group itself holds only descriptions, so
    // each image takes a second lookup.
    WORD id;
};
#pragma pack(pop)
// The sizes of the stored records. Nine images make a group of 6 + 9 * 14 = 132 bytes.
static_assert(sizeof(GroupIconDir) == 6 && sizeof(GroupIconEntry) == 14);

TEST_P(ProgramResources, IconGroupHoldsNineImagesWithMasks) {
    const Program& program = GetParam();
    EXPECT_EQ(Languages(module_, RT_GROUP_ICON, kIconId), std::vector<WORD>{program.iconLanguage})
        << "languages of icon group " << kIconId;
    Bytes group = Resource(module_, RT_GROUP_ICON, kIconId, program.iconLanguage);
    ASSERT_NE(group.data, nullptr)
        << "no icon group " << kIconId << " in language " << program.iconLanguage;
    // The size is checked before each copy from the resource: here for the header, and below for
    // all the entries at once, when their number is known.
    ASSERT_GE(group.size, sizeof(GroupIconDir));
    GroupIconDir dir;
    std::memcpy(&dir, group.data, sizeof dir);
    EXPECT_EQ(dir.type, 1) << "icon group: type";
    constexpr size_t kCount = std::size(kIconImages);
    // Fatal, because the loop walks the expected number of entries and not the one in the header.
    ASSERT_EQ(dir.count, kCount) << "icon group: number of images";
    ASSERT_GE(group.size, sizeof dir + kCount * sizeof(GroupIconEntry)) << "icon group: size";

    for (size_t i = 0; i < kCount; ++i) {
        const ExpectedIconImage& e = kIconImages[i];
        GroupIconEntry entry;
        // Entry i lies at 6 + 14 * i, so the third one (i = 2) starts at byte 34.
        std::memcpy(&entry, group.data + sizeof dir + i * sizeof entry, sizeof entry);
        std::string at = "icon entry " + std::to_string(i + 1) + " (expected " +
                         std::to_string(e.size) + "x" + std::to_string(e.size) + " at " +
                         std::to_string(e.bitCount) + " bpp)";
        EXPECT_EQ(entry.width, e.size) << at << ": field width";
        EXPECT_EQ(entry.height, e.size) << at << ": field height";
        EXPECT_EQ(entry.bitCount, e.bitCount) << at << ": field bitCount";
        EXPECT_EQ(entry.colorCount, e.colorCount) << at << ": field colorCount";

        Bytes image = Resource(module_, RT_ICON, entry.id, program.iconLanguage);
        if (image.data == nullptr) {
            ADD_FAILURE() << at << ": no icon image " << entry.id << " in language "
                          << program.iconLanguage;
            // Gives up on this image only; the remaining entries are still checked.
            continue;
        }
        EXPECT_EQ(image.size, entry.bytesInRes) << at << ": size of image " << entry.id;
        // The header is copied whole below, so a shorter image is reported and skipped.
        if (image.size < sizeof(BITMAPINFOHEADER)) {
            ADD_FAILURE() << at << ": image " << entry.id << " has only " << image.size << " bytes";
            continue;
        }
        BITMAPINFOHEADER header;
        std::memcpy(&header, image.data, sizeof header);
        // Establishes that the image begins with a plain BITMAPINFOHEADER, on which the checks of
        // width, height and depth rely.
        EXPECT_EQ(header.biSize, sizeof header) << at << ": image header biSize";
        EXPECT_EQ(header.biWidth, e.size) << at << ": image header biWidth";
        // An icon's bitmap stacks the colour image and the mask, and its header gives the height
        // of both: a 48-pixel image has biHeight 96.
        EXPECT_EQ(header.biHeight, 2 * e.size) << at << ": image header biHeight (with mask)";
        EXPECT_EQ(header.biBitCount, e.bitCount) << at << ": image header biBitCount";
    }
}

// ---------------------------------------------------------------------------------------------
// Version resource.

TEST_P(ProgramResources, VersionResource) {
    const Program& program = GetParam();
    // The size query wants a place for a handle that carries no information any more.
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    ASSERT_NE(size, 0u) << path_ << " has no version resource, error " << GetLastError();
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, info.data()));

    // VerQueryValueA hands out pointers into info instead of copies, so the buffer has to stay
    // alive and unchanged while fixed, translation and the string values are in use.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length))
        << "no fixed file information";
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu) << "fixed: signature";
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u) << "fixed: file version 1.0";
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u) << "fixed: file version .0.1";
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u) << "fixed: product version 1.0";
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u) << "fixed: product version .0.1";
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP)) << "fixed: file type";
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32)) << "fixed: file OS";

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length))
        << "no translation entry";
    // For this query the length is in bytes, so one pair is 4. The check also ensures that both
    // elements read below exist.
    ASSERT_EQ(length, 2 * sizeof(WORD)) << "translation: one (language, code page) pair";
    EXPECT_EQ(translation[0], program.versionLanguage) << "translation: language";
    EXPECT_EQ(translation[1], program.versionCodePage) << "translation: code page";

    char table[16];
    // Two groups of four hexadecimal digits make eight characters and a terminator.
    std::snprintf(table, sizeof table, "%04X%04X", program.versionLanguage,
                  program.versionCodePage);
    // A named string, because kStrings stores the pointer from its c_str() and reads it throughout
    // the loop.
    const std::string exe = std::string(program.name) + ".exe";
    const struct {
        const char* key;
        const char* value;  // nullptr: any non-empty value
    } kStrings[] = {
        {"CompanyName", nullptr},    {"FileDescription", program.description},
        {"FileVersion", "1.0.0.1"},  {"InternalName", exe.c_str()},
        {"LegalCopyright", nullptr}, {"OriginalFilename", exe.c_str()},
        {"ProductName", nullptr},    {"ProductVersion", "1.0.0.1"},
    };
    for (const auto& s : kStrings) {
        // Gives, for instance, \StringFileInfo\040904E4\FileVersion. A string table under any
        // other language and code page is not found, and every key is then reported as missing.
        std::string query = std::string("\\StringFileInfo\\") + table + "\\" + s.key;
        char* value = nullptr;
        UINT chars = 0;
        if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) ||
            value == nullptr) {
            ADD_FAILURE() << "string table " << table << ": no key " << s.key;
            // One missing key does not hide the others.
            continue;
        }
        if (s.value != nullptr) {
            EXPECT_STREQ(value, s.value) << "string table " << table << ": key " << s.key;
        } else {
            EXPECT_STRNE(value, "") << "string table " << table << ": key " << s.key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             // Makes the tests appear under the program's name, as in
                             // MainDialogTemplate/Mutex, instead of an index.
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// The program table against the built dialog: its caption is the program's name; its buttons are
// the table's, captions and numbers, in the order a person sees them (left to right); its text
// panes are the table's, top to bottom.

class ProgramTableRow : public testing::TestWithParam<std::string> {};

TEST(ProgramTable, EveryProgramHasItsExpectedResourcesHere) {
    ExpectEveryProgramCovered(
        kPrograms, [](const Program& p) { return p.name; }, "kPrograms");
}

// "CAPTION 1003" per button, left to right; "1007" per pane, top to bottom.
std::vector<std::string> Buttons(std::vector<Control> controls) {
    // Works on its own copy, so the caller's vector keeps the order of the template. Sorting by x
    // alone suits buttons in one row even when their y differs slightly: Mutex has them at 50,
    // 118, 188 and 250, giving LOCK 1003, UNLOCK 1002, REFRESH 1000, CLOSE 1001.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const Control& a, const Control& b) { return a.x < b.x; });
    std::vector<std::string> buttons;
    for (const Control& c : controls) {
        // The panes take part in the sort and are dropped here, which leaves the order of the
        // buttons as it is.
        if (c.windowClass == NameOrOrdinal::Ordinal(kButtonAtom)) {
            buttons.push_back(c.title.text + " " + std::to_string(c.id));
        }
    }
    return buttons;
}
std::vector<std::string> Panes(std::vector<Control> controls) {
    // Event, for example, stores its panes at y 82, 7 and 44, so the numbers 1003, 1005, 1004 come
    // out as 1005, 1004, 1003.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const Control& a, const Control& b) { return a.y < b.y; });
    std::vector<std::string> panes;
    for (const Control& c : controls) {
        if (c.windowClass == NameOrOrdinal::Ordinal(kStaticAtom)) {
            panes.push_back(std::to_string(c.id));
        }
    }
    return panes;
}

// Independent of the expected rows above: it holds the program table directly against the built
// dialog.
TEST_P(ProgramTableRow, AgreesWithTheBuiltDialog) {
    const programs::Program& program = programs::Named(GetParam());
    HMODULE module = LoadResources(ExePath(program.name));
    ASSERT_NE(module, nullptr);
    std::vector<WORD> languages = Languages(module, RT_DIALOG, kDialogId);
    // The table names no language, so the dialog is read in the only one it has, and there must be
    // exactly one for that choice to be clear.
    ASSERT_EQ(languages.size(), 1u) << "languages of dialog " << kDialogId;
    Bytes bytes = Resource(module, RT_DIALOG, kDialogId, languages[0]);
    ASSERT_NE(bytes.data, nullptr) << "no dialog " << kDialogId;
    Dialog dialog;
    try {
        dialog = DialogTemplateParser(bytes.data, bytes.size).Parse();
    } catch (const std::runtime_error& e) {
        // FAIL returns from the test, so the module has to be freed before it.
        FreeLibrary(module);
        FAIL() << "dialog " << kDialogId << ": " << e.what();
    }
    // Possible this early because the parsed Dialog owns copies of all its strings; bytes must not
    // be used from here on.
    FreeLibrary(module);

    // Taken in the table's own order and not sorted, so the comparison also requires the table to
    // list buttons from left to right and panes from top to bottom.
    std::vector<std::string> buttons, panes;
    for (const programs::Button& button : program.buttons) {
        // Has to produce the same format as Buttons, the caption, a space and the number, for the
        // lists to be comparable.
        buttons.push_back(button.caption + " " + std::to_string(button.control));
    }
    for (const programs::Pane& pane : program.panes) panes.push_back(std::to_string(pane.control));
    EXPECT_EQ(dialog.title, program.name) << "the dialog's caption";
    EXPECT_EQ(Buttons(dialog.controls), buttons) << "the buttons, left to right";
    EXPECT_EQ(Panes(dialog.controls), panes) << "the panes, top to bottom";
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTableRow, testing::ValuesIn(programs::Names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // The name serves as the test's suffix as it stands, so a name in the
                             // table has to consist of letters, digits and underscores and must
                             // not occur twice.
                             return info.param;
                         });

}  // namespace
