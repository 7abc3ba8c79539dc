#include "support/text_utilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// "表" is 0x95 0x5C: its second byte is a backslash.
#define HYOU "\x95\x5C"

TEST(TextUtilities, CutAndJoinByBytes) {
    struct Case {
        std::string got;
        const char* want;
    } cases[] = {
        {RightText("MYPIC.BWA", 4), ".BWA"},
        {RightText("abc", 0), ""},
        {RightText("abc", -2), ""},
        {RightText("abc", 9), "abc"},
        {LeftText("abc", 0), ""},
        {LeftText("abc", -1), ""},
        {LeftText("abc", 2), "ab"},
        {LeftText("abc", 3), "abc"},
        {LeftText("abc", 400), "abc"},
        {MidText("abc", 3, 1), ""},
        {MidText("abc", 1, 1), "b"},
        {MidText("abc", 1, 9), "bc"},
        {MidText("abc", 0, 0), ""},
        {MidText("abc", -1, 2), ""},
        {JoinText("c:\\pics\\", "a.bmp"), "c:\\pics\\a.bmp"},
        {JoinText("", ""), ""},
        {JoinText(nullptr, "x"), "x"},
        {LeftText(nullptr, 3), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextUtilities, ResultsStayWithin255BytesAndMayBeTheirOwnArgument) {
    std::string a(200, 'a');
    std::string b(100, 'b');
    EXPECT_EQ(std::string(JoinText(a.c_str(), b.c_str())), a + std::string(55, 'b'));
    // A double-byte character that would straddle the limit is left out whole.
    std::string c(254, 'c');
    EXPECT_EQ(std::string(JoinText(c.c_str(), HYOU)), c);
    std::string long_text(300, 'x');
    EXPECT_EQ(std::string(LeftText(long_text.c_str(), 280)).size(), 255u);

    LPSTR once = JoinText("ab", "cd");
    EXPECT_STREQ(JoinText(once, once), "abcdabcd");
    EXPECT_STREQ(RightText(TrimText("  MYPIC.BWA /show-hide \t"), 11), " /show-hide");
    LPSTR left = LeftText("abcdef", 4);
    EXPECT_STREQ(LeftText(left, 2), "ab");
    EXPECT_STREQ(MidText(MidText("abcdef", 1, 4), 1, 2), "cd");
}

TEST(TextUtilities, CopyTextCutsAtAWholeCharacter) {
    struct Case {
        const char* from;
        int size;
        std::string want;
    } cases[] = {
        {"Picture.bmp", 20, "Picture.bmp"},
        {"Picture.bmp", 8, "Picture"},
        {"Picture.bmp", 1, ""},
        // The double-byte character that would not fit is left out whole.
        {"ab" HYOU, 4, "ab"},
        {"ab" HYOU, 5, "ab" HYOU},
        {nullptr, 5, ""},
    };
    for (const Case& c : cases) {
        char to[32];
        CopyText(to, c.from, c.size);
        EXPECT_EQ(std::string(to), c.want);
    }
    // Onto itself, from further on, as a name is cut off its directory.
    char path[16] = "sub\\a.bmp";
    CopyText(path, path + 4, sizeof path);
    EXPECT_STREQ(path, "a.bmp");
}

TEST(TextUtilities, FindStepsOverDoubleByteCharacters) {
    struct Case {
        const char* text;
        char c;
        int first;
        int last;
    } cases[] = {
        {"c:\\dir\\pic.bmp", '\\', 2, 6},
        // Only trail bytes equal to the backslash: no backslash at all.
        {"c:" HYOU HYOU, '\\', -1, -1},
        {"a\\" HYOU "b\\" HYOU, '\\', 1, 5},
        {"", '\\', -1, -1},
        {"x.bmp", '.', 1, 1},
        {"a.b.c", '.', 1, 3},
        {"abc", 'z', -1, -1},
        {nullptr, 'a', -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindChar(c.text, c.c), c.first) << (c.text ? c.text : "(null)");
        EXPECT_EQ(FindLastChar(c.text, c.c), c.last) << (c.text ? c.text : "(null)");
    }
}

TEST(TextUtilities, TrimBlanksAndTabs) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"  Bac Data \t", "Bac Data"},
        {" \t  \t", ""},
        {"", ""},
        {"x", "x"},
        {"\t a b \t", "a b"},
        // Full-width space (81 40) is a character of its own, not a blank; a trail
        // byte 0x20 never occurs, but 0x40..0xFC trails must not stop the scan wrongly.
        {" \x81\x40 ", "\x81\x40"},
        {" " HYOU "  ", HYOU},
    };
    for (const Case& c : cases) EXPECT_STREQ(TrimText(c.text), c.want) << c.text;
}

TEST(TextUtilities, NormaliseDirectory) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"C:\\Pics", "c:\\pics\\"},
        {"c:\\", "c:\\"},
        {"C:\\PICS\\", "c:\\pics\\"},
        // A last character whose second byte is 0x5C is not a backslash.
        {"C:\\" HYOU, "c:\\" HYOU "\\"},
        {"", "\\"},
    };
    for (const Case& c : cases) {
        char buffer[kPathBufferSize] = {};
        lstrcpy(buffer, c.text);
        EXPECT_TRUE(NormaliseDirectory(buffer));
        EXPECT_STREQ(buffer, c.want) << c.text;
    }
    // A full 144-character path has no room for its backslash in a 145-byte buffer.
    char full[kPathBufferSize];
    std::string path = "C:\\" + std::string(141, 'D');
    lstrcpy(full, path.c_str());
    EXPECT_FALSE(NormaliseDirectory(full));
    EXPECT_EQ(std::string(full), "c:\\" + std::string(141, 'd'));
    char room[8] = "C:\\ab";
    EXPECT_TRUE(NormaliseDirectory(room, sizeof room));
    EXPECT_STREQ(room, "c:\\ab\\");
}

TEST(TextUtilities, Numbers) {
    struct Case {
        const char* text;
        LONG want;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"-5", -5},
        {"  +42", 42},
        {"\t\n-0", 0},
        {"", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
        {"000123", 123},
        {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberOf(c.text), c.want) << c.text;

    struct TextCase {
        LONG value;
        int width;
        const char* want;
    } texts[] = {
        {7, 3, "  7"},    {1234, 2, "1234"}, {5, 1, "5"},   {0, 1, "0"},
        {-12, 4, " -12"}, {-12, 3, "-12"},   {99, 0, "99"}, {3, -4, "3"},
    };
    for (const TextCase& c : texts) {
        EXPECT_STREQ(NumberText(c.value, c.width), c.want) << c.value << "," << c.width;
    }
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(std::string(JoinText("Flag", NumberText(n, 1))), "Flag" + std::to_string(n));
    }
    EXPECT_EQ(std::string(NumberText(1, 1000)).size(), 255u);
}

}  // namespace
