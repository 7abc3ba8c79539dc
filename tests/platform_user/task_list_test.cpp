// The task list: Ctrl+Esc or the system menu's Switch To lists the top-level windows a
// person would call programs; one is switched to or ended, or the list is left.
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/user/layer_texts.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_state.h"
#include "tests/common/golden.h"
#include "tests/platform_user/dialog_fixture.h"

namespace testing_user {
namespace {

// Drives the task list with real keys and clicks and checks which windows it lists and what each
// choice does to them. The fixture puts two program windows on the screen, help_ in front of
// main_, plus two windows that must stay off the list. A test first queues callbacks with Steps,
// then opens the list by Ctrl+Esc or SC_TASKLIST; each opening uses up one callback, which has to
// leave the list again. The checks after that call see the result.
constexpr int kList = 100;

class TaskListTest : public DialogTest {
  protected:
    TaskListTest() {
        main_ = Create("Mirevista", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
        // help_title_ is ready here although it is declared below, since member initialisers run
        // before the constructor body.
        help_ = Create(help_title_.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 40, 300, 200);
        // Neither a hidden window nor one a window owns is a program of its own.
        Create("Hidden", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
        Create("Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 100, 60, main_);
        // Puts help_ in front although main_ was made first; the tests count on help_ being row 0
        // and main_ row 1.
        SetActiveWindow(help_);
        session_.RunUntilIdle();
    }

    // Looked up afresh on each call, because the list window exists just while the task list is
    // open; call it from inside a step.
    static HWND List() { return GetDlgItem(win::user::TaskListWindow(), kList); }
    static std::vector<std::string> Listed() {
        std::vector<std::string> out;
        LRESULT n = SendMessage(List(), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[128] = {};
            // LB_GETTEXT is given no buffer size, so a title must fit in 127 bytes plus the
            // closing zero.
            SendMessage(List(), LB_GETTEXT, static_cast<WPARAM>(i), PointerToLParam(text));
            out.push_back(text);
        }
        return out;
    }
    static void Select(int i) { SendMessage(List(), LB_SETCURSEL, static_cast<WPARAM>(i), 0); }

    std::string help_title_ = win::cp932::FromUtf8("Mirevista ヘルプ");
    HWND main_ = 0, help_ = 0;
};

TEST_F(TaskListTest, CtrlEscListsTheProgramsAndSwitchesToTheChosenOne) {
    Steps({[&] {
        HWND list = win::user::TaskListWindow();
        // A failed ASSERT leaves this lambda alone, not the test; the expectations after the key
        // press still run.
        ASSERT_TRUE(list);
        char caption[64];
        GetWindowText(list, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), win::cp932::FromUtf8("タスク リスト"));
        // In the order they stand, the one in front first and chosen.
        EXPECT_EQ(Listed(), (std::vector<std::string>{help_title_, "Mirevista"}));
        EXPECT_EQ(SendMessage(List(), LB_GETCURSEL, 0, 0), 0);
        RECT r;
        GetWindowRect(list, &r);
        EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(r), "user_task_list"));
        // Down moves the choice from row 0 (help_) to row 1 (main_), and Enter confirms it, which
        // is why main_ ends up active.
        session_.Key("down");
        session_.Key("enter");
    }});
    ASSERT_TRUE(session_.Key("ctrl+esc"));
    session_.RunUntilIdle();
    EXPECT_FALSE(win::user::TaskListWindow());
    EXPECT_EQ(GetActiveWindow(), main_);
}

TEST_F(TaskListTest, AnIconSwitchedToOpensAndAWindowEndedCloses) {
    // Minimizing does not take help_ from the top of the list, so Alt+S in the first step acts on
    // row 0 without any selection.
    ShowWindow(help_, SW_MINIMIZE);
    Steps({[&] {
               EXPECT_EQ(Listed(), (std::vector<std::string>{help_title_, "Mirevista"}));
               session_.Key("alt+s");
           },
           [&] {
               // Row 1 is main_ again, as help_ was brought to the front by the first step.
               Select(1);
               session_.Key("alt+e");
           }});
    // The system menu's command does as Ctrl+Esc does.
    SendMessage(main_, WM_SYSCOMMAND, SC_TASKLIST, 0);
    EXPECT_FALSE(IsIconic(help_));
    EXPECT_EQ(GetActiveWindow(), help_);
    SendMessage(help_, WM_SYSCOMMAND, SC_TASKLIST, 0);
    // Ending a window does not destroy it at once: main_ outlives the call that closed the list
    // and goes when RunUntilIdle handles its messages.
    EXPECT_TRUE(IsWindow(main_)) << "closed through its queue";
    session_.RunUntilIdle();
    EXPECT_FALSE(IsWindow(main_));
    EXPECT_TRUE(IsWindow(help_));
}

TEST_F(TaskListTest, EscOrAnotherWindowTakenUpLeavesEverythingAsItWas) {
    Steps({[&] { session_.Key("esc"); },
           [&] {
               RECT r;
               GetWindowRect(main_, &r);
               // With main_ at 0, 0 and 400 x 300 in size this is the point (40, 280), below both
               // help_ and the owned window, so the click lands on main_ itself.
               session_.Click(r.left + 40, r.bottom - 20);
           }});
    // Pass 0 leaves by Esc and pass 1 by the click; the number printed with a failure tells which.
    for (int i = 0; i < 2; ++i) {
        SendMessage(help_, WM_SYSCOMMAND, SC_TASKLIST, 0);
        EXPECT_FALSE(win::user::TaskListWindow()) << i;
        EXPECT_TRUE(IsWindow(main_) && IsWindow(help_)) << i;
        EXPECT_FALSE(IsIconic(main_) || IsIconic(help_)) << i;
    }
}

TEST_F(TaskListTest, CascadeTileAndArrangeIcons) {
    // Gives the four edges as a vector, so that one EXPECT_EQ compares them together and prints
    // them on failure.
    auto rect = [](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // One stair of the cascade: a caption and a frame high, enough to keep the caption of the
    // window behind in view.
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // Tiled side by side, the one in front at the left; then cascaded, the one in front
    // last on the stair.
    Steps({[&] { session_.Key("alt+t"); }, [&] { session_.Key("alt+c"); }});
    SendMessage(main_, WM_SYSCOMMAND, SC_TASKLIST, 0);
    // help_ still counts as the front window though the command went to main_. On a screen 640
    // wide it takes 0 to 320 and main_ 320 to 640.
    EXPECT_EQ(rect(help_), (std::vector<int>{0, 0, sw / 2, sh}));
    EXPECT_EQ(rect(main_), (std::vector<int>{sw / 2, 0, sw, sh}));
    SendMessage(main_, WM_SYSCOMMAND, SC_TASKLIST, 0);
    // Both windows get the same size, the screen less one step each way, so the second one, moved
    // by a step, ends exactly at the screen's corner.
    EXPECT_EQ(rect(main_), (std::vector<int>{0, 0, sw - step, sh - step}));
    EXPECT_EQ(rect(help_), (std::vector<int>{step, step, sw, sh}));
    // An icon dragged away goes back to the first slot; the windows keep clear of the icons.
    ShowWindow(help_, SW_MINIMIZE);
    RECT icon;
    GetWindowRect(help_, &icon);
    // Grabs the icon 8 pixels inside its corner and moves it 200 right and 208 up.
    session_.Drag(icon.left + 8, icon.top + 8, icon.left + 208, icon.top - 200);
    session_.RunUntilIdle();
    // Makes sure the drag did move the icon; otherwise the slot check below would pass with
    // nothing arranged.
    ASSERT_NE(rect(help_)[0], icon.left);
    Steps({[&] { session_.Key("alt+a"); }, [&] { session_.Key("alt+t"); }});
    SendMessage(main_, WM_SYSCOMMAND, SC_TASKLIST, 0);
    POINT slot = win::user::nc::IconSlot(0);
    EXPECT_EQ(rect(help_)[0], slot.x);
    EXPECT_EQ(rect(help_)[1], slot.y);
    EXPECT_TRUE(IsIconic(help_));
    SendMessage(main_, WM_SYSCOMMAND, SC_TASKLIST, 0);
    // With help_ an icon, main_ is the one window left to tile: it gets the full width, and the
    // height less one row of icons.
    EXPECT_EQ(rect(main_), (std::vector<int>{0, 0, sw, sh - GetSystemMetrics(SM_CYICONSPACING)}));
}

TEST_F(TaskListTest, EnglishTextsWhenTheSettingsAskForThem) {
    // Set before the list is opened, as the texts are read from the open window.
    win::user::SetLayerLanguage(win::user::Language::kEnglish);
    Steps({[&] {
        HWND list = win::user::TaskListWindow();
        char text[64];
        GetWindowText(list, text, sizeof text);
        EXPECT_STREQ(text, "Task List");
        GetDlgItemText(list, IDOK, text, sizeof text);
        // The control's text keeps the ampersand that marks S as its Alt key.
        EXPECT_STREQ(text, "&Switch To");
        session_.Key("esc");
    }});
    SendMessage(help_, WM_SYSCOMMAND, SC_TASKLIST, 0);
}

}  // namespace
}  // namespace testing_user
