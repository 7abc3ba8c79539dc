// MessageBox in each style, answered by keys and by the mouse.
#include <string>
#include <vector>

#include "tests/platform_user/dialog_fixture.h"

namespace testing_user {
namespace {

// Opens an owner window and listens for closed boxes, so that a test can compare what MessageBox
// returns with what observers are told. MessageBox does not return until its box is gone, so the
// tests hand their keys, clicks and checks to Steps first; these run inside the box's own message
// loop. Each answered box then adds a string to closed_, in the order in which the boxes close.
class MessageBoxTest : public DialogTest, public win::user::Observer {
  protected:
    MessageBoxTest() {
        owner_ = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400);
        win::user::AddObserver(this);
    }
    ~MessageBoxTest() override { win::user::RemoveObserver(this); }
    void MessageBoxClosed(std::string_view caption, std::string_view text, UINT style,
                          int answer) override {
        // Style and answer are written as decimal numbers: MB_OK with MB_ICONQUESTION is 0 + 32
        // and IDOK is 1, which gives "Caption|Text|32|1".
        closed_.push_back(std::string(caption) + "|" + std::string(text) + "|" +
                          std::to_string(style) + "|" + std::to_string(answer));
    }

    HWND owner_ = 0;
    std::vector<std::string> closed_;
};

TEST_F(MessageBoxTest, KeysAnswerEachStyle) {
    struct Case {
        UINT style;
        std::vector<const char*> keys;
        int answer;
    } cases[] = {
        {MB_OK, {"enter"}, IDOK},
        {MB_OK, {"escape"}, IDOK},  // Esc is OK when OK stands alone
        {MB_OKCANCEL, {"enter"}, IDOK},
        {MB_OKCANCEL, {"escape"}, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {"enter"}, IDCANCEL},
        {MB_YESNO, {"n"}, IDNO},
        {MB_YESNO, {"alt+y"}, IDYES},
        {MB_YESNO, {"escape", "enter"}, IDYES},  // no Cancel: Esc does nothing
        {MB_YESNO | MB_DEFBUTTON2, {"enter"}, IDNO},
        {MB_RETRYCANCEL, {"r"}, IDRETRY},
        {MB_RETRYCANCEL, {"tab", "enter"}, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {"enter"}, IDCANCEL},
        {MB_YESNOCANCEL, {"escape"}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {"i"}, IDIGNORE},
        {MB_ABORTRETRYIGNORE, {"right", "enter"}, IDRETRY},  // arrows walk the buttons
    };
    for (const Case& c : cases) {
        // The disabled owner has to be checked from within the step, while the box is up; once
        // MessageBox returns, the owner is enabled again.
        Steps({[&] {
            EXPECT_FALSE(IsWindowEnabled(owner_));
            for (const char* k : c.keys) session_.Key(k);
        }});
        EXPECT_EQ(MessageBox(owner_, "Text", "Caption", c.style | MB_ICONQUESTION), c.answer)
            << "style " << c.style << " first key " << c.keys[0];
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
    ASSERT_EQ(closed_.size(), std::size(cases));
    EXPECT_EQ(closed_[0], "Caption|Text|32|1");
}

// Any bytes are a text, those that a dialog template reads as a resource number included.
TEST_F(MessageBoxTest, ATextThatBeginsWith0xFFIsShownAsItStands) {
    // The literal is split after \x92 because a hex escape takes in each hex digit that follows:
    // \x92C would be one escape, too large for a char.
    const std::string text =
        "\xFF\xFFUK\x92"
        "C\r\xFF";
    std::string shown;
    Steps({[&] {
        char seen[64] = {};
        // The box's text control has the ID 0xFFFF, which is -1 in 16 bits. It is read before
        // Enter, which takes the box and its controls away.
        GetDlgItemText(GetActiveWindow(), 0xFFFF, seen, sizeof seen);
        shown = seen;
        session_.Key("enter");
    }});
    EXPECT_EQ(MessageBox(owner_, text.c_str(), "\xFF", MB_OK), IDOK);
    EXPECT_EQ(shown, text);
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_EQ(closed_[0], "\xFF|" + text + "|0|1");
}

TEST_F(MessageBoxTest, TheMouseAnswersWithEachButton) {
    const UINT styles[] = {MB_OK,          MB_OKCANCEL,    MB_YESNO,
                           MB_RETRYCANCEL, MB_YESNOCANCEL, MB_ABORTRETRYIGNORE};
    // Row s lists the buttons of styles[s], so the two arrays must keep the same order.
    const std::vector<int> buttons[] = {{IDOK},
                                        {IDOK, IDCANCEL},
                                        {IDYES, IDNO},
                                        {IDRETRY, IDCANCEL},
                                        {IDYES, IDNO, IDCANCEL},
                                        {IDABORT, IDRETRY, IDIGNORE}};
    for (std::size_t s = 0; s < std::size(styles); ++s) {
        for (int id : buttons[s]) {
            // One click closes a box, so each button gets a box of its own, 13 in all.
            Steps({[&] {
                auto box = win::user::CurrentMessageBox();
                ASSERT_TRUE(box);
                ClickAt(Centre(box->window, id));
            }});
            EXPECT_EQ(MessageBox(0, "Pick\rone", "Mouse", styles[s] | MB_ICONHAND), id)
                << "style " << styles[s];
        }
    }
}

TEST_F(MessageBoxTest, TimersRunAndBoxesNestWhileABoxIsUp) {
    int ticks = 0;
    Handle(owner_, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) ++ticks;
        if (m == WM_USER) {
            // A box over a box: the inner one answers first.
            EXPECT_EQ(MessageBox(owner_, "inner", "Nested", MB_YESNO), IDNO);
            return 0;
        }
        return std::nullopt;
    });
    SetTimer(owner_, 1, 1000, nullptr);
    Steps({
        [&] {
            // Ticks of the 1000 ms timer fall at 1000, 2000 and 3000, so 3500 ms gives three. The
            // posted WM_USER is then dispatched by the outer box's loop and reaches owner_
            // although it is disabled.
            session_.Wait(3500);
            PostMessage(owner_, WM_USER, 0, 0);
        },
        [&] {
            EXPECT_EQ(win::user::CurrentMessageBox()->text, "inner");
            EXPECT_FALSE(win::user::AnswerMessageBox(IDOK));  // no such button
            EXPECT_TRUE(win::user::AnswerMessageBox(IDNO));
        },
        [&] {
            EXPECT_EQ(win::user::CurrentMessageBox()->text, "outer");
            EXPECT_TRUE(win::user::AnswerMessageBox(IDOK));
        },
    });
    EXPECT_EQ(MessageBox(owner_, "outer", "Nested", MB_OK), IDOK);
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(closed_.size(), 2u);
    // The inner box closes first and so is reported first: MB_YESNO is 4 and IDNO is 7.
    EXPECT_EQ(closed_[0], "Nested|inner|4|7");
}

TEST_F(MessageBoxTest, AQuittingProgramEndsTheBoxWithoutAnAnswer) {
    Steps({[&] { PostQuitMessage(3); }});
    // A quit taken inside the box ends it with 0, which is no button's ID, and observers hear
    // nothing.
    EXPECT_EQ(MessageBox(owner_, "bye", "Quit", MB_OKCANCEL), 0);
    EXPECT_TRUE(closed_.empty());
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));  // the quit reaches the outer loop
    EXPECT_EQ(m.wParam, 3);
}

}  // namespace
}  // namespace testing_user
