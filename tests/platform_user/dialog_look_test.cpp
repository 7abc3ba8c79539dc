// The look of dialogs and message boxes, against golden pictures.
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/user/layer_texts.h"
#include "tests/common/golden.h"
#include "tests/platform_user/dialog_fixture.h"

namespace testing_user {
namespace {

// The part of the screen that a window covers.
win::gdi::Surface Shot(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return test::ScreenPart(r);
}

// Set at WM_INITDIALOG so that the step, which gets no window handle, can find the dialog it has
// to photograph.
HWND g_dialog = 0;

// Brings the controls into the state the picture shows. It never calls EndDialog: the dialog goes
// away when the session ends after the only step.
BOOL ControlsProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)wparam, (void)lparam;
    if (message != WM_INITDIALOG) return FALSE;
    g_dialog = h;
    for (const char* s :
         {"apple", "banana", "cherry", "damson", "elder", "fig", "grape", "kiwi", "lime"}) {
        SendDlgItemMessage(h, 110, LB_ADDSTRING, 0, PointerToLParam(s));
    }
    // The words are added in sorted order, so index 2 is "cherry" in the sorted list too.
    SendDlgItemMessage(h, 110, LB_SETCURSEL, 2, 0);
    CheckDlgButton(h, 104, 1);
    // 2 is the third, grey state of a three-state box.
    CheckDlgButton(h, 106, 2);
    // Checks 108 and clears the rest of the range 107 to 108.
    CheckRadioButton(h, 107, 108, 108);
    std::string text = win::cp932::FromUtf8("日本語とABC");
    SetDlgItemText(h, 101, text.c_str());
    SetFocus(GetDlgItem(h, 101));
    // The offsets are bytes: four double-byte characters fill 0 to 8, so 6 to 9 selects "とA", a
    // stretch that crosses from double-byte to single-byte text.
    SendDlgItemMessage(h, 101, EM_SETSEL, 0, MAKELPARAM(6, 9));
    // FALSE tells the dialog manager that the focus has been set here. With TRUE it would choose
    // the first tab stop itself and could replace the selection made above.
    return FALSE;
}

class DialogLookTest : public DialogTest {
  protected:
    DialogLookTest() { owner_ = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480); }
    HWND owner_ = 0;
};

TEST_F(DialogLookTest, ADialogWithEveryKindOfControl) {
    std::string japanese = win::cp932::FromUtf8("名前(&N):");
    std::vector<BYTE> t = Template(
        "Controls", 10, 10, 236, 150,
        {
            Item("static", -1, japanese.c_str(), 8, 8, 40, 10, SS_LEFT),
            Item("edit", 101, "", 48, 6, 90, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            Item("static", -1, "Left", 8, 24, 60, 8, SS_LEFT),
            Item("static", -1, "Centre", 8, 34, 60, 8, SS_CENTER),
            Item("static", -1, "Right", 8, 44, 60, 8, SS_RIGHT),
            Item("static", -1, "#32515", 76, 24, 16, 16, SS_ICON),
            Item("static", -1, "", 100, 24, 16, 16, SS_BLACKFRAME),
            Item("static", -1, "", 120, 24, 16, 16, SS_GRAYRECT),
            Item("button", -1, "&Group", 8, 60, 80, 40, BS_GROUPBOX),
            Item("button", 107, "&One", 14, 72, 60, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
            Item("button", 108, "&Two", 14, 84, 60, 12, BS_AUTORADIOBUTTON),
            Item("button", 104, "&Checked", 8, 104, 80, 12,
                 BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP),
            Item("button", 105, "&Unchecked", 8, 116, 80, 12, BS_AUTOCHECKBOX | WS_TABSTOP),
            Item("button", 106, "&Grey", 8, 128, 80, 12, BS_AUTO3STATE | WS_TABSTOP),
            Item("listbox", 110, "", 100, 48, 60, 60,
                 LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            Item("button", IDOK, "OK", 180, 8, 48, 16, BS_DEFPUSHBUTTON | WS_TABSTOP),
            Item("button", IDCANCEL, "Cancel", 180, 30, 48, 16, BS_PUSHBUTTON | WS_TABSTOP),
            Item("button", 109, "&Help", 180, 52, 48, 16, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED),
        });
    // The step runs when the dialog's loop first waits for input, after the pending painting is
    // done.
    Steps({[&] {
        EXPECT_TRUE(mirevo::testing::MatchesGolden(Shot(g_dialog), "user_dialog_controls"));
    }});
    DialogBoxIndirectParam(0, t.data(), owner_, ToFarProc(ControlsProc), 0);
}

TEST_F(DialogLookTest, AMessageBoxWithTwoJapaneseLinesAndTheExclamationIcon) {
    std::string text = win::cp932::FromUtf8(
        "ファイル PIC.BMP が見つからないわ。\rちゃんとしたファイル名を指定してね。");
    Steps({[&] {
        // A failed ASSERT leaves only this step. No key is sent then, but the session still ends
        // because no steps remain, so the test does not hang.
        auto box = win::user::CurrentMessageBox();
        ASSERT_TRUE(box);
        EXPECT_TRUE(mirevo::testing::MatchesGolden(Shot(box->window), "user_message_box"));
        // Enter presses the only button, which gives the IDOK checked below.
        session_.Key("enter");
    }});
    EXPECT_EQ(MessageBox(owner_, text.c_str(), "Mirevista", MB_ICONEXCLAMATION), IDOK);
}

// The buttons speak the edition's language: Japanese by default, English when the layer's
// settings ask for it.
TEST_F(DialogLookTest, AYesNoBoxInJapaneseAndInEnglish) {
    // The labels are cp932 bytes, as GetDlgItemText returns them. A null golden means that only
    // the labels are checked.
    struct Case {
        win::user::Language language;
        const char* yes;
        const char* no;
        const char* golden;
    } cases[] = {
        {win::user::Language::kJapanese, "\x82\xcd\x82\xa2(&Y)", "\x82\xa2\x82\xa2\x82\xa6(&N)",
         "user_message_box_yes_no"},
        {win::user::Language::kEnglish, "&Yes", "&No", nullptr},
    };
    std::string text = win::cp932::FromUtf8("変更を保存しますか?");
    for (const Case& c : cases) {
        // The language is shared by the whole process, so it is set for each case and put back to
        // Japanese after the loop; a later test would otherwise get English buttons.
        win::user::SetLayerLanguage(c.language);
        // The step refers to c and the local variables by reference. That holds because MessageBox
        // runs it and returns before the round of the loop ends.
        Steps({[&] {
            auto box = win::user::CurrentMessageBox();
            ASSERT_TRUE(box);
            char label[32];
            GetDlgItemText(box->window, IDYES, label, sizeof label);
            EXPECT_STREQ(label, c.yes);
            GetDlgItemText(box->window, IDNO, label, sizeof label);
            EXPECT_STREQ(label, c.no);
            if (c.golden) {
                EXPECT_TRUE(mirevo::testing::MatchesGolden(Shot(box->window), c.golden));
            }
            // A plain letter is enough, as the buttons take no characters themselves. Both
            // languages use N as the mnemonic of the No button.
            session_.Key("n");
        }});
        EXPECT_EQ(MessageBox(owner_, text.c_str(), "Mirevista", MB_YESNO | MB_ICONQUESTION), IDNO);
    }
    win::user::SetLayerLanguage(win::user::Language::kJapanese);
}

TEST_F(DialogLookTest, TheSystemIconsAsDrawIconDrawsThem) {
    const LPCSTR icons[] = {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION};
    // A cell holds a 32-pixel icon with 4 pixels free on each side.
    constexpr int kCell = 40;
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context, not from dc: a new memory context holds a
    // monochrome bitmap, and one compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kCell * 5, kCell);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kCell * 5, kCell};
    // A new bitmap has no defined contents, and the transparent parts of the icons let the
    // background through, so it must be filled first.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(DrawIcon(dc, i * kCell + 4, 4, LoadIcon(0, icons[i])));
    win::gdi::Surface out(kCell * 5, kCell);
    // The golden comparison takes a Surface, so the picture is copied over pixel by pixel, while
    // the bitmap is still selected in dc.
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell * 5; ++x) out.SetPixel(x, y, GetPixel(dc, x, y));
    }
    // The bitmap must be out of the context before it is deleted, as a selected object cannot be
    // deleted properly.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(0, screen);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(out, "user_standard_icons"));
}

}  // namespace
}  // namespace testing_user
