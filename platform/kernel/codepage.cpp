/*
 * Converts between code page 932 bytes, Unicode code points and UTF-8, and steps through
 * double-byte strings. ToUtf8 walks its input by character through ToUnicode and AppendUtf8;
 * FromUtf8 does the reverse through NextUtf8 and FromUnicode. Both lookups answer 0 for "no
 * mapping", so their callers tell a real NUL apart before they substitute or reject. No state is
 * kept between calls.
 */
#include "platform/kernel/codepage.h"

#include <algorithm>
#include <cstdint>

#include "win/text.h"

namespace win::cp932 {

namespace {

// iconv's CP932, every mapping (0x5C, the wave dash, the NEC and IBM extensions) as
// tools/tables/make_tables.cpp took it from iconv when the program was built.
#include "cp932_table.inc"

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t NextUtf8(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the number of bytes that follow: 0xE3 >> 4 is 14, so
    // two; a stray continuation byte such as 0x80 fits no case and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text costs one byte only, so the bytes after it are
    // tried again on their own.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // Strips the length marker from the first byte: with two bytes to follow the mask is 0x0F, and
    // 0xE3 leaves 3.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (t & 0x3F);
    }
    i += extra + 1;
    return cp;
}

char32_t ToUnicode(unsigned code) {
    if (code < 0x100)
        return IsLeadByte(static_cast<unsigned char>(code)) ? 0 : kSingleToUnicode[code];
    unsigned lead = code >> 8, trail = code & 0xFF;
    // IsLeadByte also accepts 0xFD to 0xFF, which this lookup does not cover, so the lead is
    // bounded again here.
    if (code > 0xFFFF || !IsLeadByte(static_cast<unsigned char>(lead)) || lead > 0xFC ||
        trail < 0x40 || trail > 0xFC) {
        return 0;
    }
    // Joins the two lead ranges into one run of rows: 0x81 to 0x9F are rows 0 to 30, 0xE0 to 0xFC
    // are rows 31 to 59.
    unsigned row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return kDoubleToUnicode[row][trail - 0x40];
}

unsigned FromUnicode(char32_t cp) {
    if (cp == 0 || cp > 0xFFFF) return 0;
    const CodeOf* end = kFromUnicode + std::size(kFromUnicode);
    // The binary search relies on the table being sorted by cp; it stops at the first entry not
    // below cp, which may be a different one.
    const CodeOf* it = std::lower_bound(kFromUnicode, end, cp,
                                        [](const CodeOf& e, char32_t c) { return e.cp < c; });
    return it != end && it->cp == cp ? it->code : 0;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        // A lead byte that ends the text is looked up alone, finds no mapping and becomes U+FFFD.
        if (IsLeadByte(c) && i + 1 < text.size()) {
            code = (c << 8) | static_cast<unsigned char>(text[i + 1]);
            i += 2;
        } else {
            i += 1;
        }
        char32_t cp = c == 0 ? 0 : ToUnicode(code);
        if (cp == 0 && c != 0) cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextUtf8(utf8, i);
        unsigned code = cp < 0x80 ? static_cast<unsigned>(cp) : FromUnicode(cp);
        if (code == 0 && cp != 0) code = '?';
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

bool IsValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c)) {
            if (i + 1 >= text.size()) return false;
            if (ToUnicode((c << 8) | static_cast<unsigned char>(text[i + 1])) == 0) return false;
            i += 2;
        } else {
            if (c != 0 && ToUnicode(c) == 0) return false;
            i += 1;
        }
    }
    return true;
}

}  // namespace win::cp932

BOOL IsDBCSLeadByte(BYTE c) {
    return win::cp932::IsLeadByte(c) ? TRUE : FALSE;
}

LPSTR AnsiNext(LPCSTR p) {
    if (*p == 0) return const_cast<LPSTR>(p);
    // A lead byte right before the terminator moves by one, so a walk cannot jump over the NUL.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != 0) return const_cast<LPSTR>(p + 2);
    return const_cast<LPSTR>(p + 1);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR p) {
    if (p <= start) return const_cast<LPSTR>(start);
    // Walk forward from the start: a trail byte can look like a lead byte, so only
    // a walk from a known character boundary tells where the previous one begins.
    LPCSTR q = start;
    for (;;) {
        LPCSTR next = AnsiNext(q);
        // The character whose successor reaches or passes p is the previous one, even when p
        // points at its second byte. When next equals q the terminator came before p, and the loop
        // must end there.
        if (next >= p || next == q) return const_cast<LPSTR>(q);
        q = next;
    }
}
