// The font settings and the system font's measures.
#include "dialogs/fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/backends/headless/headless.h"
#include "tests/common/kernel_sandbox.h"

namespace {

// Checks how SetUpFonts turns an INI section into the program and icon fonts, and how the system
// font's size ends up in LineHeight and CharWidth. The results are globals, so the fixture resets
// the fonts before and after each test. A test writes the INI into the sandbox's work folder,
// calls SetUpFonts with a real window, then reads the globals.
class FontsTest : public ::testing::Test {
  protected:
    FontsTest() {
        ResetFonts();
        // Zeroed so that the 16 and 8 expected later can't be left over from an earlier test.
        LineHeight = 0;
        CharWidth = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "FontHost";
        RegisterClass(&wc);
        window_ =
            CreateWindow("FontHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    }
    ~FontsTest() override { ResetFonts(); }

    // The file written to the work folder is the one SetUpFonts opens as D:\MIREVO.INI.
    void LoadSettings(const std::string& ini) {
        sandbox_.WriteFile(sandbox_.Work() + "/MIREVO.INI", ini);
        SetUpFonts(window_, "D:\\MIREVO.INI", 500, 0, "Kiv Font");
    }

    // Members are built in this order, so the sandbox and session exist before the constructor
    // body creates the window.
    test::KernelSandbox sandbox_;
    win::headless::Session session_;
    HWND window_ = 0;
};

TEST_F(FontsTest, SettingsGiveFacesAndHeightsAndTheSystemFontGivesTheMeasures) {
    struct Case {
        const char* ini;
        const char* face;
        int height;
        const char* icon_face;
        int icon_height;
        short file_count;
    } cases[] = {
        {"", "System", 16, "System", 16, 0},  // the system font is 16 high whatever is asked
        {"[Kiv Font]\nFACENAME=\nHEIGHT=\n", "System", 16, "System", 16, 0},
        {"[Kiv Font]\nFACENAME=Courier\nFACENAME1=Helv\nHEIGHT=30\n", "Courier", 16, "Helv", 16, 0},
        // The font file's face falls back when the file is missing.
        // (INI files hold code page 932: the half-width katakana are single bytes.)
        {"[Kiv Font]\nKIVFON=yes\nFACENAME=KIV\xCC\xAB\xDD\xC4\nFACENAME1=kiv\xCC\xAB\xDD\xC4\n"
         "HEIGHT=30\n",
         "System", 16, "System", 16, 0},
        // A face longer than the 32-byte field is cut.
        {"[Kiv Font]\nFACENAME=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 16, "System", 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // The fixture is built once for the whole loop, so each row must clear the previous row's
        // fonts itself.
        ResetFonts();
        LoadSettings(c.ini);
        // In the long-name row, 26 letters plus 01234 make 31 characters, leaving the last of the
        // 32 bytes for the terminating zero.
        EXPECT_STREQ(ProgramFont.lfFaceName, c.face);
        EXPECT_EQ(ProgramFont.lfHeight, c.height);
        EXPECT_STREQ(IconFont.lfFaceName, c.icon_face);
        EXPECT_EQ(IconFont.lfHeight, c.icon_height);
        EXPECT_EQ(FontFileCount, c.file_count);
        EXPECT_EQ(ProgramFont.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(ProgramFont.lfQuality, PROOF_QUALITY);
        EXPECT_EQ(LineHeight, 16);
        EXPECT_EQ(CharWidth, 8);
        EXPECT_EQ(FontSelector, kProgramFontSelector);
    }
}

TEST_F(FontsTest, FixedPitchOnlyTurnsTheSystemFaceIntoTerminal) {
    sandbox_.WriteFile(sandbox_.Work() + "/MIREVO.INI", "");
    // Called directly because LoadSettings always passes 500 and 0.
    SetUpFonts(window_, "D:\\MIREVO.INI", 72, 1, "Kiv Font");
    EXPECT_STREQ(ProgramFont.lfFaceName, "Terminal");
    EXPECT_STREQ(IconFont.lfFaceName, "System");
    EXPECT_EQ(LargestFontSize, 72);
    EXPECT_EQ(FixedPitchOnly, 1);
}

}  // namespace
