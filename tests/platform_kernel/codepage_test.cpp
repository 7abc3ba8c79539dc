#include "platform/kernel/codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <map>

#include "win/text.h"

namespace {

TEST(CodePage, StepsOverDoubleByteCharactersWhoseTrailIsABackslash) {
    // "表\" : 0x95 0x5C is one character, then a real backslash.
    const char text[] = "\x95\x5C\\a";
    const char* p = AnsiNext(text);
    EXPECT_EQ(p, text + 2);
    EXPECT_EQ(AnsiNext(p), text + 3);
    EXPECT_EQ(AnsiPrev(text, text + 3), text + 2);
    EXPECT_EQ(AnsiPrev(text, text + 2), text);
    EXPECT_EQ(AnsiPrev(text, text), text);
    const char end[] = "";
    EXPECT_EQ(AnsiNext(end), end);
    // A lead byte just before the terminator is one byte, never a step past the end.
    const char cut[] = "a\x95";
    EXPECT_EQ(AnsiNext(cut + 1), cut + 2);
}

TEST(CodePage, ConvertsAsCp932NotShiftJis) {
    struct Case {
        const char* cp932;
        const char* utf8;
    } cases[] = {
        {"\\", "\\"},                              // 0x5C stays a backslash
        {"\x81\x60", "\xEF\xBD\x9E"},              // wave dash is U+FF5E in CP932
        {"\x87\x40", "\xE2\x91\xA0"},              // NEC circled one
        {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},  // half-width katakana
        {"\x82\xA0\x82\xBD\x82\xB5", "あたし"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::cp932::ToUtf8(c.cp932), c.utf8) << c.utf8;
        EXPECT_EQ(win::cp932::FromUtf8(c.utf8), c.cp932) << c.utf8;
    }
}

TEST(CodePage, BadInputNeverFails) {
    EXPECT_EQ(win::cp932::ToUtf8("a\x81"), "a\xEF\xBF\xBD");
    EXPECT_EQ(win::cp932::FromUtf8("\xF0\x9F\x98\x80x"), "?x");
    EXPECT_EQ(win::cp932::FromUtf8("\xE3\x81"), "??");
    EXPECT_FALSE(win::cp932::IsValid("a\x81"));
    EXPECT_TRUE(win::cp932::IsValid("\x95\x5C"));
}

}  // namespace

// The program's table is made from iconv when it is built: it must still be iconv's
// answer for every code, both ways (the first code of a code point wins going back).
TEST(CodePage, BuiltInTableIsIconvsCp932) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto iconv_of = [&](unsigned code) -> char32_t {
        unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8),
                                  static_cast<unsigned char>(code)};
        char* in = reinterpret_cast<char*>(code > 0xFF ? bytes : bytes + 1);
        std::size_t in_left = code > 0xFF ? 2 : 1;
        unsigned char out[8];
        char* outp = reinterpret_cast<char*>(out);
        std::size_t out_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &in_left, &outp, &out_left) == static_cast<std::size_t>(-1) ||
            in_left != 0 || out_left != 4) {
            return 0;
        }
        return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    };
    std::map<char32_t, unsigned> first_code;
    int differ = 0, mapped = 0;
    for (unsigned code = 1; code < 0x10000; ++code) {
        unsigned char lead = static_cast<unsigned char>(code >> 8);
        bool single = code < 0x100 && !win::cp932::IsLeadByte(static_cast<unsigned char>(code));
        bool pair = win::cp932::IsLeadByte(lead) && lead <= 0xFC && (code & 0xFF) >= 0x40 &&
                    (code & 0xFF) <= 0xFC;
        char32_t want = single || pair ? iconv_of(code) : 0;
        if (want != 0) {
            ++mapped;
            first_code.emplace(want, code);
        }
        if (win::cp932::ToUnicode(code) != want && ++differ <= 5) {
            ADD_FAILURE() << std::hex << "code 0x" << code << ": table U+"
                          << static_cast<unsigned>(win::cp932::ToUnicode(code)) << ", iconv U+"
                          << static_cast<unsigned>(want);
        }
    }
    iconv_close(cd);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(mapped, 7000);
    for (auto [cp, code] : first_code) {
        ASSERT_EQ(win::cp932::FromUnicode(cp), code)
            << std::hex << "U+" << static_cast<unsigned>(cp);
    }
    EXPECT_EQ(win::cp932::FromUnicode(0x10000), 0u);
    EXPECT_EQ(win::cp932::FromUnicode(0xFFFF), 0u);  // a noncharacter
}
