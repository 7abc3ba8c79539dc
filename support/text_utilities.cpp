#include "support/text_utilities.h"

#include <cstring>

namespace {

// The number of bytes of the whole characters of text that fit in limit bytes.
int WholeCharacters(const char* text, int limit) {
    const char* p = text;
    for (;;) {
        const char* next = AnsiNext(p);
        if (next == p || next - text > limit) break;
        p = next;
    }
    return static_cast<int>(p - text);
}

// One result buffer per operation. The result is built in a scratch copy first, since
// an argument may be the very buffer that is about to be overwritten.
struct Result {
    char text[kTextBufferSize];
};

LPSTR Store(Result& result, const char* bytes, int n) {
    char scratch[kTextBufferSize];
    if (n < 0) n = 0;
    if (n > kTextBufferSize - 1) n = WholeCharacters(bytes, kTextBufferSize - 1);
    std::memcpy(scratch, bytes, static_cast<size_t>(n));
    scratch[n] = 0;
    std::memcpy(result.text, scratch, static_cast<size_t>(n) + 1);
    return result.text;
}

const char* OrEmpty(LPCSTR text) {
    return text == nullptr ? "" : text;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

LPSTR JoinText(LPCSTR a, LPCSTR b) {
    static Result result;
    a = OrEmpty(a);
    b = OrEmpty(b);
    char joined[kTextBufferSize];
    int n = WholeCharacters(a, kTextBufferSize - 1);
    std::memcpy(joined, a, static_cast<size_t>(n));
    int m = WholeCharacters(b, kTextBufferSize - 1 - n);
    std::memcpy(joined + n, b, static_cast<size_t>(m));
    return Store(result, joined, n + m);
}

void CopyText(LPSTR to, LPCSTR from, int size) {
    if (size < 1) return;
    from = OrEmpty(from);
    int n = WholeCharacters(from, size - 1);
    std::memmove(to, from, static_cast<size_t>(n));
    to[n] = 0;
}

LPSTR LeftText(LPCSTR text, int n) {
    static Result result;
    text = OrEmpty(text);
    int length = lstrlen(text);
    if (n < 1) n = 0;
    if (n > length) n = length;
    return Store(result, text, n);
}

LPSTR RightText(LPCSTR text, int n) {
    static Result result;
    text = OrEmpty(text);
    int length = lstrlen(text);
    if (n < 1) n = 0;
    if (n > length) n = length;
    return Store(result, text + length - n, n);
}

LPSTR MidText(LPCSTR text, int start, int n) {
    static Result result;
    text = OrEmpty(text);
    int length = lstrlen(text);
    if (n < 1 || start < 0 || start >= length) return Store(result, "", 0);
    if (n > length - start) n = length - start;
    return Store(result, text + start, n);
}

int FindChar(LPCSTR text, char c) {
    text = OrEmpty(text);
    for (const char* p = text; *p != 0; p = AnsiNext(p)) {
        if (*p == c && AnsiNext(p) == p + 1) return static_cast<int>(p - text);
    }
    return -1;
}

int FindLastChar(LPCSTR text, char c) {
    text = OrEmpty(text);
    int found = -1;
    // A forward walk meets the same characters as stepping back with AnsiPrev from the
    // end, in one pass.
    for (const char* p = text; *p != 0; p = AnsiNext(p)) {
        if (*p == c && AnsiNext(p) == p + 1) found = static_cast<int>(p - text);
    }
    return found;
}

LPSTR TrimText(LPCSTR text) {
    static Result result;
    text = OrEmpty(text);
    const char* begin = text;
    while (IsBlank(*begin)) begin = AnsiNext(begin);
    // The end of the last character that is not a blank, found in one forward walk; it
    // is where stepping back with AnsiPrev over the trailing blanks stops.
    const char* end = begin;
    for (const char* p = begin; *p != 0;) {
        const char* next = AnsiNext(p);
        if (next != p + 1 || !IsBlank(*p)) end = next;
        p = next;
    }
    return Store(result, begin, static_cast<int>(end - begin));
}

BOOL NormaliseDirectory(LPSTR text, int buffer_size) {
    if (text == nullptr) return FALSE;
    int length = lstrlen(text);
    BOOL ends = FALSE;
    if (length > 0) {
        const char* last = AnsiPrev(text, text + length);
        ends = last + 1 == text + length && *last == '\\';
    }
    BOOL ok = TRUE;
    if (!ends) {
        if (length + 2 <= buffer_size) {
            text[length] = '\\';
            text[length + 1] = 0;
        } else {
            ok = FALSE;
        }
    }
    AnsiLower(text);
    return ok;
}

LONG NumberOf(LPCSTR text) {
    const char* p = OrEmpty(text);
    // The C run time's white space: blank, tab, line feed, vertical tab, form feed, CR.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Accumulate as a negative number so that the most negative LONG fits.
    constexpr LONG kMin = -2147483647 - 1;
    constexpr LONG kMax = 2147483647;
    LONG value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        if (value < (kMin + digit) / 10) {
            overflow = true;
        } else {
            value = value * 10 - digit;
        }
    }
    if (overflow) return negative ? kMin : kMax;
    if (!negative) return value == kMin ? kMax : -value;
    return value;
}

LPSTR NumberText(LONG value, int width) {
    static Result result;
    char digits[16];
    int n = wsprintf(digits, "%ld", value);
    if (width > kTextBufferSize - 1) width = kTextBufferSize - 1;
    char field[kTextBufferSize];
    int pad = width > n ? width - n : 0;
    std::memset(field, ' ', static_cast<size_t>(pad));
    std::memcpy(field + pad, digits, static_cast<size_t>(n));
    return Store(result, field, pad + n);
}
