// The help file format: what a good file gives, and a clear error with its line for
// every kind of malformed one.
#include "platform/help/help_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/kernel/codepage.h"
#include "tests/common/kernel_sandbox.h"
#include "win/windows.h"

namespace {

using namespace std::literals;
using win::help::FileError;
using win::help::HelpFile;
using win::help::ParseHelpFile;

std::string Sj(const char* utf8) {
    return win::cp932::FromUtf8(utf8);
}

std::string SampleText() {
    // Binary mode hands the parser the file's bytes and line ends unchanged. If the file cannot be
    // opened the text comes out empty, and the parse then fails with "no @help line".
    std::ifstream in(std::string(MIREVO_SOURCE_DIR) + "/tests/data/sample.hlp", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HelpFile, TheSampleGivesTopicsKeysContextsAndLinksInCodePage932) {
    FileError error;
    std::optional<HelpFile> file = ParseHelpFile(SampleText(), &error);
    ASSERT_TRUE(file) << error.line << ": " << error.message;
    EXPECT_EQ(file->title, Sj("Mirevista ヘルプ"));
    // This has to stop the test on a wrong count, because the topics are indexed directly further
    // down.
    ASSERT_EQ(file->topics.size(), 3u);
    // The lookups by keyword, context and id return an index into `topics`, with -1 for no match.
    // Link targets are indexes of the same kind.
    EXPECT_EQ(file->FindKeyword(Sj("開く...コマンド")), 1);
    EXPECT_EQ(file->FindKeyword("overview"), 0);   // ASCII letters without regard to case
    EXPECT_EQ(file->FindKeyword(Sj("開く")), -1);  // whole keywords only
    EXPECT_EQ(file->FindContext(201), 2);
    EXPECT_EQ(file->FindContext(2), -1);
    EXPECT_EQ(file->FindId("OPEN"), 1);

    const win::help::Topic& overview = file->topics[0];
    ASSERT_EQ(overview.paragraphs.size(), 2u);
    // Lines of a paragraph join without a blank between double-byte characters.
    EXPECT_EQ(overview.paragraphs[0].text,
              Sj("Mirevista は BMP ファイルと CS ファイルを表示し、アニメーションとスクリプトを"
                 "再生します。"));
    const win::help::Paragraph& links = overview.paragraphs[1];
    ASSERT_EQ(links.links.size(), 2u);
    // A link's begin and end are byte offsets into the paragraph's converted text, after the
    // markup is gone, so they cut out exactly the visible words.
    EXPECT_EQ(links.text.substr(links.links[0].begin, links.links[0].end - links.links[0].begin),
              Sj("開く...コマンド"));
    EXPECT_EQ(links.links[0].target, 1);
    EXPECT_EQ(links.links[1].target, 2);
}

TEST(HelpFile, BracesBlanksAndLineJoins) {
    // Doubled braces and a doubled @ stand for the plain characters. Blanks around a line go, and
    // the lines join with one blank. In "{x | a }" the blanks around both parts go as well,
    // leaving the text "x" and the topic "a". The null error pointer shows that a caller may do
    // without the details.
    std::optional<HelpFile> file = ParseHelpFile(
        "@help T\r\n@topic a\r\n@title A\r\n"
        "  one {{two}} three\t\r\n"
        "four {x | a }\r\n"
        "@@five\r\n",
        nullptr);
    ASSERT_TRUE(file);
    const win::help::Paragraph& p = file->topics[0].paragraphs.at(0);
    EXPECT_EQ(p.text, "one {two} three four x @five");
    // Only "{x | a }" counts as a link; the doubled braces around "two" must not make one.
    ASSERT_EQ(p.links.size(), 1u);
    EXPECT_EQ(p.text.substr(p.links[0].begin, p.links[0].end - p.links[0].begin), "x");
}

TEST(HelpFile, MalformedFilesSayWhatAndWhere) {
    struct Case {
        std::string_view text;  // with its length, so the zero byte stays in
        int line;
        // Just a part of the expected message, looked up with `find`, so the wording around it may
        // change.
        const char* message;
    };
    const Case cases[] = {
        {""sv, 0, "no @help line"},
        {"just text\n"sv, 1, "text before the @help line"},
        {"@topic a\n"sv, 1, "@topic before the @help line"},
        {"@help T\n"sv, 1, "no topics"},
        {"@help T\n@help U\n"sv, 2, "a second @help"},
        {"@help\n"sv, 1, "@help without a title"},
        {"@help T\ntext\n"sv, 2, "text before the first @topic"},
        {"@help T\n@title X\n"sv, 2, "@title before the first @topic"},
        {"@help T\n@topic a\n@frob\n"sv, 3, "an unknown directive @frob"},
        {"@help T\n@topic a\ntext\n"sv, 2, "has no @title"},
        {"@help T\n@topic a\n@title A\n@topic b\n@topic c\n@title C\n"sv, 4, "has no @title"},
        {"@help T\n@topic a\n@title A\n@title B\n"sv, 4, "a second @title"},
        {"@help T\n@topic\n"sv, 2, "@topic without a name"},
        {"@help T\n@topic a b\n"sv, 2, "only A-Z"},
        {"@help T\n@topic a\n@title A\n@topic A\n"sv, 4, "a second topic"},
        {"@help T\n@topic aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"sv, 2, "longer than 32"},
        {"@help T\n@topic a\n@title A\n@context x\n"sv, 4, "not a number"},
        {"@help T\n@topic a\n@title A\n@context 4294967296\n"sv, 4, "above 4294967295"},
        {"@help T\n@topic a\n@title A\n@context 5\n@topic b\n@title B\n@context 5\n"sv, 7, "twice"},
        {"@help T\n@topic a\n@title A\nsee {this\n"sv, 4, "without its }"},
        {"@help T\n@topic a\n@title A\nsee {this}\n"sv, 4, "without |topic"},
        {"@help T\n@topic a\n@title A\nsee { |a}\n"sv, 4, "without a text"},
        {"@help T\n@topic a\n@title A\nsee {a {b|a}\n"sv, 4, "inside a link"},
        {"@help T\n@topic a\n@title A\n\nsee {it|nowhere}\n"sv, 5, "unknown topic \"nowhere\""},
        {"@help T\n@topic a\n@title A\nbad \xFF byte\n"sv, 4, "not UTF-8"},
        {"@help T\n@topic a\n@title A\nemoji \xF0\x9F\x98\x80\n"sv, 4, "no Japanese (932) form"},
        {"@help T\n@topic a\n@title A\nzero \0 byte\n"sv, 4, "a zero byte"},
    };
    for (const Case& c : cases) {
        // A new error for each case keeps the line or message of the previous one from passing for
        // this one's.
        FileError error;
        EXPECT_FALSE(ParseHelpFile(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos)
            << c.text << " gave: " << error.message;
    }
    FileError error;
    // One byte above the limit. Blanks alone are no help file anyway, so it is the message that
    // shows the size was the reason.
    EXPECT_FALSE(ParseHelpFile(std::string(win::help::kMaxHelpFileBytes + 1, ' '), &error));
    EXPECT_NE(error.message.find("larger than 1 MB"), std::string::npos);
}

TEST(HelpFile, LoadingFindsABareNameAsOpenFileDoesAndReportsTheFullPath) {
    test::KernelSandbox sandbox;
    // The file lies in the sandbox's Windows folder under a mixed-case name. It is asked for below
    // in lower case without a folder, and the path comes back complete and in upper case.
    sandbox.WriteFile("data/mirevo/WINDOWS/Guide.HLP", "@help G\n@topic a\n@title A\n");
    std::string full;
    FileError error;
    EXPECT_TRUE(win::help::LoadHelpFile("guide.hlp", &full, &error)) << error.message;
    EXPECT_EQ(full, "C:\\WINDOWS\\GUIDE.HLP");
    EXPECT_FALSE(win::help::LoadHelpFile("D:\\missing.hlp", &full, &error));
    // A file that cannot be found has no line to blame, so the line is 0.
    EXPECT_EQ(error.line, 0);
    EXPECT_FALSE(win::help::LoadHelpFile("", &full, &error));
}

}  // namespace
