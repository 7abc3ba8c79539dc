// A modeless dialog from the program's own template, run by a loop of the test's own
// through IsDialogMessage.
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "tests/platform_user/dialog_fixture.h"

namespace testing_user {
namespace {

// Carries the answer out of InputProc, since the dialog and its edit field are gone by the time
// the test looks at it.
std::string g_value;

BOOL InputProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)lparam;
    if (message == WM_INITDIALOG) {
        SetDlgItemText(h, 101, "Prompt");
        return TRUE;
    }
    if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        char text[145];
        // Read before DestroyWindow, which takes the edit field with it. The quit message then
        // ends the test's loop.
        GetDlgItemText(h, 102, text, sizeof text);
        g_value = wparam == IDOK ? text : "cancelled";
        DestroyWindow(h);
        PostQuitMessage(0);
        return TRUE;
    }
    return FALSE;
}

LRESULT PieceProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(h, message, wparam, lparam);
}

TEST_F(DialogTest, AModelessDialogTakesItsKeysThroughIsDialogMessage) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PieceProc;
    wc.lpszClassName = "KivCustom";
    RegisterClass(&wc);
    HWND owner = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400);
    HWND d = CreateDialog(win::tasks::ProgramInstance(), "dlg_input", owner, ToFarProc(InputProc));
    ASSERT_TRUE(d);
    EXPECT_FALSE(IsWindowVisible(d));  // the template has no WS_VISIBLE
    ShowWindow(d, SW_SHOW);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 102);  // the edit field, the first tab stop
    RECT r;
    GetClientRect(d, &r);
    // A dialog unit is a quarter of the base width across and an eighth of the base height down,
    // so an 8 by 16 base doubles both: 416 by 144 pixels.
    EXPECT_EQ(r.right, 208 * 2);
    EXPECT_EQ(r.bottom, 72 * 2);
    Steps({[&] {
        session_.Type("値 1");
        session_.Key("enter");
    }});
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        // IsDialogMessage dispatches what it takes, so a message goes on to DispatchMessage just
        // when it was refused. Enter becomes WM_COMMAND with IDOK on this path. IsWindow comes
        // first because messages can still arrive after d is destroyed.
        if (!IsWindow(d) || !IsDialogMessage(d, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // The field gives back code page 932 bytes, which must be converted before they can match the
    // UTF-8 literal.
    EXPECT_EQ(win::cp932::ToUtf8(g_value), "値 1");
    EXPECT_FALSE(IsWindow(d));
}

}  // namespace
}  // namespace testing_user
