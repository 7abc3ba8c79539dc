// The input box of a script's INP_BOX ("DLG_INPUT" with INPUTPROC) over a stand-in
// MainWindow: the texts it opens with, OK with the blanks trimmed, an empty field that
// cannot be confirmed, Cancel, and its look.
#include <string>

#include "app/dialog_box.h"
#include "platform/kernel/codepage.h"
#include "script/display_commands.h"
#include "script/message_board.h"
#include "tests/common/golden.h"
#include "tests/dialogs/program_dialog_fixture.h"

namespace dialog_test {
namespace {

constexpr int kPrompt = 101, kValue = 102;

// Runs the input box with texts in the global InputBoxTexts. The box takes its start value from
// there and OK leaves its result there, so the tests read the outcome from the same field.
class InputBoxTest : public ProgramDialogTest {
  protected:
    InputBoxTest() {
        ResetScriptTexts();
        lstrcpy(InputBoxTexts.caption, win::cp932::FromUtf8("インストール").c_str());
        lstrcpy(InputBoxTexts.prompt, win::cp932::FromUtf8("インストール先を入力してね").c_str());
        lstrcpy(InputBoxTexts.value, "c:\\mirevo");
    }
    std::string Item(int id) const {
        char text[256] = {};
        GetDlgItemText(Dialog(), id, text, sizeof text);
        return win::cp932::ToUtf8(text);
    }
    // Opens the box, puts the text in the field and presses the buttons in turn.
    int Run(const std::string& typed, std::vector<int> buttons) {
        std::vector<std::function<void()>> steps;
        // The field is filled in the first step alone; later presses meet whatever the dialog has
        // made of that text.
        steps.push_back([=, this] {
            SetDlgItemText(Dialog(), kValue, typed.c_str());
            ClickControl(buttons[0]);
        });
        // A step of its own for each further button lets the dialog deal with the previous press
        // first. With {IDOK, IDCANCEL}, still_open_ therefore tells whether OK left the box open.
        for (std::size_t i = 1; i < buttons.size(); ++i) {
            int button = buttons[i];
            steps.push_back([=, this] {
                still_open_ = IsWindow(Dialog());
                ClickControl(button);
            });
        }
        // The empty step gives the dialog's loop one more turn after the last press before the
        // driver reports that nothing is left.
        steps.push_back([] {});
        Steps(steps);
        return ShowDialog(main_, "DLG_INPUT", INPUTPROC);
    }
    bool still_open_ = false;
};

TEST_F(InputBoxTest, OpensWithTheScriptsTexts) {
    std::string caption, prompt, value;
    // Capturing locals by reference works here because ShowDialog returns before they go out of
    // scope.
    Steps({[&] {
               char text[256];
               GetWindowText(Dialog(), text, sizeof text);
               caption = win::cp932::ToUtf8(text);
               prompt = Item(kPrompt);
               value = Item(kValue);
               ClickControl(IDCANCEL);
           },
           [] {}});
    EXPECT_EQ(ShowDialog(main_, "DLG_INPUT", INPUTPROC), IDCANCEL);
    EXPECT_EQ(caption, "インストール");
    EXPECT_EQ(prompt, "インストール先を入力してね");
    EXPECT_EQ(value, "c:\\mirevo");
}

TEST_F(InputBoxTest, OkTakesTheFieldWithoutTheBlanksAround) {
    EXPECT_EQ(Run(" \td:\\games\\new one \t ", {IDOK}), IDOK);
    EXPECT_STREQ(InputBoxTexts.value, "d:\\games\\new one");
    // A double-byte text is kept whole.
    EXPECT_EQ(Run(win::cp932::FromUtf8("  表示  "), {IDOK}), IDOK);
    // In code page 932 the second byte of 表 is 5C, the same as a backslash, so handling the text
    // byte by byte could damage it.
    EXPECT_EQ(win::cp932::ToUtf8(InputBoxTexts.value), "表示");
}

TEST_F(InputBoxTest, AnEmptyFieldCannotBeConfirmedAndCancelKeepsTheValue) {
    // These three differ as typed but trim to the same empty text.
    for (const char* typed : {"", "   ", "\t \t"}) {
        SCOPED_TRACE(std::string("\"") + typed + "\"");
        // The flag would otherwise carry a true over from the pass before.
        still_open_ = false;
        EXPECT_EQ(Run(typed, {IDOK, IDCANCEL}), IDCANCEL);
        EXPECT_TRUE(still_open_);
        EXPECT_STREQ(InputBoxTexts.value, "c:\\mirevo");
    }
    EXPECT_EQ(Run("typed but cancelled", {IDCANCEL}), IDCANCEL);
    EXPECT_STREQ(InputBoxTexts.value, "c:\\mirevo");
    // The refusal is silent: the box stays up without a message.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(InputBoxTest, GoldenOfTheInputBox) {
    // A placeholder; the real picture can be taken only while the dialog is up, so the step
    // replaces it before it clicks Cancel.
    win::gdi::Surface shot(1, 1);
    Steps({[&] {
               RECT r{};
               GetWindowRect(Dialog(), &r);
               shot = test::ScreenPart(r);
               ClickControl(IDCANCEL);
           },
           [] {}});
    ShowDialog(main_, "DLG_INPUT", INPUTPROC);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(shot, "script_input_box"));
}

}  // namespace
}  // namespace dialog_test
