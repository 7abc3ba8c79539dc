// DSP_BMP, MAG_BMP and MSK_BMP over a stand-in MainWindow and ViewWindow: the flags each
// sets for the loading, the mask colour after the name (the play list's tolerance kept), the path
// taken from a subfolder of CurrentDirectory, which is put back afterwards, and a picture that is
// not there.
#include <gtest/gtest.h>

#include <string>

#include "app/application_state.h"
#include "image/load_file.h"
#include "platform/kernel/tasks.h"
#include "script/display_commands.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/picture_files.h"
#include "view/view_window.h"

namespace {

// Runs the picture commands through RunDisplayCommand on real windows and checks the program's
// globals after each call. The fixture puts a small BMP in a pics folder of the sandbox and
// creates MainWindow with ViewWindow as its child. The table-driven test then goes through its
// cases in one fixture, so whatever one case leaves in the globals is still there for the next
// unless the loop resets it. Those globals outlive the fixture, which is why the destructor puts
// them back.
class PictureCommandsTest : public ::testing::Test {
  protected:
    PictureCommandsTest() {
        Instance = win::tasks::ProgramInstance();
        LineHeight = 16;
        DisplayMode = 1;
        lstrcpy(CurrentDirectory, "d:\\");
        sandbox_.MakeDir(sandbox_.Work() + "/pics");
        auto bytes = test::pictures::BmpFile(test::pictures::MakePicture(8, 32, 24, false, 256, 3));
        // Built from an iterator pair, so zero bytes in the picture do not end the string early.
        sandbox_.WriteFile(sandbox_.Work() + "/pics/A.BMP",
                           std::string(bytes.begin(), bytes.end()));
        MainWindow = CreateWindow("PictureHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0,
                                  Instance, nullptr);
        // For a WS_CHILD window the menu argument is the child's identifier, here 1.
        ViewWindow = CreateWindow("PictureHost", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100,
                                  MainWindow, static_cast<HMENU>(1), Instance, nullptr);
    }
    ~PictureCommandsTest() override {
        DeleteCurrentPicture();
        // Destroying the parent destroys its child ViewWindow too, so both handles are cleared
        // together.
        DestroyWindow(MainWindow);
        MainWindow = ViewWindow = 0;
        ComposeMode = 0;
        MaskedCompose = KeepAnimation = FALSE;
        MaskColour = KeyColour{};
    }

    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;
    test::CommandHost commands_{"PictureHost"};
};

// The order of the cases matters: the fourth names no colour and expects 0 0 0 although the third
// has just left 1 2 3, so a missing colour must reset the old one. In the last, "10,20 30" gives
// 10, 20 and 30, with comma and space both separating.
TEST_F(PictureCommandsTest, EachWordSetsItsFlagsAndTheMaskColour) {
    struct Case {
        int word;
        const char* argument;
        StepEnd end;
        int compose;
        BOOL masked;
        BOOL keep;  // a successful load clears it again
        short red, green, blue;
    } cases[] = {
        {kWordDspBmp, "pics\\A.BMP", kStepGoOn, 0, TRUE, FALSE, 0, 0, 0},
        {kWordMagBmp, "pics\\A.BMP", kStepGoOn, 1, FALSE, FALSE, 0, 0, 0},
        {kWordDspBmp, "pics\\MISSING.BMP 1 2 3", kStepError, 0, TRUE, FALSE, 1, 2, 3},
        {kWordMagBmp, "pics\\MISSING.BMP", kStepError, 1, FALSE, TRUE, 0, 0, 0},
        {kWordMskBmp, "pics\\MISSING.BMP 10,20 30", kStepError, 1, TRUE, TRUE, 10, 20, 30},
    };
    HCURSOR before = GetCursor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Cleared for each case, so a TRUE found afterwards was set by this command and left
        // standing by its failed load.
        KeepAnimation = FALSE;
        MaskColour.tolerance = 7;
        boxes_.Clear();
        // A writable copy of the literal; the longest argument takes 26 bytes with its terminator.
        char argument[64];
        lstrcpy(argument, c.argument);
        EXPECT_EQ(RunDisplayCommand(MainWindow, c.word, argument), c.end);
        EXPECT_EQ(ComposeMode, c.compose);
        EXPECT_EQ(MaskedCompose, c.masked);
        EXPECT_EQ(KeepAnimation, c.keep);
        EXPECT_EQ(MaskColour.red, c.red);
        EXPECT_EQ(MaskColour.green, c.green);
        EXPECT_EQ(MaskColour.blue, c.blue);
        EXPECT_EQ(MaskColour.tolerance, 7);
        EXPECT_STREQ(CurrentDirectory, "d:\\");
        EXPECT_EQ(GetCursor(), before);
        if (c.end == kStepGoOn) {
            EXPECT_NE(CurrentPicture.bitmap, 0);
            EXPECT_TRUE(boxes_.Shown().empty());
        } else {
            // The reader's own message names the file in the subfolder.
            ASSERT_EQ(boxes_.Shown().size(), 1u);
            // The name still carries its subfolder, though CurrentDirectory is already back at
            // d:\.
            EXPECT_NE(boxes_.Shown()[0].text.find("pics\\MISSING.BMP"), std::string::npos)
                << boxes_.Shown()[0].text;
        }
    }
}

}  // namespace
