// AddFontResource: the faces and sizes of a font file, and files that are not ones.
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::Canvas;

void Put16(std::vector<std::uint8_t>& d, std::size_t at, unsigned v) {
    d[at] = static_cast<std::uint8_t>(v);
    d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    Put16(d, at, v & 0xFFFF);
    Put16(d, at + 2, v >> 16);
}

// A font file as the tools of the time made them: an executable header, a resource
// table with one FONT resource, and the font's header with its face name.
std::vector<std::uint8_t> FontFile(const std::string& face, int height) {
    std::vector<std::uint8_t> d(0x200, 0);
    d[0] = 'M';
    d[1] = 'Z';
    Put32(d, 0x3C, 0x40);
    d[0x40] = 'N';
    d[0x41] = 'E';
    Put16(d, 0x40 + 0x24, 0x40);  // resource table at 0x80
    Put16(d, 0x80, 4);            // offsets in 16-byte units
    Put16(d, 0x82, 0x8008);       // FONT
    Put16(d, 0x84, 1);
    Put16(d, 0x8A, 0x10);  // at 0x100
    Put16(d, 0x8C, 0x10);  // 256 bytes
    Put16(d, 0x96, 0);     // end of types
    std::size_t f = 0x100;
    Put16(d, f + 0, 0x200);
    Put16(d, f + 74, static_cast<unsigned>(height - 2));  // ascent
    d[f + 80] = 0;
    Put16(d, f + 83, 400);
    d[f + 85] = SHIFTJIS_CHARSET;
    Put16(d, f + 88, static_cast<unsigned>(height));
    d[f + 90] = FF_MODERN;  // fixed pitch
    Put16(d, f + 91, 6);
    Put16(d, f + 93, 12);
    Put32(d, f + 105, 200);
    std::memcpy(&d[f + 200], face.data(), face.size());
    return d;
}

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
