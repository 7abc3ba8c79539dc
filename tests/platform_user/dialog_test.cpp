// A dialog with an edit field, two list boxes, check boxes and buttons, driven by keys and
// by the mouse inside DialogBox's own loop.
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "tests/platform_user/dialog_fixture.h"

namespace testing_user {
namespace {

constexpr int kName = 101, kLeft = 102, kRight = 103, kCheck = 104, kPlain = 105;

// The dialog procedure leaves here what the tests look at. The record belongs to the fixture, not
// to the dialog, so it can still be read after the dialog has closed.
struct Scenario {
    HWND dialog = 0;
    std::vector<std::pair<int, int>> commands;  // id, notification
    std::string name;                           // the edit field at OK
    int ticks = 0;
};
// Dialog procedures are plain functions and reach the running test through this pointer. It is set
// only while a ScenarioTest exists, and they use it without a check, so they cannot serve another
// fixture.
Scenario* g = nullptr;

BOOL ScenarioProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            g->dialog = h;
            for (const char* s : {"cherry", "apple", "banana", "Cider"}) {
                // The left list has LBS_SORT and ends up as apple, banana, cherry, Cider; the
                // right one keeps the order of adding.
                SendDlgItemMessage(h, kLeft, LB_ADDSTRING, 0, PointerToLParam(s));
            }
            for (const char* s : {"one", "two", "three"}) {
                SendDlgItemMessage(h, kRight, LB_ADDSTRING, 0, PointerToLParam(s));
            }
            SetTimer(h, 7, 100, nullptr);
            // TRUE lets the dialog manager give the focus to the first tab stop, the edit field.
            return TRUE;
        case WM_TIMER:
            ++g->ticks;
            return TRUE;
        case WM_COMMAND: {
            int id = wparam, code = HIWORD(static_cast<DWORD>(lparam));
            // Noted before it is acted on, so the command that closes the dialog is on record too.
            g->commands.emplace_back(id, code);
            // This box is a BS_CHECKBOX, which does not change its own mark, so the procedure has
            // to turn it over. The other box is an automatic one and needs nothing here.
            if (id == kPlain) CheckDlgButton(h, kPlain, !IsDlgButtonChecked(h, kPlain));
            if (id == IDOK || id == IDCANCEL) {
                char text[64];
                // The text is read before EndDialog, while the control surely exists, and for
                // Cancel as well as OK.
                GetDlgItemText(h, kName, text, sizeof text);
                g->name = text;
                EndDialog(h, id);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// The order of the items matters. It is the tab order, with seven stops from the edit field to
// Cancel, and the mnemonic of a label goes to the control that follows it.
std::vector<BYTE> ScenarioTemplate() {
    return Template(
        "Scenario", 20, 20, 200, 120,
        {
            Item("static", -1, "&Name:", 8, 8, 40, 10, SS_LEFT),
            Item("edit", kName, "", 50, 6, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            Item("static", -1, "&Left:", 8, 24, 60, 10, SS_LEFT),
            Item("listbox", kLeft, "", 8, 34, 60, 50,
                 LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            Item("static", -1, "&Right:", 80, 24, 60, 10, SS_LEFT),
            Item("listbox", kRight, "", 80, 34, 60, 50, LBS_NOTIFY | WS_BORDER | WS_TABSTOP),
            Item("button", kCheck, "&Check", 8, 90, 60, 12, BS_AUTOCHECKBOX | WS_TABSTOP),
            Item("button", kPlain, "&Plain", 80, 90, 60, 12, BS_CHECKBOX | WS_TABSTOP),
            Item("button", IDOK, "OK", 152, 8, 40, 16, BS_DEFPUSHBUTTON | WS_TABSTOP),
            Item("button", IDCANCEL, "Cancel", 152, 30, 40, 16, BS_PUSHBUTTON | WS_TABSTOP),
        });
}

class ScenarioTest : public DialogTest {
  protected:
    ScenarioTest() {
        g = &s_;
        owner_ = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400);
    }
    ~ScenarioTest() override { g = nullptr; }
    // Blocks in the dialog's own loop until a step closes the dialog, so Steps has to be called
    // first. The result is the id given to EndDialog.
    int Run() {
        std::vector<BYTE> t = ScenarioTemplate();
        return DialogBoxIndirectParam(0, t.data(), owner_, ToFarProc(ScenarioProc), 0);
    }
    int Focus() const { return GetDlgCtrlID(GetFocus()); }
    // Searches all commands since the test began; a second Run in the same test still sees those
    // of the first.
    bool Sent(int id, int code) const {
        for (auto [i, c] : s_.commands) {
            if (i == id && c == code) return true;
        }
        return false;
    }
    int Selected(int list) const {
        return static_cast<int>(SendDlgItemMessage(s_.dialog, list, LB_GETCURSEL, 0, 0));
    }

    Scenario s_;
    HWND owner_ = 0;
};

TEST_F(ScenarioTest, TheKeyboardWalksTabsGroupsMnemonicsAndEndsWithEnter) {
    std::vector<int> tab_order;
    // A step that sends input does not check its effect. The next one does, since it runs only
    // when the program waits again and has dealt with that input.
    Steps({
        [&] {
            EXPECT_EQ(Focus(), kName);  // the first tab stop, as WM_INITDIALOG returned TRUE
            EXPECT_FALSE(IsWindowEnabled(owner_));
            // The timer fires each 100 ms, so 350 ms hold three ticks, at 100, 200 and 300, with
            // half a period to spare.
            session_.Wait(350);
        },
        [&] {
            EXPECT_EQ(s_.ticks, 3);  // the timer runs inside the dialog's loop
            for (int i = 0; i < 7; ++i) session_.Key("tab");
        },
        [&] {
            EXPECT_EQ(Focus(), kName);  // round the seven tab stops
            // Back from the first tab stop wraps round to the last one, Cancel.
            session_.Key("shift+tab");
        },
        [&] {
            EXPECT_EQ(Focus(), IDCANCEL);
            session_.Key("alt+l");  // the label's mnemonic takes the focus to its list
        },
        [&] {
            EXPECT_EQ(Focus(), kLeft);
            // The first "down" selects item 0 and the second item 1.
            session_.Key("down");
            session_.Key("down");
        },
        [&] {
            EXPECT_EQ(Selected(kLeft), 1);  // apple, banana, cherry, Cider: sorted
            EXPECT_TRUE(Sent(kLeft, LBN_SELCHANGE));
            // The search starts after the selected "banana", so the first "c" finds "cherry" at 2
            // and the next one goes on to "Cider" at 3.
            session_.Type("c");  // first letter: the next item with a "c"
        },
        [&] {
            EXPECT_EQ(Selected(kLeft), 2);
            session_.Type("c");
        },
        [&] {
            EXPECT_EQ(Selected(kLeft), 3);  // "Cider": case does not count
            session_.Key("alt+c");          // the check box's mnemonic clicks it
        },
        [&] {
            EXPECT_EQ(IsDlgButtonChecked(g->dialog, kCheck), 1u);
            EXPECT_EQ(Focus(), kCheck);
            // Space turns the automatic box over again, back to unchecked.
            session_.Key("space");
        },
        [&] {
            EXPECT_EQ(IsDlgButtonChecked(g->dialog, kCheck), 0u);
            session_.Key("p");  // a plain letter is a mnemonic where the focus wants no chars
        },
        [&] {
            EXPECT_TRUE(Sent(kPlain, BN_CLICKED));
            EXPECT_EQ(IsDlgButtonChecked(g->dialog, kPlain), 1u);
            session_.Key("alt+n");
        },
        [&] {
            EXPECT_EQ(Focus(), kName);
            session_.Type("日本語 ok");
        },
        [&] {
            // From the start, "right" passes both bytes of "日", so the delete takes "本" and leaves
            // "日語 ok".
            session_.Key("home");
            session_.Key("right");  // over the first character whole
            session_.Key("delete");
        },
        [&] { session_.Key("enter"); },  // the default button, OK
    });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(win::cp932::ToUtf8(s_.name), "日語 ok");
    // The owner, disabled while the dialog ran, is enabled again, and the dialog's window is gone.
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_FALSE(IsWindow(s_.dialog));
}

TEST_F(ScenarioTest, EscapeCancelsAndEnterOnAFocusedButtonPressesThatButton) {
    Steps({[&] { session_.Key("escape"); }});
    EXPECT_EQ(Run(), IDCANCEL);

    // A new call of Steps replaces the used list and starts again at its first step.
    Steps({
        [&] {
            session_.Key("shift+tab");  // to Cancel, which now looks like the default
        },
        [&] {
            EXPECT_EQ(Focus(), IDCANCEL);
            // The low four bits of the style hold the button type. The default type moves to the
            // push button with the focus, and OK becomes a plain one meanwhile.
            EXPECT_EQ(GetWindowLong(GetDlgItem(g->dialog, IDCANCEL), GWL_STYLE) & 0x0F,
                      static_cast<LONG>(BS_DEFPUSHBUTTON));
            EXPECT_EQ(GetWindowLong(GetDlgItem(g->dialog, IDOK), GWL_STYLE) & 0x0F,
                      static_cast<LONG>(BS_PUSHBUTTON));
            // Were OK still the default, Enter would end the dialog with IDOK.
            session_.Key("enter");
        },
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(ScenarioTest, TheMouseSelectsDoubleClicksChecksAndPresses) {
    Steps({
        [&] { ClickAt(ItemPoint(g->dialog, kLeft, 2)); },
        [&] {
            EXPECT_EQ(Selected(kLeft), 2);
            EXPECT_EQ(Focus(), kLeft);
            EXPECT_TRUE(Sent(kLeft, LBN_SELCHANGE));
            POINT p = ItemPoint(g->dialog, kRight, 1);
            session_.DoubleClick(p.x, p.y);
        },
        [&] {
            EXPECT_EQ(Selected(kRight), 1);
            EXPECT_TRUE(Sent(kRight, LBN_DBLCLK));
            ClickAt(Centre(g->dialog, kCheck));
        },
        [&] {
            EXPECT_EQ(IsDlgButtonChecked(g->dialog, kCheck), 1u);
            // Pressed on OK, released outside: no click.
            POINT ok = Centre(g->dialog, IDOK);
            // The button has the mouse from the press on, so it also learns of a release 100
            // pixels below and can drop the click.
            session_.Press(0, ok.x, ok.y);
            session_.MoveMouse(ok.x, ok.y + 100);
            session_.Release(0, ok.x, ok.y + 100);
        },
        [&] {
            // A click on OK would also have closed the dialog before this step.
            EXPECT_FALSE(Sent(IDOK, BN_CLICKED));
            ClickAt(Centre(g->dialog, IDCANCEL));
        },
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// Replaces only the reaction to the plain check box; the other messages go on to ScenarioProc.
BOOL AskingProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && wparam == kPlain) {
        // A question over the dialog: the dialog is its disabled owner meanwhile.
        int answer = MessageBox(h, "Sure?", "Ask", MB_YESNO);
        // The -1 in place of a notification code marks the entry as an answer. The click itself is
        // not noted, as ScenarioProc does not see it, so the answer is the last entry.
        g->commands.emplace_back(answer, -1);
        return TRUE;
    }
    return ScenarioProc(h, message, wparam, lparam);
}

TEST_F(ScenarioTest, AMessageBoxOverTheDialogGivesTheFocusBackToItsControl) {
    Steps({
        [&] { session_.Key("alt+p"); },
        [&] {
            // This step runs in the message box's own loop, while the dialog procedure is still
            // inside its WM_COMMAND.
            ASSERT_TRUE(win::user::CurrentMessageBox());
            EXPECT_FALSE(IsWindowEnabled(g->dialog));
            session_.Key("y");
        },
        [&] {
            EXPECT_EQ(s_.commands.back(), std::make_pair(IDYES, -1));
            EXPECT_TRUE(IsWindowEnabled(g->dialog));
            EXPECT_EQ(GetActiveWindow(), g->dialog);
            // The focus is back on the check box whose mnemonic opened the question, not on the
            // first tab stop.
            EXPECT_EQ(Focus(), kPlain);
            session_.Key("escape");
        },
    });
    std::vector<BYTE> t = ScenarioTemplate();
    EXPECT_EQ(DialogBoxIndirectParam(0, t.data(), owner_, ToFarProc(AskingProc), 0), IDCANCEL);
    EXPECT_EQ(GetActiveWindow(), owner_);
}

// A subclass of the dialog window, as the program's painting subclass is put in.
FARPROC g_old_proc = nullptr;
// Counts the messages that pass through the subclass; above zero shows that it was really in the
// path.
int g_subclassed = 0;

// Hands each message on to the saved procedure. Without that the dialog would neither paint nor
// reach its dialog procedure.
LRESULT Subclass(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    ++g_subclassed;
    return CallWindowProc(g_old_proc, h, message, wparam, lparam);
}

BOOL SubclassingProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        // The old procedure is saved before the new one is put in, as Subclass needs it from its
        // first message on.
        g_old_proc = LongToProc(GetWindowLong(h, GWL_WNDPROC));
        SetWindowLong(h, GWL_WNDPROC, ProcToLong(ToFarProc(Subclass)));
    }
    return ScenarioProc(h, message, wparam, lparam);
}

TEST_F(ScenarioTest, ASubclassedDialogStillReachesItsProcedure) {
    Steps({[&] {
        EXPECT_GT(g_subclassed, 0);  // showing and painting went through the subclass
        session_.Key("escape");
    }});
    std::vector<BYTE> t = ScenarioTemplate();
    EXPECT_EQ(DialogBoxIndirectParam(0, t.data(), owner_, ToFarProc(SubclassingProc), 0), IDCANCEL);
    // The command went through the subclass and the old window procedure and still arrived in
    // ScenarioProc.
    EXPECT_TRUE(Sent(IDCANCEL, BN_CLICKED));
}

TEST_F(ScenarioTest, AMissingOrBrokenTemplateGivesMinusOne) {
    std::vector<BYTE> t = ScenarioTemplate();
    // Every cut of the template is refused whole; nothing is made.
    for (std::size_t n = 0; n < t.size(); ++n) {
        EXPECT_FALSE(win::user::ParseDialogTemplate(t.data(), n)) << n;
    }
    EXPECT_EQ(DialogBox(0, "NO_SUCH_DIALOG", owner_, ToFarProc(ScenarioProc)), -1);
    // A failed start must not leave the owner disabled, or the program could no longer be used.
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

// Fills the field during WM_INITDIALOG and answers only OK, so the test ends with Enter rather
// than Escape.
BOOL FilledNameProc(HWND h, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(h, kName, "*.b*");
        return TRUE;
    }
    if (message == WM_COMMAND && wparam == IDOK) {
        char text[64];
        GetDlgItemText(h, kName, text, sizeof text);
        g->name = text;
        EndDialog(h, IDOK);
        return TRUE;
    }
    return FALSE;
}

// The dialog is still hidden at WM_INITDIALOG; its first tab stop is found all the same,
// and the text put into it there is selected, so that typing replaces it.
TEST_F(ScenarioTest, TheFirstEditFieldsTextIsSelectedForTyping) {
    std::vector<BYTE> t = ScenarioTemplate();
    Steps({
        [&] {
            EXPECT_EQ(Focus(), kName);
            DWORD range = static_cast<DWORD>(SendMessage(GetFocus(), EM_GETSEL, 0, 0));
            EXPECT_EQ(LOWORD(range), 0);
            // The selection covers all four characters of "*.b*".
            EXPECT_EQ(HIWORD(range), 4);
            // The letter replaces the selected text. With a bare caret the old text would remain
            // beside the "x" and the name check below would fail.
            session_.Type("x");
            session_.Key("enter");
        },
    });
    EXPECT_EQ(DialogBoxIndirectParam(0, t.data(), owner_, ToFarProc(FilledNameProc), 0), IDOK);
    EXPECT_EQ(s_.name, "x");
}

}  // namespace
}  // namespace testing_user
