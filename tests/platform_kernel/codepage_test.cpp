#include "platform/kernel/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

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
