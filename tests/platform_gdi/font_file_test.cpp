// AddFontResource: the faces and sizes of a font file, and files that are not ones.
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "tests/common/font_files.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::Canvas;
using test::fonts::FontFile;
using test::fonts::Put16;
using test::fonts::Put32;

class FontFileTest : public ::testing::Test {
  protected:
    void SetUp() override { win::gdi::Reset(); }
    void TearDown() override { win::gdi::Reset(); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        sandbox_.WriteFile(sandbox_.Work() + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
    test::KernelSandbox sandbox_;
};

std::vector<std::string> g_faces;
int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM) {
    g_faces.push_back(lf->lfFaceName);
    return 1;
}

TEST_F(FontFileTest, AddedFacesAreOfferedUntilRemoved) {
    const std::string face = win::cp932::FromUtf8("KIVﾌｫﾝﾄ");
    Write("KivFon.fon", FontFile(face, 12));
    EXPECT_EQ(AddFontResource("KIVFON.FON"), 1);
    EXPECT_EQ(AddFontResource("kivfon.fon"), 1);  // the same file is added once
    Canvas canvas(4, 4);
    g_faces.clear();
    EnumFonts(canvas.dc, nullptr, CollectFace, 0);
    EXPECT_EQ(g_faces, (std::vector<std::string>{"System", "Terminal", face}));
    LOGFONT lf{};
    lf.lfHeight = 14;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::string lower = win::cp932::FromUtf8("kivﾌｫﾝﾄ");
    std::strcpy(lf.lfFaceName, lower.c_str());
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    char got[LF_FACESIZE];
    GetTextFace(canvas.dc, sizeof got, got);
    EXPECT_EQ(std::string(got), face);
    // Text in the face still draws (with the system font's glyphs).
    EXPECT_TRUE(TextOut(canvas.dc, 0, 0, "A", 1));
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    EXPECT_TRUE(RemoveFontResource("KIVFON.FON"));
    EXPECT_FALSE(RemoveFontResource("KIVFON.FON"));
    font = CreateFontIndirect(&lf);
    SelectObject(canvas.dc, font);
    GetTextFace(canvas.dc, sizeof got, got);
    EXPECT_STREQ(got, "System");
    SelectObject(canvas.dc, old);
    DeleteObject(font);
}

std::vector<std::pair<std::string, int>> g_fonts;
int CollectFont(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM) {
    g_fonts.push_back({lf->lfFaceName, lf->lfHeight});
    return 1;
}

TEST_F(FontFileTest, AFaceIsListedOnceAndEachOfItsHeightsOnce) {
    // Files giving the layer's own face at one of its heights and at a new one, and a
    // face of their own from two files.
    Write("SYS16.FON", FontFile("SYSTEM", 16));
    Write("SYS24.FON", FontFile("System", 24));
    Write("KIV14.FON", FontFile("Kiv", 14));
    Write("KIV20.FON", FontFile("KIV", 20));
    Write("KIV20B.FON", FontFile("kiv", 20));
    for (const char* file : {"SYS16.FON", "SYS24.FON", "KIV14.FON", "KIV20.FON", "KIV20B.FON"})
        ASSERT_EQ(AddFontResource(file), 1) << file;
    Canvas canvas(4, 4);
    using Fonts = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* face;
        Fonts fonts;
    } cases[] = {
        {nullptr, {{"System", 16}, {"Terminal", 16}, {"Kiv", 14}}},
        {"system", {{"System", 16}, {"System", 32}, {"System", 24}}},
        {"KIV", {{"Kiv", 14}, {"KIV", 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face ? c.face : "(all faces)");
        g_fonts.clear();
        EnumFonts(canvas.dc, c.face, CollectFont, 0);
        EXPECT_EQ(g_fonts, c.fonts);
    }
}

TEST_F(FontFileTest, FilesThatAreNotFontFilesAddNothing) {
    EXPECT_EQ(AddFontResource("MISSING.FON"), 0);
    EXPECT_EQ(AddFontResource("Z:\\KIVFON.FON"), 0);
    EXPECT_EQ(AddFontResource(""), 0);
    sandbox_.MakeDir(sandbox_.Work() + "/FONTS");
    EXPECT_EQ(AddFontResource("FONTS"), 0);
    Write("TEXT.FON", std::vector<std::uint8_t>(100, 'x'));
    EXPECT_EQ(AddFontResource("TEXT.FON"), 0);
    // Every cut of a good file, and the good file with its offsets broken, either adds
    // its font or adds nothing; nothing is read past the end.
    std::vector<std::uint8_t> good = FontFile("Cut", 12);
    for (std::size_t n = 0; n < good.size(); n += 7) {
        std::string name = "C" + std::to_string(n) + ".FON";
        Write(name, std::vector<std::uint8_t>(good.begin(), good.begin() + n));
        // The font counts once its header and the first letter of its face are there.
        EXPECT_EQ(AddFontResource(name.c_str()), n > 0x100 + 200 ? 1 : 0) << n;
    }
    std::vector<std::uint8_t> broken = good;
    Put16(broken, 0x8A, 0xFFFF);  // the font lies beyond the end
    Write("FAR.FON", broken);
    EXPECT_EQ(AddFontResource("FAR.FON"), 0);
    broken = good;
    Put32(broken, 0x100 + 105, 0xFFFFFF);  // the face name beyond the font
    Write("FACE.FON", broken);
    EXPECT_EQ(AddFontResource("FACE.FON"), 0);
    broken = good;
    Put32(broken, 0x3C, 0xFFFFFFF0);
    Write("NE.FON", broken);
    EXPECT_EQ(AddFontResource("NE.FON"), 0);
}

}  // namespace
