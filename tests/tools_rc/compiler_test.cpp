/*
 * Checks the resource compiler from source text to finished resources, mostly with string tables.
 * Sources are added to a Compiler under a file name, Finish gives back resources and errors
 * together, and the tests compare the bytes of the former or the file, line and message of the
 * latter. Name parsing and the generated C++ directory are tested by calling their functions
 * directly. Each compilation gets a fresh Compiler, so ids defined in one case can't clash with
 * those of the next.
 */
#include "tools/rc/compiler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The source is always called test.mres, a name the expected messages below rely on.
rc::Compilation Compile(std::string_view text, rc::Compiler& compiler) {
    compiler.Add("test.mres", text);
    return compiler.Finish();
}

std::string Bytes(const std::vector<std::uint8_t>& data) {
    return std::string(data.begin(), data.end());
}

// A bundle holds sixteen strings in id order, each as a length byte followed by its text. An id
// without a string still takes one zero byte, so a string's place tells its id.
TEST(ResourceCompiler, StringsBecomeBundlesOfSixteenInCodePage932) {
    rc::Compiler compiler;
    compiler.Add("a.mres",
                 "# a comment\n"
                 "strings\n"
                 "    1   \"one\"\n"
                 "\n"
                 "    17  \"開く\\rx\\t\\\"\\\\\"\n"
                 "end\n");
    compiler.Add("b.mres", "strings\r\n  0x10 \"hex\"\r\nend");  // CRLF, no final break
    rc::Compilation result = compiler.Finish();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].message;
    ASSERT_EQ(result.resources.size(), 2u);
    const rc::Resource& first = result.resources[0];
    EXPECT_EQ(first.type.id, 6);
    EXPECT_EQ(first.name.id, 1);
    // Id 0 is the empty first slot, then come "one" with its length 3 and fourteen empty slots for
    // ids 2 to 15. The explicit 5 is needed because the literal starts with a zero byte, where a
    // plain conversion would stop.
    EXPECT_EQ(Bytes(first.data), std::string("\0\3one", 5) + std::string(14, '\0'));
    const rc::Resource& second = result.resources[1];
    EXPECT_EQ(second.name.id, 2);  // ids 16 to 31
    // Slot 16 is "hex". Slot 17 has length 9: four bytes for the two Japanese characters, then the
    // return, x, tab, quote and backslash that the escapes stand for.
    EXPECT_EQ(Bytes(second.data),
              std::string("\3hex\x09\x8A\x4A\x82\xAD\rx\t\"\\", 14) + std::string(14, '\0'));
    // Both sources feed this bundle, 17 from a.mres and 16 from b.mres, but a resource records a
    // single file; here it is the one that defines id 16.
    EXPECT_EQ(second.file, "b.mres");
}

TEST(ResourceCompiler, NamesAreNumbersOrWordsInUpperCase) {
    // The tokens are built by hand as kind, text and numeric value. A valid number fills only the
    // id and a valid word only the name, so the other field must stay 0 or empty. Numbers run from
    // 1 to 65535.
    struct Case {
        rc::Token token;
        bool valid;
        std::uint16_t id;
        const char* name;
    } cases[] = {
        {{rc::Token::Kind::kWord, "Dlg_Open", 0}, true, 0, "DLG_OPEN"},
        {{rc::Token::Kind::kWord, "_x1", 0}, true, 0, "_X1"},
        {{rc::Token::Kind::kNumber, "12", 12}, true, 12, ""},
        {{rc::Token::Kind::kNumber, "0", 0}, false, 0, ""},
        {{rc::Token::Kind::kNumber, "65536", 65536}, false, 0, ""},
        {{rc::Token::Kind::kWord, "1abc", 0}, false, 0, ""},
        {{rc::Token::Kind::kWord, "a-b", 0}, false, 0, ""},
        {{rc::Token::Kind::kString, "NAME", 0}, false, 0, ""},
    };
    for (const Case& c : cases) {
        rc::Key key;
        EXPECT_EQ(rc::ParseName(c.token, key), c.valid) << c.token.text;
        if (!c.valid) continue;
        EXPECT_EQ(key.id, c.id);
        EXPECT_EQ(key.name, c.name);
    }
}

// Only the first diagnostic is compared, so further ones from the same source do not matter. A
// block without its "end" is reported at the line that opens it, not where the text runs out.
TEST(ResourceCompiler, MalformedSourcesNameTheLineAndTheFault) {
    struct Case {
        const char* source;
        int line;
        const char* message;  // a part of the message
    } cases[] = {
        {"sound SND_1\nend\n", 1, "\"sound\" does not open a resource"},
        {"strings\n  1 \"a\"\n", 1, "has no \"end\""},
        {"strings\n  1 \"a\"\n  2\nend\n", 3, "a number and a string"},
        {"strings\n  one \"a\"\nend\n", 2, "a number and a string"},
        {"strings\n  1 \"a\" \"b\"\nend\n", 2, "a number and a string"},
        {"strings\n\n  1 \"open\nend\n", 3, "does not end on its line"},
        {"strings\n  1 \"a\\qb\"\nend\n", 2, "unknown escape \\q"},
        {"strings\n  1 \"a\\\nend\n", 2, "'\\' ends the line"},
        {"strings\n  70000 \"a\"\nend\n", 2, "above 65535"},
        {"strings\n  99999999999 \"a\"\nend\n", 2, "too large"},
        {"strings\n  1 \"a\"\n  1 \"b\"\nend\n", 3,
         "string 1 is defined twice (first at test.mres:2)"},
        {"strings\n  1 \"\xF0\x9F\x98\x80\"\nend\n", 2, "code page 932 does not have"},
        {"strings\n  1 \"\xFF\"\nend\n", 2, "not valid UTF-8"},
        {"strings NAME\n  1 \"a\"\nend\n", 1, "takes no name"},
        {"end\n", 1, "\"end\" does not open a resource"},
    };
    for (const Case& c : cases) {
        rc::Compiler compiler;
        rc::Compilation result = Compile(c.source, compiler);
        ASSERT_FALSE(result.errors.empty()) << c.source;
        const rc::Diagnostic& d = result.errors[0];
        EXPECT_EQ(d.file, "test.mres");
        EXPECT_EQ(d.line, c.line) << c.source;
        EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
    }
}

TEST(ResourceCompiler, AStringOf255BytesFitsAndOneMoreDoesNot) {
    for (size_t n : {255u, 256u}) {
        rc::Compiler compiler;
        // Double-byte characters count two bytes each: 開 is 2 bytes in code page 932.
        std::string text = std::string(n % 2, 'a');
        // For 255 the text is one 'a' and 127 double-byte characters, 1 + 254 bytes; for 256 it is
        // 128 of them. The same characters take three bytes each in UTF-8, so the limit must be
        // applied after the conversion. It comes from the single length byte.
        for (size_t i = 0; i < n / 2; ++i) text += "開";
        rc::Compilation result = Compile("strings\n 5 \"" + text + "\"\nend\n", compiler);
        EXPECT_EQ(result.errors.empty(), n == 255) << n;
    }
}

TEST(ResourceCompiler, GeneratesARegisteredDirectory) {
    rc::Compiler compiler;
    rc::Compilation result = Compile("strings\n 1 \"a\"\nend\n", compiler);
    std::string code = rc::GenerateDirectory(result.resources);
    // The 17 bytes are one empty slot for id 0, a length byte and "a" for id 1, and fourteen empty
    // slots.
    EXPECT_NE(code.find("{6, nullptr, 1, nullptr, kData0, 17}"), std::string::npos) << code;
    EXPECT_NE(code.find("RegisterProgramResources({kEntries, 1})"), std::string::npos);
    // With no resources the generated code must still register a directory, with a count of 0.
    std::string empty = rc::GenerateDirectory({});
    EXPECT_NE(empty.find("RegisterProgramResources({kEntries, 0})"), std::string::npos);
}

}  // namespace
