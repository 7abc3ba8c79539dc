#include <cstring>

#include "platform/kernel/codepage.h"
#include "platform/kernel/text_compare.h"
#include "win/text.h"

namespace win::text {

size_t CharSize(std::string_view s, size_t i) {
    return cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

int Compare(std::string_view a, std::string_view b, bool fold_case) {
    // Both texts stay on the same character boundaries while they agree: a lead byte
    // is a lead byte in both, so a trail byte is never folded.
    size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    while (i < n) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca == cb && cp932::IsLeadByte(ca)) {
            if (i + 1 >= n) break;
            unsigned char ta = static_cast<unsigned char>(a[i + 1]);
            unsigned char tb = static_cast<unsigned char>(b[i + 1]);
            if (ta != tb) return ta < tb ? -1 : 1;
            i += 2;
            continue;
        }
        if (fold_case) {
            ca = FoldLower(ca);
            cb = FoldLower(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
    }
    if (a.size() == b.size() && i >= n) return 0;
    // One text ran out (possibly inside a double-byte character both share): the rest
    // decides, byte by byte.
    for (; i < a.size() || i < b.size(); ++i) {
        if (i >= a.size()) return -1;
        if (i >= b.size()) return 1;
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

}  // namespace win::text

namespace {

template <unsigned char (*Fold)(unsigned char)>
LPSTR ChangeCase(LPSTR text) {
    if (text == nullptr) return nullptr;
    for (char* p = text; *p != 0;) {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p))) {
            p = AnsiNext(p);
            continue;
        }
        *p = static_cast<char>(Fold(static_cast<unsigned char>(*p)));
        ++p;
    }
    return text;
}

}  // namespace

LPSTR AnsiLower(LPSTR text) {
    return ChangeCase<win::text::FoldLower>(text);
}

LPSTR AnsiUpper(LPSTR text) {
    return ChangeCase<win::text::FoldUpper>(text);
}

char AnsiLower(char c) {
    return static_cast<char>(win::text::FoldLower(static_cast<unsigned char>(c)));
}

char AnsiUpper(char c) {
    return static_cast<char>(win::text::FoldUpper(static_cast<unsigned char>(c)));
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    return win::text::Compare(a ? a : "", b ? b : "", false);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    return win::text::Compare(a ? a : "", b ? b : "", true);
}

int lstrlen(LPCSTR text) {
    return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (dest == nullptr) return nullptr;
    if (src == nullptr) src = "";
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (dest == nullptr) return nullptr;
    if (src == nullptr) src = "";
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}
