#include "platform/kernel/profile_text.h"

#include "platform/kernel/text_compare.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using win::profile::IniText;

// 0x83 0x5D is a katakana whose trail byte is "]"; 0x95 0x5C one whose trail is "\".
const char kFile[] =
    "; settings of the viewer\r\n"
    "orphan=before any section\r\n"
    "[Kiv CurDir]\r\n"
    "DEFDIR = c:\\pics\\ \t\r\n"
    "  DEFATR=*.bmp\r\n"
    "\r\n"
    "[ kiv defview ]  ; trailing words\r\n"
    "SMART=no\r\n"
    "XS=\"  12 \"\r\n"
    "empty=\r\n"
    "quote=\"\r\n"
    ";XP=5\r\n"
    "a line without an equals sign\r\n"
    "=no key\r\n"
    "smart=second one loses\r\n"
    "[Kiv CurDir]\r\n"
    "DEFDIR=d:\\\r\n"
    "ONLY=in the second\r\n"
    "[\x83\x5D\x95\x5C]\r\n"
    "\x95\x5C=\x83\x41\r\n"
    "[broken\r\n"
    "[Last]\n"
    "k=v";

TEST(IniText, LooksUpValues) {
    IniText ini(kFile);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> want;
    } cases[] = {
        {"Kiv CurDir", "DEFDIR", "c:\\pics\\"},
        {"KIV CURDIR", "defatr", "*.bmp"},
        {"Kiv DefView", "SMART", "no"},
        {"Kiv DefView", "XS", "  12 "},
        {"Kiv DefView", "empty", ""},
        {"Kiv DefView", "quote", "\""},
        {"Kiv DefView", "XP", std::nullopt},
        {"Kiv DefView", "a line without an equals sign", std::nullopt},
        {"Kiv DefView", "", std::nullopt},
        // The first of two sections of one name counts.
        {"Kiv CurDir", "ONLY", std::nullopt},
        {"\x83\x5D\x95\x5C", "\x95\x5C", "\x83\x41"},
        {"broken", "k", std::nullopt},
        {"Last", "k", "v"},
        {"Last", "K", "v"},
        {"Missing", "k", std::nullopt},
        {"", "orphan", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = ini.Value(c.section, c.key);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.section << "/" << c.key;
        if (got) {
            EXPECT_EQ(std::string(*got), *c.want) << c.section << "/" << c.key;
        }
    }
    auto strings = [](const std::vector<std::string_view>& names) {
        return std::vector<std::string>(names.begin(), names.end());
    };
    EXPECT_EQ(strings(ini.Sections()),
              (std::vector<std::string>{"Kiv CurDir", "kiv defview", "\x83\x5D\x95\x5C", "Last"}));
    EXPECT_EQ(strings(ini.Keys("KIV DEFVIEW")),
              (std::vector<std::string>{"SMART", "XS", "empty", "quote"}));
    EXPECT_TRUE(ini.Keys("nothing").empty());
    EXPECT_TRUE(ini.HasSection("last"));
    EXPECT_FALSE(ini.HasSection("broken"));
}

TEST(IniText, EditsChangeOnlyTheirLines) {
    enum Op { kSet, kDeleteKey, kDeleteSection };
    struct Case {
        const char* before;
        Op op;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        // A changed value keeps the key's spelling, indentation and the line ending.
        {"; c\r\n[S]\r\n  Key = old ; x\r\nz=1\n", kSet, "s", "KEY", "new",
         "; c\r\n[S]\r\n  Key=new\r\nz=1\n"},
        // A new key follows the section's last key, before blank lines and comments.
        {"[S]\r\nk=1\r\n\r\n; about T\r\n[T]\r\n", kSet, "S", "n", "2",
         "[S]\r\nk=1\r\nn=2\r\n\r\n; about T\r\n[T]\r\n"},
        {"[S]\r\n[T]\r\n", kSet, "S", "n", "2", "[S]\r\nn=2\r\n[T]\r\n"},
        // Files that do not end in a line break; the file's own line ending is used.
        {"[S]\r\nk=1", kSet, "S", "n", "2", "[S]\r\nk=1\r\nn=2\r\n"},
        {"[S]\nk=1", kSet, "T", "a", "b", "[S]\nk=1\n\n[T]\na=b\n"},
        {"[S]\nk=1\n\n", kSet, "T", "a", "b", "[S]\nk=1\n\n[T]\na=b\n"},
        {"", kSet, "S", "k", "v", "[S]\r\nk=v\r\n"},
        // A DOS end-of-file mark stays last.
        {"[S]\r\nk=1\r\n\x1A", kSet, "T", "a", "b", "[S]\r\nk=1\r\n\r\n[T]\r\na=b\r\n\x1A"},
        // The same value leaves the line, quotes and blanks included, as it was.
        {"[S]\r\nk = \"v\"  \r\n", kSet, "S", "K", "v", "[S]\r\nk = \"v\"  \r\n"},
        // Every line of a deleted key goes; comments stay.
        {"[S]\r\nk=1\r\n;c\r\nK=2\r\nm=3\r\n[T]\r\nk=4\r\n", kDeleteKey, "s", "k", nullptr,
         "[S]\r\n;c\r\nm=3\r\n[T]\r\nk=4\r\n"},
        {"[S]\r\nm=3\r\n", kDeleteKey, "S", "k", nullptr, "[S]\r\nm=3\r\n"},
        {"[S]\r\nm=3\r\n", kDeleteKey, "X", "m", nullptr, "[S]\r\nm=3\r\n"},
        {"[A]\r\na=1\r\n[S]\r\nk=1\r\n; note\r\n[B]\r\nb=2", kDeleteSection, "s", nullptr, nullptr,
         "[A]\r\na=1\r\n[B]\r\nb=2"},
        {"[A]\r\na=1\r\n[S]\r\nk=1", kDeleteSection, "S", nullptr, nullptr, "[A]\r\na=1\r\n"},
        {"[A]\r\na=1\r\n", kDeleteSection, "S", nullptr, nullptr, "[A]\r\na=1\r\n"},
        {"[A]\r\na=1\r\n[B]\r\n[a]\r\nb=2\r\n", kDeleteSection, "A", nullptr, nullptr, "[B]\r\n"},
        // A lone CR at the very end ends its line; a ^Z inside the last line is text.
        {"[S]\r\nk=1\r", kSet, "S", "n", "2", "[S]\r\nk=1\r\nn=2\r\n"},
        {"[S]\r\nk=1\x1A", kSet, "T", "a", "b", "[S]\r\nk=1\x1A\r\n\r\n[T]\r\na=b\r\n"},
    };
    for (const Case& c : cases) {
        IniText ini(c.before);
        size_t revision = ini.Revision();
        bool ok = c.op == kSet         ? ini.Set(c.section, c.key, c.value)
                  : c.op == kDeleteKey ? ini.DeleteKey(c.section, c.key)
                                       : ini.DeleteSection(c.section);
        EXPECT_TRUE(ok) << c.before;
        EXPECT_EQ(ini.Bytes(), c.after) << c.before;
        EXPECT_EQ(ini.Revision() != revision, std::string(c.before) != c.after) << c.before;
    }
}

TEST(IniText, EditedTextReadsBack) {
    IniText ini(kFile);
    ASSERT_TRUE(ini.Set("Kiv DefView", "XP", "640"));
    ASSERT_TRUE(ini.Set("New one", "\x95\x5C", "\x83\x5D"));
    ASSERT_TRUE(ini.DeleteKey("Kiv DefView", "SMART"));
    IniText copy = ini;  // a copy stands on its own bytes
    ini = IniText("");
    EXPECT_EQ(std::string(*copy.Value("kiv defview", "xp")), "640");
    EXPECT_EQ(std::string(*copy.Value("new one", "\x95\x5C")), "\x83\x5D");
    // A delete takes every line of the key, so the second "smart" does not take over.
    EXPECT_FALSE(copy.Value("Kiv DefView", "SMART").has_value());
    EXPECT_EQ(std::string(*copy.Value("Last", "k")), "v");
}

TEST(IniText, RefusesNamesThatWouldNotReadBack) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "a=b", "v"},
        {"S", "", "v"},
        {"S", "  ", "v"},
        {"S", "[x", "v"},
        {"S", ";x", "v"},
        {"S]", "k", "v"},
        {"S", "k", "v\r\nX=1"},
        {"S\n", "k", "v"},
        {"S", "k\n", "v"},
        // A lone lead byte at the end would take the "=" or "]" after it.
        {"S", "k\x86", "v"},
        {"S\x86", "k", "v"},
        {"S", "k\xFE", "v"},
    };
    for (const Case& c : cases) {
        IniText ini("[S]\r\nk=1\r\n");
        EXPECT_FALSE(ini.Set(c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(ini.Bytes(), "[S]\r\nk=1\r\n");
    }
    // A trail byte that looks like "]" or a section name with blanks is fine.
    EXPECT_TRUE(IniText::CanWrite("\x83\x5D", "k", "v"));
    EXPECT_TRUE(IniText::CanWrite("Mirevo Save Data", "Flag0", "TRUE"));
    EXPECT_TRUE(IniText::CanWrite("S\x83\x5D", "k\x82\xA0", "v\x86"));
}

}  // namespace

namespace {

// Random texts made of the bytes that matter to the parser: whatever they hold, an edit
// reads back and leaves every other value as it was.
TEST(IniText, AnyTextSurvivesEdits) {
    const char alphabet[] = "[]=;\"\r\n\t aAkS\x83\x5D\x95\x5C\x1A";
    unsigned state = 12345;
    auto next = [&] {
        state = state * 214013 + 2531011;
        return (state >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        int length = static_cast<int>(next() % 60);
        for (int i = 0; i < length; ++i) bytes += alphabet[next() % (sizeof alphabet - 1)];
        if (next() % 8 == 0) bytes += '\0';
        IniText ini(bytes);
        // What every section and key reads before the edit.
        std::vector<std::tuple<std::string, std::string, std::string>> before;
        for (std::string_view section : ini.Sections()) {
            for (std::string_view key : ini.Keys(section)) {
                before.emplace_back(section, key, *ini.Value(section, key));
            }
        }
        const char* sections[] = {"S", "a", "\x83\x5D"};
        const char* keys[] = {"k", "A", "\x95\x5C"};
        std::string section = sections[next() % 3];
        std::string key = keys[next() % 3];
        ASSERT_TRUE(ini.Set(section, key, "v 1")) << bytes;
        IniText reread(ini.Bytes());
        ASSERT_EQ(reread.Value(section, key).value_or("(none)"), "v 1")
            << ::testing::PrintToString(bytes) << " -> " << ::testing::PrintToString(ini.Bytes())
            << " " << section << "/" << key;
        for (const auto& [s, k, v] : before) {
            if (win::text::EqualNoCase(s, section) && win::text::EqualNoCase(k, key)) continue;
            ASSERT_EQ(reread.Value(s, k).value_or("(none)"), v) << bytes << " / " << s << k;
        }
        ASSERT_TRUE(reread.DeleteKey(section, key));
        ASSERT_FALSE(reread.Value(section, key).has_value()) << bytes;
        ASSERT_TRUE(reread.DeleteSection(section));
        ASSERT_FALSE(reread.HasSection(section)) << bytes;
    }
}

}  // namespace
