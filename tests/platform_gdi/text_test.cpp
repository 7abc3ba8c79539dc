// Text with the system font: metrics, fonts, TextOut, ExtTextOut and DrawText.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "tests/common/golden.h"
#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::Canvas;
using mirevo::testing::GdiTest;
using mirevo::testing::MatchesGolden;

// Text in this file is written as UTF-8 and drawn as code page 932, so a full-width character is
// two bytes and half-width katakana one. The lengths handed to the text functions below are byte
// counts of the converted string.
std::string Sjis(const char* utf8) {
    return win::cp932::FromUtf8(utf8);
}

// The columns [first, last] that hold any pixel of the colour, or {-1, -1}.
std::pair<int, int> InkColumns(Canvas& c, COLORREF ink, int top = 0, int bottom = -1) {
    // The scan runs from left to right, so the first hit fixes `first` once and each later hit
    // moves `last` on. With no hit both stay -1.
    int first = -1, last = -1;
    // A negative `bottom` means the whole height. The limit itself is not scanned: 0 and 16 cover
    // rows 0 to 15.
    int h = bottom < 0 ? c.pixels().height() : bottom;
    for (int x = 0; x < c.pixels().width(); ++x) {
        for (int y = top; y < h; ++y) {
            // The comparison is exact, so the ink colour must differ from the canvas and cell
            // colours, or their columns count as ink too.
            if (c.at(x, y) == ink) {
                if (first < 0) first = x;
                last = x;
                // One pixel settles a column. This leaves only the loop over the rows.
                break;
            }
        }
    }
    return {first, last};
}

using TextTest = GdiTest;

TEST_F(TextTest, SystemFontMetrics) {
    Canvas canvas(4, 4);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // clear: fixed pitch
    char face[LF_FACESIZE];
    // The count is the length of "System" without its terminating zero.
    EXPECT_EQ(GetTextFace(canvas.dc, sizeof face, face), 6);
    EXPECT_STREQ(face, "System");
}

// The expected matches take the largest offered height not above the one asked for, with 16 as the
// floor: 31 gives 16, 32 and 500 give 32, and 0 gives 16. A negative height counts by its size, so
// -16 gives 16. Faces match without regard to case, and an unknown face falls back to System.
TEST_F(TextTest, FontsAreMatchedToTheFacesAndSizesOffered) {
    struct Case {
        const char* face;
        int height;
        const char* got_face;
        int got_height;
    } cases[] = {{"System", 14, "System", 16},      {"system", 0, "System", 16},
                 {"Terminal", -16, "Terminal", 16}, {"System", 31, "System", 16},
                 {"System", 32, "System", 32},      {"System", 500, "System", 32},
                 {"Nonexistent", 14, "System", 16}};
    Canvas canvas(4, 4);
    for (const Case& c : cases) {
        LOGFONT lf{};
        lf.lfHeight = c.height;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(lf.lfFaceName, c.face);
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, 0);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(canvas.dc, &tm);
        char face[LF_FACESIZE];
        GetTextFace(canvas.dc, sizeof face, face);
        EXPECT_EQ(tm.tmHeight, c.got_height) << c.face << " " << c.height;
        EXPECT_STREQ(face, c.got_face) << c.face;
        LOGFONT back{};
        EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
        // The font object keeps the height that was asked for, not the one matched: a request for
        // 500 reads back as 500 although the metrics say 32.
        EXPECT_EQ(back.lfHeight, c.height);
        // The old font goes back first because a font must not be deleted while it is selected,
        // and the next case uses the same canvas.
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
}

// The callbacks leave their results here, since the data word they receive is taken up by the
// kData check. The state is shared, so it has to be reset before each enumeration whose results
// are examined.
struct Enumerated {
    std::vector<std::string> faces;
    std::vector<int> heights;
} g_enumerated;

// The data word reaches the callback unchanged (the program passes a window handle).
constexpr LPARAM kData = 0x1234;

int Collect(const LOGFONT* lf, const TEXTMETRIC* tm, int type, LPARAM data) {
    EXPECT_EQ(data, kData);
    EXPECT_EQ(type, RASTER_FONTTYPE);
    EXPECT_EQ(lf->lfHeight, tm->tmHeight);
    EXPECT_EQ(lf->lfCharSet, SHIFTJIS_CHARSET);
    // The low two bits hold the pitch; the mask drops the font family stored above them.
    EXPECT_EQ(lf->lfPitchAndFamily & 3, FIXED_PITCH);
    g_enumerated.faces.push_back(lf->lfFaceName);
    g_enumerated.heights.push_back(lf->lfHeight);
    // A nonzero result asks for the next font. EnumFonts hands back the last callback's result,
    // which is where the 1 in the test below comes from.
    return 1;
}

int StopAtOnce(const LOGFONT*, const TEXTMETRIC*, int, LPARAM) {
    // `emplace_back` appends a zero and returns a reference to it, which is then incremented. Only
    // the number of entries matters: one for each call.
    ++g_enumerated.heights.emplace_back();
    return 0;
}

TEST_F(TextTest, EnumFontsGivesEachFaceThenEachSize) {
    Canvas canvas(4, 4);
    g_enumerated = {};
    // Without a face name the callback runs once for each face; with a name, as below, once for
    // each size of that face.
    EXPECT_EQ(EnumFonts(canvas.dc, nullptr, Collect, kData), 1);
    EXPECT_EQ(g_enumerated.faces, (std::vector<std::string>{"System", "Terminal"}));
    g_enumerated = {};
    EnumFonts(canvas.dc, "TERMINAL", Collect, kData);
    EXPECT_EQ(g_enumerated.heights, (std::vector<int>{16, 32}));
    g_enumerated = {};
    // Zero comes back here because no callback ran, whereas StopAtOnce below produces it by its
    // own result. The empty list tells the two apart.
    EXPECT_EQ(EnumFonts(canvas.dc, "Courier", Collect, kData), 0);
    EXPECT_TRUE(g_enumerated.faces.empty());
    g_enumerated = {};
    EXPECT_EQ(EnumFonts(canvas.dc, nullptr, StopAtOnce, kData), 0);
    EXPECT_EQ(g_enumerated.heights.size(), 1u);
}

// Widths are 8 pixels for a half-width cell and 16 for a full-width one. "KIVﾌｫﾝﾄ" is seven
// half-width cells, so 56; "表示" is two full-width ones, so 32.
TEST_F(TextTest, ExtentsCountHalfAndFullWidthCharacters) {
    Canvas canvas(4, 4);
    struct Case {
        std::string text;
        int width;
    } cases[] = {{"", 0},
                 {"A", 8},
                 {Sjis("あ"), 16},
                 {Sjis("KIVﾌｫﾝﾄ"), 56},
                 {Sjis("表示"), 32},
                 {std::string("A\x88"), 16}};  // a lead byte at the end stands alone
    for (const Case& c : cases) {
        DWORD extent = GetTextExtent(canvas.dc, c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(LOWORD(extent), c.width) << c.text;
        // The height is that of the line, so even the empty string reports 16.
        EXPECT_EQ(HIWORD(extent), 16);
    }
}

TEST_F(TextTest, TextOutFillsTheCellsOnlyWhenOpaque) {
    Canvas canvas(20, 16, RGB(0, 0, 255));
    SetBkColor(canvas.dc, RGB(255, 255, 0));
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    // The cell is 8 pixels wide and starts at x = 1, so it covers columns 1 to 8 and column 9
    // keeps the canvas colour.
    TextOut(canvas.dc, 1, 0, "-", 1);
    EXPECT_EQ(canvas.at(1, 0), RGB(255, 255, 0));
    EXPECT_EQ(canvas.at(8, 15), RGB(255, 255, 0));
    EXPECT_EQ(canvas.at(9, 0), RGB(0, 0, 255));
    EXPECT_EQ(InkColumns(canvas, RGB(255, 0, 0)).first, 3);  // the glyph's first column is 2
    // Without this repaint the yellow cell of the first call would still be there and the
    // transparent check at (1, 0) would fail.
    canvas.pixels().Fill(RGB(0, 0, 255));
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 1, 0, "-", 1);
    EXPECT_EQ(canvas.at(1, 0), RGB(0, 0, 255));
    EXPECT_NE(InkColumns(canvas, RGB(255, 0, 0)).first, -1);
}

TEST_F(TextTest, ExtTextOutFillsAndClipsToItsRectangle) {
    Canvas canvas(40, 20, RGB(0, 0, 0));
    SetBkColor(canvas.dc, RGB(0, 128, 0));
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    SetBkMode(canvas.dc, TRANSPARENT);
    // Right and bottom are exclusive: the rectangle covers columns 2 to 11 and rows 2 to 17, so
    // (11, 17) is its last pixel and (12, 17) lies outside.
    RECT r{2, 2, 12, 18};
    std::string text = Sjis("表示");
    // ETO_OPAQUE fills the rectangle with the background colour even though the background mode is
    // TRANSPARENT. The text would run from column 4 to 35, and ETO_CLIPPED cuts it after column
    // 11.
    ExtTextOut(canvas.dc, 4, 2, ETO_OPAQUE | ETO_CLIPPED, &r, text.data(),
               static_cast<UINT>(text.size()), nullptr);
    EXPECT_EQ(canvas.at(2, 2), RGB(0, 128, 0));
    EXPECT_EQ(canvas.at(11, 17), RGB(0, 128, 0));
    EXPECT_EQ(canvas.at(12, 17), RGB(0, 0, 0));
    auto ink = InkColumns(canvas, RGB(255, 255, 255));
    EXPECT_GE(ink.first, 4);
    EXPECT_LE(ink.second, 11);
    // Advances from dx: the second character starts 20 pixels on.
    canvas.pixels().Fill(RGB(0, 0, 0));
    // There is one advance for each byte, not for each character. The lead byte carries the
    // character's advance and its trail byte has 0.
    int dx[4] = {20, 0, 16, 0};
    ExtTextOut(canvas.dc, 0, 0, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx);
    EXPECT_EQ(InkColumns(canvas, RGB(255, 255, 255), 0, 16).second >= 20, true);
}

TEST_F(TextTest, DrawTextCalculatesItsRectangle) {
    Canvas canvas(4, 4);
    // A single line shrinks `right` to the text. Several lines keep the given width unless one is
    // wider: "abcdefgh" needs 8 * 8 = 64 and widens 16 to 64. A tab moves to the stop at 64, so
    // "a\tb" ends at 72. A lone CR or LF ends a line, while CR LF together end just one.
    struct Case {
        std::string text;
        UINT format;
        int width;  // of the rectangle given
        int right, bottom;
    } cases[] = {
        {"Abc", DT_SINGLELINE | DT_CALCRECT, 100, 24, 16},
        {"Ab\r\nc", DT_CALCRECT, 100, 100, 32},
        {"Ab\rc\nd", DT_CALCRECT, 100, 100, 48},
        {"Ab\r\nc", DT_SINGLELINE | DT_CALCRECT, 100, 40, 16},  // line ends drawn as cells
        {"&File", DT_SINGLELINE | DT_CALCRECT, 100, 32, 16},
        {"&File", DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT, 100, 40, 16},
        {"a&&b", DT_SINGLELINE | DT_CALCRECT, 100, 24, 16},
        {"a\tb", DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT, 200, 72, 16},
        {"aa bb cc", DT_WORDBREAK | DT_CALCRECT, 39, 39, 48},
        {"aa bb cc", DT_WORDBREAK | DT_CALCRECT, 40, 40, 32},  // "aa bb" fits exactly
        {"abcdefgh", DT_WORDBREAK | DT_CALCRECT, 16, 64, 16},  // one long word keeps its line
        {Sjis("あいうえ"), DT_WORDBREAK | DT_CALCRECT, 40, 40, 32},
        // "、" and "。" do not begin a line: "あい、" moves down together.
        {Sjis("あい、う"), DT_WORDBREAK | DT_CALCRECT, 40, 40, 48},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, c.width, 0};
        // The rectangle starts at top 0, so the returned height and the calculated bottom must be
        // the same number.
        int height =
            DrawText(canvas.dc, c.text.data(), static_cast<int>(c.text.size()), &r, c.format);
        EXPECT_EQ(r.right, c.right) << c.text;
        EXPECT_EQ(r.bottom, c.bottom) << c.text;
        EXPECT_EQ(height, c.bottom) << c.text;
    }
    RECT r{0, 0, 100, 0};
    // A length of -1 makes DrawText read up to the terminating zero.
    EXPECT_EQ(DrawText(canvas.dc, "xyz", -1, &r, DT_SINGLELINE | DT_CALCRECT), 16);
    EXPECT_EQ(r.right, 24);
}

TEST_F(TextTest, DrawTextAlignsAndClips) {
    // The rectangle below is 48 by 36 and the cell 8 by 16. Centring gives 10 + (48 - 8) / 2 = 30
    // across and 2 + (36 - 16) / 2 = 12 down; right alignment gives 58 - 8 = 50 and bottom
    // alignment 38 - 16 = 22.
    struct Case {
        UINT format;
        int first_column_at_least, last_column_at_most;
        int top_row;
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT, 10, 18, 2},    {DT_SINGLELINE | DT_CENTER, 30, 38, 2},
        {DT_SINGLELINE | DT_RIGHT, 50, 58, 2},   {DT_SINGLELINE | DT_VCENTER, 10, 18, 12},
        {DT_SINGLELINE | DT_BOTTOM, 10, 18, 22},
    };
    for (const Case& c : cases) {
        // Each case gets a new canvas, so a cell drawn by an earlier case cannot satisfy a later
        // one.
        Canvas canvas(70, 40, RGB(0, 0, 0));
        SetTextColor(canvas.dc, RGB(255, 255, 255));
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        RECT r{10, 2, 58, 38};
        DrawText(canvas.dc, "W", 1, &r, c.format);
        auto ink = InkColumns(canvas, RGB(255, 255, 255));
        EXPECT_GE(ink.first, c.first_column_at_least) << c.format;
        EXPECT_LE(ink.second, c.last_column_at_most) << c.format;
        // The opaque cell shows where the line went.
        EXPECT_EQ(canvas.at(c.first_column_at_least, c.top_row), RGB(0, 0, 255)) << c.format;
        // The pixel above must not belong to the cell, which pins the line to exactly `top_row`.
        EXPECT_NE(canvas.at(c.first_column_at_least, c.top_row - 1), RGB(0, 0, 255)) << c.format;
    }
    // Clipped to the rectangle unless DT_NOCLIP.
    for (UINT noclip : {UINT{0}, UINT{DT_NOCLIP}}) {
        Canvas canvas(40, 20, RGB(0, 0, 0));
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        SetTextColor(canvas.dc, RGB(0, 0, 255));  // ink and cell alike
        RECT r{0, 0, 12, 10};
        // The two cells need 16 by 16 pixels but the rectangle has 12 by 10. The checks take its
        // last pixel inside, then one just right of it and one just below it.
        DrawText(canvas.dc, "WW", 2, &r, DT_SINGLELINE | noclip);
        EXPECT_EQ(canvas.at(11, 9), RGB(0, 0, 255));
        EXPECT_EQ(canvas.at(12, 9) == RGB(0, 0, 255), noclip != 0);
        EXPECT_EQ(canvas.at(3, 10) == RGB(0, 0, 255), noclip != 0);
    }
}

TEST_F(TextTest, MnemonicIsUnderlined) {
    Canvas canvas(40, 16, RGB(255, 255, 255));
    RECT r{0, 0, 40, 16};
    DrawText(canvas.dc, "a&bc", -1, &r, DT_SINGLELINE);
    // The underline runs along the bottom row under "b" only.
    for (int x = 0; x < 24; ++x) {
        // The prefix takes no cell, so "b" covers columns 8 to 15. The test relies on the default
        // black text and on these glyphs having no ink of their own in row 15.
        EXPECT_EQ(canvas.at(x, 15) == RGB(0, 0, 0), x >= 8 && x < 16) << x;
    }
}

TEST_F(TextTest, JapaneseTextGolden) {
    Canvas canvas(136, 56, RGB(192, 192, 192));
    SetBkMode(canvas.dc, TRANSPARENT);
    std::string text = Sjis("あたしは、ビットマップを表示しちゃいます。");
    // The room is 128 pixels wide, eight full-width characters, and 48 high, three lines. The 21
    // characters need at least three lines, so the text fills the height.
    RECT r{4, 4, 132, 52};
    DrawText(canvas.dc, text.data(), -1, &r, DT_WORDBREAK | DT_CENTER);
    EXPECT_TRUE(MatchesGolden(canvas.pixels(), "gdi_draw_text_japanese"));
}

TEST_F(TextTest, HalfWidthKatakanaGolden) {
    Canvas canvas(72, 24, RGB(255, 255, 255));
    SetBkColor(canvas.dc, RGB(0, 0, 128));
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    std::string text = Sjis("KIVﾌｫﾝﾄ");
    // The text is 56 by 16, so centring leaves 8 pixels at each side and 4 above and below. The
    // white glyphs show only against their opaque cells, as the canvas is white too.
    RECT r{0, 0, 72, 24};
    DrawText(canvas.dc, text.data(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_TRUE(MatchesGolden(canvas.pixels(), "gdi_draw_text_half_width"));
}

// The lines DrawText would make, as byte ranges, for a layout that draws them itself.
TEST_F(GdiTest, BreakTextLinesBreaksAsDrawTextDoes) {
    struct Case {
        std::string text;
        int width;
        // Each pair is a half-open byte range. Blanks and line ends at a break fall in no range:
        // "hello world" ends at 11 and "foo" starts at 12. Empty text still makes one empty line.
        std::vector<std::pair<std::size_t, std::size_t>> lines;
    };
    const Case cases[] = {
        {"hello world foo", 88, {{0, 11}, {12, 15}}},
        // "。" does not begin a line: the break moves back before "う".
        {win::cp932::FromUtf8("あいう。え"), 48, {{0, 4}, {4, 10}}},
        {"one\r\ntwo", 800, {{0, 3}, {5, 8}}},
        {"averyveryverylongword x", 40, {{0, 21}, {22, 23}}},
        {"", 100, {{0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const win::gdi::TextLine& l :
             win::gdi::BreakTextLines(0, c.text.data(), c.text.size(), c.width)) {
            got.emplace_back(l.begin, l.end);
        }
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

}  // namespace

namespace {

// The glyphs are built into the program from the font file: every code point that code
// page 932 names has the file's glyph (the last line of a code point winning), and those
// the file lacks have none.
TEST(BuiltInGlyphs, AreTheFontFilesGlyphs) {
    std::ifstream in(win::gdi::GlyphSource());
    ASSERT_TRUE(in) << win::gdi::GlyphSource();
    std::map<unsigned, std::string> file;
    std::string line;
    while (std::getline(in, line)) {
        // Entries have the form of four hex digits, a colon and the glyph's hex digits. Lines with
        // the colon elsewhere, such as those with longer code points, are skipped.
        if (line.size() > 5 && line[4] == ':')
            file[std::stoul(line.substr(0, 4), nullptr, 16)] = line.substr(5);
    }
    // A file that was read only in part, or in another form, stops the test here instead of
    // leaving little to compare.
    ASSERT_GT(file.size(), 10000u);
    // Several codes can name the same code point; the set has each one checked once.
    std::set<char32_t> named;
    for (unsigned code = 0x20; code < 0x10000; ++code) {
        if (char32_t cp = win::cp932::ToUnicode(code)) named.insert(cp);
    }
    int with_glyph = 0, differ = 0;
    for (char32_t cp : named) {
        int width = -1;
        const std::uint8_t* bits = win::gdi::GlyphOf(cp, &width);
        auto it = file.find(static_cast<unsigned>(cp));
        std::string want, got;
        // At 16 rows, 32 hex digits make a glyph 8 pixels wide and 64 make one 16 wide. For an
        // entry of another length `want` stays empty, so the program must have no glyph either.
        if (it != file.end() && (it->second.size() == 32 || it->second.size() == 64)) {
            want = it->second;
            ++with_glyph;
        }
        if (bits) {
            // Back to the file's form: 1 or 2 bytes a row.
            char hex[3];
            for (int row = 0; row < 16; ++row) {
                for (int b = 0; b < width / 8; ++b) {
                    // Rows are two bytes apart in the built-in data for both widths; for a glyph 8
                    // wide the second byte is not read.
                    std::snprintf(hex, sizeof hex, "%02X", bits[row * 2 + b]);
                    got += hex;
                }
            }
        }
        // The built-in side is printed in upper case, so the file's digits are raised to match.
        for (char& c : want) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // `differ` counts each mismatch, but only the first five are printed, so a wholesale
        // difference does not flood the log.
        if (got != want && ++differ <= 5) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(cp) << ": built in '" << got
                          << "', file '" << want << "'";
        }
    }
    EXPECT_EQ(differ, 0);
    // Two sides that are both empty compare equal, so this makes sure that real glyphs were
    // compared.
    EXPECT_GT(with_glyph, 7000);
}

}  // namespace
