// A dialog of the program's resources as it looks with the look: the patterned
// background, light grey controls, the KivCustom pieces and logo, the raised edge.
#include "tests/common/golden.h"
#include "tests/look/look_fixture.h"

namespace look_test {
namespace {

BOOL AboutLikeProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            InstallDialogLook(dialog);
            return TRUE;
        case WM_CTLCOLOR:
            return static_cast<BOOL>(DialogColours(static_cast<HDC>(wparam), lparam));
        default:
            return FALSE;
    }
}

class DialogLookTest : public LookTest {};

TEST_F(DialogLookTest, GoldenOfTheAboutDialogWithTheLook) {
    Register();
    MakeHost(0, 0, 100, 60);
    HWND dialog = CreateDialog(Instance, "DLG_ABOUT", host_, ToFarProc(AboutLikeProc));
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    session_.RunUntilIdle();
    RECT client = ClientOnScreen(dialog);
    // The edge, the pattern, and the strip over OK.
    EXPECT_EQ(ScreenPixel(dialog, 5, 0), RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(dialog, client.right - client.left - 1, 5), RGB(127, 127, 127));
    EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(client), "look_dialog_about"));
    RemoveDialogLook(dialog);
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace look_test
