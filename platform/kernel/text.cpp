/*
 * Folds, compares, measures and copies code page 932 text for the lstr and Ansi calls. Comparison
 * goes through tables built at compile time, while case changes edit the text in place; both step
 * over double-byte characters so that a trail byte is not mistaken for a letter. The API functions
 * accept null pointers and hand the work to the shared helpers or the C library.
 */
#include <cstring>

#include "platform/kernel/codepage.h"
#include "platform/kernel/text_compare.h"
#include "win/text.h"

namespace win::text {

// The index must lie inside the text. A lead byte as the last byte counts as 1, so stepping by the
// result never passes the end.
size_t CharSize(std::string_view s, size_t i) {
    return cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

namespace {

struct Tables {
    unsigned char same[256];
    unsigned char lower[256];
    bool lead[256];
};

constexpr Tables MakeTables() {
    Tables t{};
    for (int c = 0; c < 256; ++c) {
        t.same[c] = static_cast<unsigned char>(c);
        t.lower[c] = FoldLower(static_cast<unsigned char>(c));
        t.lead[c] = cp932::IsLeadByte(static_cast<unsigned char>(c));
    }
    return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

int Compare(const char* a, const char* b, bool fold_case) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    // The identity table lets one loop serve both the exact and the folded comparison.
    const unsigned char* fold = fold_case ? kTables.lower : kTables.same;
    // Both texts stay on the same character boundaries while they agree: a lead byte
    // folds to itself and is a lead byte in both, so a trail byte is never folded.
    for (;; ++p, ++q) {
        unsigned ca = fold[*p];
        unsigned cb = fold[*q];
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
        if (kTables.lead[ca]) {
            ca = *++p;
            cb = *++q;
            if (ca != cb) return ca < cb ? -1 : 1;
            // A lead byte may be followed directly by the terminator; without this check the loop
            // would run on past the end of both texts.
            if (ca == 0) return 0;
        }
    }
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        size_t n = CharSize(a, i);
        if (n == 2) {
            // The sizes are equal, so b also has a byte at i + 1.
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (kTables.lower[static_cast<unsigned char>(a[i])] !=
                   kTables.lower[static_cast<unsigned char>(b[i])]) {
            return false;
        }
        i += n;
    }
    return true;
}

}  // namespace win::text

namespace {

template <unsigned char (*Fold)(unsigned char)>
LPSTR ChangeCase(LPSTR text) {
    if (text == nullptr) return nullptr;
    for (char* p = text; *p != 0;) {
        // A trail byte can have a letter's value: 0x83 0x41 is one character, and folding its 0x41
        // to 0x61 would make it another.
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
    // Null compares as an empty text, so two nulls are equal.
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
    // The 1 added carries the terminator along. memmove allows the texts to overlap, but dest must
    // have the room.
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (dest == nullptr) return nullptr;
    if (src == nullptr) src = "";
    // Both lengths are taken before any byte moves, so appending a text to itself works: "ab"
    // becomes "abab".
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}
