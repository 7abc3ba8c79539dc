/*
 * Turns the bytes of a compiled dialog template into a DialogTemplate and back. Parsing takes the
 * fields in order through a Reader whose failure flag stays down once a read has passed the end,
 * so the single reads go untested and the flag is looked at before each item and before the result
 * is returned. Building appends the fields in the same order, low byte first; that order is the
 * format, so both sides have to change together.
 */
#include "platform/user/dialog_template.h"

#include <cstring>

namespace win::user {

namespace {

// The position in this list is the class byte less 0x80: 0x80 is "button", 0x85 "combobox". The
// parser's upper limit and the builder's loop both count on six entries.
const char* const kPredefined[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};

class Reader {
  public:
    Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    BYTE Byte() {
        if (pos_ + 1 > size_) return Fail();
        return data_[pos_++];
    }
    WORD Word() {
        // Two statements, because the operands of | have no fixed order and the low byte must be
        // read first: 34 12 gives 0x1234.
        BYTE lo = Byte();
        BYTE hi = Byte();
        return static_cast<WORD>(lo | (hi << 8));
    }
    DWORD Dword() {
        WORD lo = Word();
        WORD hi = Word();
        return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    }
    int Signed() { return static_cast<std::int16_t>(Word()); }
    std::string String() {
        std::string s;
        while (ok_) {
            BYTE c = Byte();
            if (!ok_ || c == 0) break;
            s += static_cast<char>(c);
        }
        return s;
    }
    // A name or "#number" after 0xFF.
    std::string NameOrOrdinal() {
        // Only peeks, so a first byte other than 0xFF still belongs to the string; FF 05 00 gives
        // "#5". At the end of the data String() is left to record the failure.
        if (pos_ < size_ && data_[pos_] == 0xFF) {
            ++pos_;
            return "#" + std::to_string(Word());
        }
        return String();
    }
    void Skip(std::size_t n) {
        if (pos_ + n > size_) {
            Fail();
            return;
        }
        pos_ += n;
    }

  private:
    BYTE Fail() {
        ok_ = false;
        return 0;
    }
    const BYTE* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

void PutWord(std::vector<BYTE>& out, WORD v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void PutDword(std::vector<BYTE>& out, DWORD v) {
    PutWord(out, static_cast<WORD>(v & 0xFFFF));
    PutWord(out, static_cast<WORD>(v >> 16));
}

void PutString(std::vector<BYTE>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const BYTE* data, std::size_t size) {
    if (!data) return std::nullopt;
    Reader r(data, size);
    DialogTemplate t;
    t.style = r.Dword();
    int count = r.Byte();
    t.x = r.Signed();
    t.y = r.Signed();
    t.cx = r.Signed();
    t.cy = r.Signed();
    t.menu = r.NameOrOrdinal();
    t.class_name = r.String();
    t.caption = r.String();
    // The bit decides whether the font fields are present at all; reading them without it would
    // shift every item after them.
    if (t.style & 0x40) {  // DS_SETFONT
        t.point_size = r.Word();
        t.font = r.String();
    }
    for (int i = 0; i < count && r.ok(); ++i) {
        DialogItem item;
        item.x = r.Signed();
        item.y = r.Signed();
        item.cx = r.Signed();
        item.cy = r.Signed();
        item.id = r.Word();
        item.style = r.Dword();
        BYTE kind = r.Byte();
        // The byte is either a code for a predefined class (0x81 is "edit") or already the first
        // character of a class name, which is why it is put back in front of the rest below.
        if (kind >= 0x80) {
            if (kind > 0x85) return std::nullopt;
            item.class_name = kPredefined[kind - 0x80];
        } else if (kind != 0) {
            item.class_name = std::string(1, static_cast<char>(kind)) + r.String();
        } else {
            return std::nullopt;  // a control needs a class
        }
        item.text = r.NameOrOrdinal();
        r.Skip(r.Byte());
        t.items.push_back(std::move(item));
    }
    if (!r.ok()) return std::nullopt;
    return t;
}

std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& t) {
    std::vector<BYTE> out;
    PutDword(out, t.style);
    out.push_back(static_cast<BYTE>(t.items.size()));
    PutWord(out, static_cast<WORD>(t.x));
    PutWord(out, static_cast<WORD>(t.y));
    PutWord(out, static_cast<WORD>(t.cx));
    PutWord(out, static_cast<WORD>(t.cy));
    PutString(out, t.menu);
    PutString(out, t.class_name);
    PutString(out, t.caption);
    if (t.style & 0x40) {
        PutWord(out, static_cast<WORD>(t.point_size));
        PutString(out, t.font);
    }
    for (const DialogItem& item : t.items) {
        PutWord(out, static_cast<WORD>(item.x));
        PutWord(out, static_cast<WORD>(item.y));
        PutWord(out, static_cast<WORD>(item.cx));
        PutWord(out, static_cast<WORD>(item.cy));
        PutWord(out, item.id);
        PutDword(out, item.style);
        bool predefined = false;
        for (BYTE k = 0; k < 6; ++k) {
            if (item.class_name == kPredefined[k]) {
                out.push_back(static_cast<BYTE>(0x80 + k));
                predefined = true;
            }
        }
        if (!predefined) PutString(out, item.class_name);
        PutString(out, item.text);
        // No extra bytes: the parser skips them and DialogItem has no place for them.
        out.push_back(0);
    }
    return out;
}

}  // namespace win::user
