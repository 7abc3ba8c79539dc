#include "win/text.h"

#include "platform/kernel/text_compare.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

TEST(Text, CaseChangesAsciiLettersOnlyAndLeavesTrailBytesAlone) {
    struct Case {
        const char* text;
        const char* lower;
        const char* upper;
    } cases[] = {
        {"C:\\Pics\\Abc.BMP", "c:\\pics\\abc.bmp", "C:\\PICS\\ABC.BMP"},
        // 0x82 0x60 is full-width "Ａ" (its trail byte is a '`'); 0x83 0x41 is katakana
        // "ア", whose trail byte is an 'A'; 0x82 0x81 is full-width "ａ".
        {"\x83\x41Z\x82\x60", "\x83\x41z\x82\x60", "\x83\x41Z\x82\x60"},
        {"\x82\x81q", "\x82\x81q", "\x82\x81Q"},
        // Half-width katakana and other single bytes above 0x7F stay.
        {"\xB1\xDFx\x7F", "\xB1\xDFx\x7F", "\xB1\xDFX\x7F"},
        // A lead byte before the terminator is one byte, and nothing is read past it.
        {"A\x83", "a\x83", "A\x83"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string lower = c.text;
        std::string upper = c.text;
        EXPECT_EQ(AnsiLower(lower.data()), lower.data());
        EXPECT_EQ(lower, c.lower) << c.text;
        AnsiUpper(upper.data());
        EXPECT_EQ(upper, c.upper) << c.text;
    }
    EXPECT_EQ(AnsiLower('Q'), 'q');
    EXPECT_EQ(AnsiUpper('q'), 'Q');
    EXPECT_EQ(AnsiLower('['), '[');
    EXPECT_EQ(AnsiUpper('\xE0'), '\xE0');
    EXPECT_EQ(AnsiLower(static_cast<LPSTR>(nullptr)), nullptr);
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(Text, CompareOrder) {
    struct Case {
        const char* a;
        const char* b;
        int cmp;
        int cmpi;
    } cases[] = {
        {"abc", "abc", 0, 0},
        {"ABC", "abc", -1, 0},
        {"Bac Data", "bac data", -1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},  // a prefix sorts first
        {"", "a", -1, -1},
        {"a", "B", 1, -1},   // folded: "a" < "b"
        {"_", "a", -1, -1},  // letters fold to lower case, so '_' (0x5F) comes before them
        {"_", "A", 1, -1},
        {"[", "a", -1, -1},
        // Double-byte characters compare by lead, then trail; their trail bytes are
        // never folded: "ア" (83 41) and "ャ" (83 61) differ.
        {"\x83\x41", "\x83\x61", -1, -1},
        {"x\x83\x41", "X\x83\x41", 1, 0},
        // Half-width katakana (single bytes A1-DF) lie between the two lead byte ranges.
        {"\xB1", "\x82\xA0", 1, 1},
        {"\xB1", "\xE0\x40", -1, -1},
        {"z", "\xB1", -1, -1},
        // A lone lead byte at the end sorts before the same lead with its trail.
        {"\x83", "\x83\x41", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp) << c.a << " : " << c.b;
        EXPECT_EQ(lstrcmp(c.b, c.a), -c.cmp) << c.b << " : " << c.a;
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi) << c.a << " : " << c.b;
        EXPECT_EQ(lstrcmpi(c.b, c.a), -c.cmpi) << c.b << " : " << c.a;
        EXPECT_EQ(win::text::EqualNoCase(c.a, c.b), c.cmpi == 0) << c.a << " : " << c.b;
    }
    EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
    EXPECT_EQ(Sign(lstrcmpi(nullptr, "a")), -1);
}

TEST(Text, LengthCopyAppend) {
    char buffer[32] = "stale text";
    EXPECT_EQ(lstrcpy(buffer, "c:\\"), buffer);
    EXPECT_EQ(lstrcat(buffer, "\x95\x5C.ini"), buffer);
    EXPECT_STREQ(buffer, "c:\\\x95\x5C.ini");
    EXPECT_EQ(lstrlen(buffer), 9);
    EXPECT_EQ(lstrlen(nullptr), 0);
    lstrcat(buffer, nullptr);
    EXPECT_EQ(lstrlen(buffer), 9);
    lstrcpy(buffer, nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
}

std::string Format(const char* format, ...) {
    char out[1100];
    std::memset(out, 'Z', sizeof out);
    va_list args;
    va_start(args, format);
    int n = wvsprintf(out, format, args);
    va_end(args);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out))) << format;
    return out;
}

TEST(Text, FormatConversions) {
    struct Case {
        std::string got;
        const char* want;
    } cases[] = {
        {Format("%s=%d", "XS", 120), "XS=120"},
        {Format("(Error = %04d)", 9996), "(Error = 9996)"},
        {Format("%04d", 7), "0007"},
        {Format("%04d ", 12345), "12345 "},
        {Format("%04d", -5), "-005"},
        {Format("[%5d][%-5d][%-05d]", 42, 42, 42), "[   42][42   ][42   ]"},
        {Format("%u %x %X %#x", 65535, 0xBEEF, 0xBEEF, 255), "65535 beef BEEF 0xff"},
        // Without "l" a number is the low 16 bits of its argument, as the 16-bit stack
        // passed it.
        {Format("%d %u %x", 40000, 70000, 0x12345), "-25536 4464 2345"},
        {Format("%d", -1), "-1"},
        {Format("%ld %lu %lx %lX", LONG{-100000}, DWORD{4000000000u}, DWORD{0xCAFEF00Du},
                DWORD{0xCAFEF00Du}),
         "-100000 4000000000 cafef00d CAFEF00D"},
        {Format("%ld", LONG{INT_MIN}), "-2147483648"},
        {Format("%c%c", 'o', 'k'), "ok"},
        {Format("[%8s][%-8s][%.2s]", "abc", "abc", "abcdef"), "[     abc][abc     ][ab]"},
        // A precision does not split a double-byte character.
        {Format("[%.3s]", "a\x95\x5C\x95\x5C"), "[a\x95\x5C]"},
        {Format("%.3d", 7), "007"},
        {Format("100%% %s", static_cast<const char*>(nullptr)), "100% (null)"},
        {Format("%q"), "q"},
        {Format("tail %"), "tail "},
        {Format("\x83\x41%s\r%04d ", "\x95\x5C", 3), "\x83\x41\x95\x5C\r0003 "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Text, FormatCutsAt1023BytesOnACharacterBoundary) {
    std::string long_text(2000, 'a');
    std::string out = Format("%s", long_text.c_str());
    EXPECT_EQ(out, std::string(1023, 'a'));
    // Byte 1023 would be the lead byte of a double-byte character: the cut comes
    // before it, never between its two bytes.
    std::string dbcs = std::string(1022, 'b') + "\x95\x5C" + "cc";
    out = Format("%s", dbcs.c_str());
    EXPECT_EQ(out, std::string(1022, 'b'));
    out = Format("%1500d|", 1);
    EXPECT_EQ(out.size(), 1023u);
    EXPECT_EQ(out.back(), ' ');
}

TEST(Text, BoundedFormatStaysInItsBuffer) {
    std::string path(144, 'p');
    char out[260];
    std::memset(out, 'Z', sizeof out);
    // Two full paths in a 256-byte message buffer: cut, never overrun.
    int n = wnsprintf(out, 256, "\x8F\x89\x8A\xFA %s\r%s", path.c_str(), path.c_str());
    EXPECT_EQ(n, 255);
    EXPECT_EQ(out[255], 0);
    EXPECT_EQ(out[256], 'Z');
    EXPECT_EQ(std::string(out, 6), "\x8F\x89\x8A\xFA p");
    // The cut keeps double-byte characters whole.
    n = wnsprintf(out, 4, "a\x95\x5C\x95\x5C");
    EXPECT_EQ(std::string(out), "a\x95\x5C");
    EXPECT_EQ(n, 3);
    n = wnsprintf(out, 3, "a\x95\x5C");
    EXPECT_EQ(std::string(out), "a");
    EXPECT_EQ(wnsprintf(out, 1, "abc"), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(wnsprintf(out, 0, "abc"), 0);
}

}  // namespace
