// Dialog templates:
//
//     dialog DLG_INPUT
//         caption "データ入力"
//         position 18 28 208 72
//         style WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME
//         control static 101 "説明" 12 12 128 32 SS_LEFT
//         control edit 102 "" 12 44 128 12 ES_AUTOHSCROLL WS_BORDER WS_TABSTOP
//         control "KivCustom" -1 "" 8 8 4 20
//     end
//
// compiled as the 16-bit templates were laid out (resource type 5): the dialog's style,
// item count, x, y, cx, cy, menu, class, caption (and point size and face with a font),
// then for each control x, y, cx, cy, id, style, class (0x80 + n for the predefined ones,
// else its name), text, and a count of extra bytes (0).
#include <map>

#include "tools/rc/compiler.h"

namespace rc {

namespace {

// The predefined Windows resource type for dialogs; it goes out as the type key of each resource
// made here.
constexpr std::uint16_t kDialogType = 5;

// The map is built on the first call and shared by later ones. Some names cover several bits:
// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so "~WS_CAPTION" clears both. Some share a
// value, as WS_GROUP and WS_MINIMIZEBOX do, because their meaning depends on whether a control or
// a window carries them. The low BS_ and SS_ values are numbers, not separate flags:
// BS_DEFPUSHBUTTON and BS_CHECKBOX on one line combine to 3, which is BS_AUTOCHECKBOX.
const std::map<std::string, std::uint32_t>& StyleNames() {
    static const std::map<std::string, std::uint32_t> names = {
        {"WS_POPUP", 0x80000000},
        {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000},
        {"WS_VISIBLE", 0x10000000},
        {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000},
        {"WS_CLIPCHILDREN", 0x02000000},
        {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000},
        {"WS_BORDER", 0x00800000},
        {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000},
        {"WS_HSCROLL", 0x00100000},
        {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000},
        {"WS_GROUP", 0x00020000},
        {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000},
        {"WS_MAXIMIZEBOX", 0x00010000},
        {"DS_ABSALIGN", 0x01},
        {"DS_SYSMODAL", 0x02},
        {"DS_LOCALEDIT", 0x20},
        {"DS_MODALFRAME", 0x80},
        {"DS_NOIDLEMSG", 0x100},
        {"BS_PUSHBUTTON", 0x00},
        {"BS_DEFPUSHBUTTON", 0x01},
        {"BS_CHECKBOX", 0x02},
        {"BS_AUTOCHECKBOX", 0x03},
        {"BS_RADIOBUTTON", 0x04},
        {"BS_3STATE", 0x05},
        {"BS_AUTO3STATE", 0x06},
        {"BS_GROUPBOX", 0x07},
        {"BS_AUTORADIOBUTTON", 0x09},
        {"BS_OWNERDRAW", 0x0B},
        {"BS_LEFTTEXT", 0x20},
        {"SS_LEFT", 0x00},
        {"SS_CENTER", 0x01},
        {"SS_RIGHT", 0x02},
        {"SS_ICON", 0x03},
        {"SS_BLACKRECT", 0x04},
        {"SS_GRAYRECT", 0x05},
        {"SS_WHITERECT", 0x06},
        {"SS_BLACKFRAME", 0x07},
        {"SS_GRAYFRAME", 0x08},
        {"SS_WHITEFRAME", 0x09},
        {"SS_SIMPLE", 0x0B},
        {"SS_LEFTNOWORDWRAP", 0x0C},
        {"SS_NOPREFIX", 0x80},
        {"ES_LEFT", 0x00},
        {"ES_CENTER", 0x01},
        {"ES_RIGHT", 0x02},
        {"ES_UPPERCASE", 0x08},
        {"ES_LOWERCASE", 0x10},
        {"ES_PASSWORD", 0x20},
        {"ES_AUTOHSCROLL", 0x80},
        {"ES_NOHIDESEL", 0x100},
        {"ES_READONLY", 0x800},
        {"LBS_NOTIFY", 0x01},
        {"LBS_SORT", 0x02},
        {"LBS_NOREDRAW", 0x04},
        {"LBS_HASSTRINGS", 0x40},
        {"LBS_NOINTEGRALHEIGHT", 0x100},
        {"LBS_WANTKEYBOARDINPUT", 0x400},
        {"LBS_STANDARD", 0x00A00003},
    };
    return names;
}

// The order matters: a class's position here plus 0x80 is the byte written for it, so button is
// 0x80 and combobox 0x85. The loop that searches this array has its length, 6, written out.
const char* const kPredefined[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};

// A number, or a word "-N" for a negative one.
bool SignedNumber(const Token& t, long& out) {
    if (t.kind == Token::Kind::kNumber) {
        out = static_cast<long>(t.number);
        return true;
    }
    // A negative number arrives as a word, so its digits are read by hand. A lone "-" is too short
    // and is refused.
    if (t.kind != Token::Kind::kWord || t.text.size() < 2 || t.text[0] != '-') return false;
    long v = 0;
    for (std::size_t i = 1; i < t.text.size(); ++i) {
        char c = t.text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v cannot overflow however long the word is. The lowest
        // value accepted is -32768, the smallest signed 16-bit number.
        if (v > 32768) return false;
    }
    out = -v;
    return true;
}

// Writes the low 16 bits, low byte first. A negative coordinate converted to unsigned keeps its
// two's complement form: -5 becomes 0xFFFB and is written as FB FF.
void Word(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The low word goes first, so the style 0x80C80080 is written as 80 00 C8 80.
void Dword(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Word(out, v & 0xFFFF);
    Word(out, v >> 16);
}

// Writes the bytes and a closing zero. An empty string is therefore a single zero byte, which is
// how the template marks an absent menu, class or caption.
void Text(std::vector<std::uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// One parsed control line, held until the whole block has been read, because the template gives
// the number of controls before the first of them. Either predefined is 0 to 5 or it stays -1 and
// class_name holds the class.
struct Control {
    long x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    std::uint32_t style = 0;
    int predefined = -1;
    std::string class_name;
    std::string text;
};

// Keeps no state between blocks: everything Translate gathers is local to the call. Numbers and
// Styles are static helpers shared by the dialog's own lines and its control lines.
class DialogTranslator final : public Translator {
  public:
    std::string_view Kind() const override { return "dialog"; }

    // Reads all lines into local variables first and writes the template afterwards, so the lines
    // may come in any order; only the controls keep theirs. A fault in a line is reported and
    // reading goes on, so one run can name several faults, but ok then prevents the resource from
    // being added.
    void Translate(const Block& block, Compilation& out) override {
        const auto& head = block.header->tokens;
        Resource r;
        r.type = Key{kDialogType, {}};
        r.file = block.file;
        r.line = block.header->number;
        if (head.size() != 2 || !ParseName(head[1], r.name)) {
            out.Error(block.file, r.line, "a dialog is \"dialog NAME\" (a word or a number)");
            return;
        }
        // Starts at zero and gathers bits over all "style" lines. Unlike a control, a dialog gets
        // no style by default, so WS_VISIBLE, for example, has to be written out.
        std::uint32_t style = 0;
        bool have_position = false;
        long rect[4] = {};
        std::string caption, class_name, font;
        long point_size = 0;
        bool have_font = false;
        std::vector<Control> controls;
        bool ok = true;
        for (const Line* line : block.body) {
            const auto& t = line->tokens;
            // Reports at the current line and marks the dialog as failed, but does not leave the
            // loop. Each caller has to skip the rest of its own line.
            auto fail = [&](const std::string& message) {
                out.Error(block.file, line->number, message);
                ok = false;
            };
            // Relies on each line having at least one token; t[0] is read without a test.
            const std::string& what = t[0].text;
            if (t[0].kind != Token::Kind::kWord) {
                fail("a dialog line starts with caption, position, style, font, class or control");
            } else if (what == "caption" || what == "class") {
                std::string text;
                if (t.size() != 2 || t[1].kind != Token::Kind::kString) {
                    fail("\"" + what + "\" takes one string");
                } else if (!ToCodePage932(t[1].text, text)) {
                    fail("the text has a character that code page 932 does not have");
                } else {
                    (what == "caption" ? caption : class_name) = text;
                }
            } else if (what == "position") {
                if (t.size() != 5 || !Numbers(t, 1, rect)) {
                    fail("\"position\" takes x, y, width and height in dialog units");
                } else {
                    have_position = true;
                }
            } else if (what == "style") {
                // On failure some words of the line may already have changed style. That does no
                // harm, since fail has cleared ok and no template is written.
                if (!Styles(t, 1, style, fail)) continue;
            } else if (what == "font") {
                if (t.size() != 3 || t[1].kind != Token::Kind::kNumber ||
                    t[2].kind != Token::Kind::kString || !ToCodePage932(t[2].text, font)) {
                    fail("\"font\" takes a point size and a face name in quotes");
                } else {
                    point_size = t[1].number;
                    have_font = true;
                }
            } else if (what == "control") {
                Control c;
                // Eight tokens are the word "control", class, id, text and four numbers. The test
                // allows t[1] to t[7] to be read below without further checks; styles start at
                // t[8].
                if (t.size() < 8) {
                    fail(
                        "a control is \"control CLASS ID \\\"TEXT\\\" X Y WIDTH HEIGHT "
                        "[STYLE...]\"");
                    continue;
                }
                // Quotes decide the kind of class: a quoted name is written as text, even
                // "button", while an unquoted word must be one of the predefined classes, in lower
                // case.
                if (t[1].kind == Token::Kind::kString) {
                    if (!ToCodePage932(t[1].text, c.class_name) || c.class_name.empty()) {
                        fail("a class name is a text of code page 932, not empty");
                        continue;
                    }
                } else {
                    for (int k = 0; k < 6; ++k) {
                        if (t[1].text == kPredefined[k]) c.predefined = k;
                    }
                    if (c.predefined < 0) {
                        fail("unknown control class " + t[1].text +
                             " (known: button, edit, static, listbox, scrollbar, combobox, or a "
                             "name in quotes)");
                        continue;
                    }
                }
                long id = 0;
                // The id is stored in 16 bits, so -1 becomes 0xFFFF, the same value as 65535. It
                // is the usual id for controls the program never refers to, such as static text.
                if (!SignedNumber(t[2], id) || id < -1 || id > 0xFFFF) {
                    fail("a control id is a number from -1 to 65535");
                    continue;
                }
                c.id = static_cast<std::uint16_t>(id & 0xFFFF);
                if (t[3].kind != Token::Kind::kString || !ToCodePage932(t[3].text, c.text)) {
                    fail("a control's text is a string in quotes, of code page 932");
                    continue;
                }
                long box[4];
                if (!Numbers(t, 4, box)) {
                    fail("a control's x, y, width and height are numbers in dialog units");
                    continue;
                }
                c.x = box[0], c.y = box[1], c.cx = box[2], c.cy = box[3];
                // These are set before the line's own styles are read, so a control can drop one:
                // "~WS_VISIBLE" leaves 0x40000000 and the control starts hidden.
                c.style = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
                if (!Styles(t, 8, c.style, fail)) continue;
                controls.push_back(std::move(c));
            } else {
                fail("unknown dialog line \"" + what +
                     "\" (known: caption, position, style, font, class, control)");
            }
        }
        if (!have_position) {
            out.Error(block.file, r.line, "the dialog has no \"position\" line");
            ok = false;
        }
        // The template stores the count in one byte, so a 256th control would wrap it to zero.
        if (controls.size() > 255) {
            out.Error(block.file, r.line, "a dialog holds at most 255 controls");
            ok = false;
        }
        // All faults are gathered by now. From here on the bytes are written in the fixed order of
        // the template, and nothing can fail.
        if (!ok) return;
        // The flag tells Windows that a point size and a face name follow the caption. It is tied
        // to the "font" line because setting it without those fields, or the reverse, would shift
        // everything after the caption.
        if (have_font) style |= 0x40;  // DS_SETFONT
        Dword(r.data, style);
        r.data.push_back(static_cast<std::uint8_t>(controls.size()));
        for (long v : rect) Word(r.data, static_cast<std::uint32_t>(v));
        Text(r.data, "");  // no menu
        Text(r.data, class_name);
        Text(r.data, caption);
        // Must stand between the caption and the first control, and only when the flag was set
        // above.
        if (have_font) {
            Word(r.data, static_cast<std::uint32_t>(point_size));
            Text(r.data, font);
        }
        for (const Control& c : controls) {
            for (long v : {c.x, c.y, c.cx, c.cy}) Word(r.data, static_cast<std::uint32_t>(v));
            Word(r.data, c.id);
            Dword(r.data, c.style);
            // A class takes one of two forms, told apart by the first byte: a single byte from
            // 0x80 up for a predefined class, or else a name ending in zero. An edit control is
            // just the byte 0x81.
            if (c.predefined >= 0) {
                r.data.push_back(static_cast<std::uint8_t>(0x80 + c.predefined));
            } else {
                Text(r.data, c.class_name);
            }
            Text(r.data, c.text);
            // The count of extra bytes is zero, so the next control starts right after it.
            r.data.push_back(0);
        }
        out.resources.push_back(std::move(r));
    }

  private:
    // Reads four numbers from t[from] on and keeps each within -32768 to 32767, so that it fits a
    // signed 16-bit word. On false, v may be partly filled. A "position" line starts at 1 and a
    // control at 4.
    static bool Numbers(const std::vector<Token>& t, std::size_t from, long (&v)[4]) {
        if (t.size() < from + 4) return false;
        for (std::size_t i = 0; i < 4; ++i) {
            if (!SignedNumber(t[from + i], v[i]) || v[i] > 0x7FFF) return false;
        }
        return true;
    }

    // Style words from t[from] on: a name, a number, or "~NAME" to take a style away.
    template <typename Fail>
    static bool Styles(const std::vector<Token>& t, std::size_t from, std::uint32_t& style,
                       Fail& fail) {
        // Words apply from left to right, so order counts: "WS_BORDER ~WS_BORDER" ends without the
        // border, the other way round with it. No words at all is valid and leaves style
        // unchanged.
        for (std::size_t i = from; i < t.size(); ++i) {
            if (t[i].kind == Token::Kind::kNumber) {
                // Numbers can only add bits; taking bits away needs a name with "~".
                style |= t[i].number;
                continue;
            }
            bool remove =
                t[i].kind == Token::Kind::kWord && !t[i].text.empty() && t[i].text[0] == '~';
            std::string name = remove ? t[i].text.substr(1) : t[i].text;
            auto it = StyleNames().find(name);
            // The kind is tested as well as the name, so a quoted "WS_BORDER" is refused although
            // the map has that text.
            if (t[i].kind != Token::Kind::kWord || it == StyleNames().end()) {
                fail("unknown style " + t[i].text);
                return false;
            }
            if (remove) {
                style &= ~it->second;
            } else {
                style |= it->second;
            }
        }
        return true;
    }
};

}  // namespace

// Gives the translator through its base class; the object is ready for use as it is, having no
// fields to set.
std::unique_ptr<Translator> MakeDialogTranslator() {
    return std::make_unique<DialogTranslator>();
}

}  // namespace rc
