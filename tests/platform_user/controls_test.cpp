// The edit field and the list box on their own, and the dialog item helpers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "tests/platform_user/dialog_fixture.h"
#include "win/kernel.h"

namespace testing_user {
namespace {

// The controls hold cp932 bytes, so text given to SetWindowText is converted here first. The
// typing helper takes UTF-8 as it is.
std::string Sjis(const char* utf8) {
    return win::cp932::FromUtf8(utf8);
}

// The controls are children of one plain window whose handler notes each WM_COMMAND it gets. What
// Make creates has the id 50, and Count looks at that id alone, so the extra fields with ids 51 to
// 53 stay out of the counts.
class ControlsTest : public DialogTest {
  protected:
    ControlsTest() {
        main_ = Create("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400);
        Handle(main_, [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            // In the 16-bit message layout wparam is the control's id and the high word of lparam
            // its notification code; the low word holds the control's window.
            if (m == WM_COMMAND) notes_.emplace_back(w, HIWORD(static_cast<DWORD>(l)));
            return std::nullopt;
        });
    }
    // For a child window the menu argument of CreateWindow carries the control id, here 50.
    HWND Make(const char* cls, DWORD style, int w = 200, int h = 24) {
        return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, main_,
                            static_cast<HMENU>(50), 0, nullptr);
    }
    // All keys are sent before the messages are run, so a check after this call sees their
    // combined effect.
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) session_.Key(k);
        session_.RunUntilIdle();
    }
    void Type(const char* utf8) {
        session_.Type(utf8);
        session_.RunUntilIdle();
    }
    // The text is turned back into UTF-8 so that it compares with plain literals. The buffer holds
    // 255 bytes and a terminator; a longer text would come back cut.
    std::string Text(HWND h) {
        char buffer[256];
        GetWindowText(h, buffer, sizeof buffer);
        return win::cp932::ToUtf8(buffer);
    }
    // EM_GETSEL packs the start into the low word and the end into the high word. Both count
    // bytes, not characters: after "a日本b" the caret stands at 6, not 4.
    std::pair<int, int> Sel(HWND h) {
        auto v = static_cast<DWORD>(SendMessage(h, EM_GETSEL, 0, 0));
        return {LOWORD(v), HIWORD(v)};
    }
    // Nothing clears notes_, so the result covers the test from its start, not the time since the
    // last check.
    int Count(WORD code) const {
        int n = 0;
        for (auto [id, c] : notes_) n += id == 50 && c == code;
        return n;
    }

    HWND main_ = 0;
    std::vector<std::pair<int, int>> notes_;
};

TEST_F(ControlsTest, EditKeepsDoubleByteCharactersWhole) {
    HWND e = Make("edit", ES_AUTOHSCROLL);
    SetFocus(e);
    Type("a日本b");
    EXPECT_EQ(Text(e), "a日本b");
    EXPECT_EQ(Sel(e), std::make_pair(6, 6));
    Keys({"left", "left"});  // over "b", then over "本" (two bytes) at once
    // From 6 the caret steps to 5 and then to 3; an offset of 4 would lie between the two bytes of
    // "本".
    EXPECT_EQ(Sel(e), std::make_pair(3, 3));
    Keys({"backspace"});  // takes "日" whole
    EXPECT_EQ(Text(e), "a本b");
    // The backspace left the caret at 1, so one step to the right selects both bytes of "本", 1 to
    // 3.
    Keys({"shift+right"});
    EXPECT_EQ(Sel(e), std::make_pair(1, 3));
    Keys({"delete"});
    EXPECT_EQ(Text(e), "ab");
    Keys({"home", "shift+end"});
    EXPECT_EQ(Sel(e), std::make_pair(0, 2));
    Keys({"right", "delete"});  // the selection collapses to its end; nothing after it
    EXPECT_EQ(Text(e), "ab");
    // A selection set inside a character snaps to its start.
    SetWindowText(e, Sjis("日本").c_str());
    // Here wparam is a flag and lparam packs both ends of the range. Offset 1 is inside "日" (0 to
    // 2) and goes back to 0; offset 3 is inside "本" (2 to 4) and goes back to 2.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 3));
    EXPECT_EQ(Sel(e), std::make_pair(0, 2));
    // An end of 0xFFFF lies past the text and is brought down to its length, 4 bytes.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    EXPECT_EQ(Sel(e), std::make_pair(0, 4));
    // Only a lower bound is checked, so the test does not fix how many notices the changes made by
    // SetWindowText add.
    EXPECT_GE(Count(EN_CHANGE), 4);
    // Read into a buffer too small, the text is cut before a double-byte character.
    char small[8];
    SetWindowText(e, Sjis("ab日本").c_str());
    // A size of 4 leaves 3 bytes for text beside the terminator. The third would be the lead byte
    // of "日", so the copy ends after "ab" and the result is 2.
    EXPECT_EQ(GetWindowText(e, small, 4), 2);
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(GetWindowText(e, small, 5), 4);  // "ab" and "日" fit in 4 bytes
}

TEST_F(ControlsTest, EditCutCopyAndPasteGoThroughTheClipboard) {
    HWND e = Make("edit", ES_AUTOHSCROLL);
    SetFocus(e);
    Type("abc日本");
    // The offsets are bytes: "a" is 0 to 1, "bc" 1 to 3, "日" 3 to 5 and "本" 5 to 7.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 5));  // "bc日"
    Keys({"ctrl+x"});
    EXPECT_EQ(Text(e), "a本");
    ASSERT_TRUE(OpenClipboard(main_));
    HGLOBAL block = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(block);
    EXPECT_EQ(win::cp932::ToUtf8(static_cast<const char*>(GlobalLock(block))), "bc日");
    // The block still belongs to the clipboard, so it is unlocked but not freed. The clipboard
    // must be closed again before the field can open it for the paste below.
    GlobalUnlock(block);
    CloseClipboard();
    // Both key pairs paste, so "bc日" is added twice. "end" comes first because the cut left the
    // caret after "a".
    Keys({"end", "ctrl+v", "shift+insert"});
    EXPECT_EQ(Text(e), "a本bc日bc日");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 1));
    // Ctrl+insert copies without removing, so the "a" stays at the front and a second one is
    // pasted at the end.
    Keys({"ctrl+insert", "end", "ctrl+v"});
    EXPECT_EQ(Text(e), "a本bc日bc日a");
    // A pasted text stops at its first line break.
    HGLOBAL lines = GlobalAlloc(GMEM_MOVEABLE, 8);
    // The five bytes are x, CR, LF, y and the terminator that ends CF_TEXT data; the block has
    // room for 8.
    std::memcpy(GlobalLock(lines), "x\r\ny", 5);
    GlobalUnlock(lines);
    OpenClipboard(main_);
    EmptyClipboard();
    // After this call the block belongs to the clipboard. That is why it was unlocked first and is
    // not freed here.
    SetClipboardData(CF_TEXT, lines);
    CloseClipboard();
    SetWindowText(e, "");
    Keys({"ctrl+v"});
    EXPECT_EQ(Text(e), "x");
}

TEST_F(ControlsTest, EditLimitStopsTypingWithoutSplittingACharacter) {
    HWND e = Make("edit", ES_AUTOHSCROLL);
    SetFocus(e);
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    // The limit counts bytes. "ab日" takes 4 of the 5, "本" would make 6 and is refused whole with
    // one EN_MAXTEXT, and the single byte "x" typed next still fits.
    Type("ab日本");  // "本" would need bytes 5 and 6
    EXPECT_EQ(Text(e), "ab日");
    EXPECT_EQ(Count(EN_MAXTEXT), 1);
    Keys({"x"});
    EXPECT_EQ(Text(e), "ab日x");
    // Without sideways scrolling, the text stops at the field's width (8 pixels a byte).
    HWND narrow = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE, 10, 40, 8 * 4 + 4, 24, main_,
                               static_cast<HMENU>(51), 0, nullptr);
    SetFocus(narrow);
    // The field is 36 pixels wide: four letters of 8 pixels and 4 pixels for the margins, so the
    // fifth letter finds no room.
    Type("abcdefgh");
    EXPECT_EQ(Text(narrow), "abcd");
    // With it, the text goes on and the field scrolls to the caret.
    HWND wide = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 70, 8 * 4 + 4,
                             24, main_, static_cast<HMENU>(52), 0, nullptr);
    SetFocus(wide);
    Type("abcdefgh");
    EXPECT_EQ(Text(wide), "abcdefgh");
    // It shows what a field holding "efgh" shows (the caret aside).
    HWND same = CreateWindow("edit", "efgh", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 100, 70,
                             8 * 4 + 4, 24, main_, static_cast<HMENU>(53), 0, nullptr);
    // The new field has to be painted before its pixels are read from the screen.
    session_.RunUntilIdle();
    POINT a{0, 0}, b{0, 0};
    // The two fields stand at different places in the window, so each pixel is compared relative
    // to its own field's origin.
    ClientToScreen(wide, &a);
    ClientToScreen(same, &b);
    const win::gdi::Surface& screen = win::gdi::Screen();
    int differ = 0;
    for (int y = 0; y < 24; ++y) {
        // The columns end at 34, the 2-pixel margin and four letters of 8 pixels. The caret of the
        // focused field stands after the last letter and so stays out of the comparison.
        for (int x = 0; x < 2 + 8 * 4; ++x) {
            differ += screen.Pixel(a.x + x, a.y + y) != screen.Pixel(b.x + x, b.y + y);
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(ControlsTest, EditMouseSetsTheCaretAndADragOrAShiftClickSelects) {
    HWND e = Make("edit", ES_AUTOHSCROLL, 300);
    SetWindowText(e, "abcdefgh");
    // The text starts 2 pixels in and each letter is 8 wide, so x = 19 is one pixel past the gap
    // after the second letter and gives offset 2.
    POINT p{2 + 8 * 2 + 1, 8};  // just after "ab"
    ClientToScreen(e, &p);
    session_.Click(p.x, p.y);
    session_.RunUntilIdle();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Sel(e), std::make_pair(2, 2));
    session_.RunFor(1000);  // no double click
    // The drag covers 24 pixels, three letters, and so extends the selection from 2 to 5.
    session_.Drag(p.x, p.y, p.x + 8 * 3, p.y);
    session_.RunUntilIdle();
    EXPECT_EQ(Sel(e), std::make_pair(2, 5));
    session_.RunFor(1000);
    win::user::InjectKey(VK_SHIFT, true);
    // With shift held, the click 40 pixels further on moves only the end, to 2 + 5 = 7; the anchor
    // stays at 2 from the drag.
    session_.Click(p.x + 8 * 5, p.y);
    win::user::InjectKey(VK_SHIFT, false);
    session_.RunUntilIdle();
    EXPECT_EQ(Sel(e), std::make_pair(2, 7));
}

// A sorted add goes after the last item that does not sort after it: found by halves in
// a long list, and by the same rule, item by item, once an insert has broken the order.
TEST_F(ControlsTest, ListBoxSortedAddsInLongAndUnorderedLists) {
    HWND l = Make("listbox", LBS_SORT | WS_VSCROLL, 100, 16 * 4);
    // LB_ADDSTRING returns the index the item was given, which the checks below use to see where
    // it went.
    auto add = [&](const std::string& s) {
        return SendMessage(l, LB_ADDSTRING, 0, PointerToLParam(s.c_str()));
    };
    auto items = [&] {
        std::vector<std::string> out;
        char text[64];
        for (int i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) {
            SendMessage(l, LB_GETTEXT, static_cast<WPARAM>(i), PointerToLParam(text));
            out.push_back(text);
        }
        return out;
    };
    // This is the expected list: the same texts in the order of adding, sorted afterwards by the
    // comparison the list box should follow.
    std::vector<std::string> want;
    for (int i = 0; i < 500; ++i) {
        char name[16];
        // 7919 and 1000 share no factor, so the 500 numbers are all different but come in
        // scattered order: 0, 919, 838, 757. Each third name is in capitals, so an order that
        // minds case would show up as a difference.
        std::snprintf(name, sizeof name, i % 3 ? "p%05d.bmp" : "P%05d.BMP", (i * 7919) % 1000);
        want.push_back(name);
        add(name);
    }
    add(want[10]);  // equal texts: the new one after the old
    want.push_back(want[10]);
    // The sort is stable because equal texts must keep the order in which they were added.
    std::stable_sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
        return lstrcmpi(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(items(), want);
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    for (const char* s : {"b", "d", "f"}) add(s);
    // LB_INSERTSTRING puts the item where it is told, even in a sorted list, and so breaks the
    // order.
    SendMessage(l, LB_INSERTSTRING, 0, PointerToLParam("z"));  // z b d f
    // "z" at index 0 already sorts after "c", so the answer is 0. A search by halves over z b d f
    // could have ended between "b" and "d" instead.
    EXPECT_EQ(add("c"), 0);                                    // before the first that sorts after
    EXPECT_EQ(items(), (std::vector<std::string>{"c", "z", "b", "d", "f"}));
    // Emptying the list also ends its unordered state: the three adds below come out sorted again.
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    for (const char* s : {"d", "b", "c"}) add(s);
    EXPECT_EQ(items(), (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(ControlsTest, ListBoxKeepsItsItemsSortedOrWherePut) {
    HWND l = Make("listbox", LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 100, 16 * 4);
    auto add = [&](const char* s) { return SendMessage(l, LB_ADDSTRING, 0, PointerToLParam(s)); };
    EXPECT_EQ(add("pear"), 0);
    EXPECT_EQ(add("Apple"), 0);
    EXPECT_EQ(add("banana"), 1);  // case does not count in the order
    EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 0, PointerToLParam("zz top")), 0);
    // Index -1 means the end of the list. Four items are there already, so the new one gets index
    // 4.
    EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, static_cast<WPARAM>(-1), PointerToLParam("end")), 4);
    char text[32];
    std::vector<std::string> items;
    for (int i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) {
        SendMessage(l, LB_GETTEXT, static_cast<WPARAM>(i), PointerToLParam(text));
        items.push_back(text);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"zz top", "Apple", "banana", "pear", "end"}));
    // Item 1 is "Apple"; its length leaves out the terminator.
    EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 1, 0), 5);
    EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 9, 0), LB_ERR);
    // The search begins after the start index and wraps round, so -1 begins at item 0. From 1, the
    // prefix "a" is found only when the search comes back to item 1 itself. An empty prefix fits
    // the very next item, so 2 gives 3.
    struct Find {
        int start;
        const char* prefix;
        LRESULT found;
    } finds[] = {{-1, "ba", 2}, {-1, "APP", 1}, {1, "a", 1}, {2, "", 3}, {-1, "x", LB_ERR}};
    for (const Find& f : finds) {
        EXPECT_EQ(
            SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(f.start), PointerToLParam(f.prefix)),
            f.found)
            << f.prefix;
    }
    EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 3, 0), 3);
    // The result is the number of items left, 4 of 5.
    EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 1, 0), 4);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);  // "pear" moved up with the deletion
    // Clearing the selection returns LB_ERR although it works, so the next line has to ask for the
    // selection to see the effect.
    EXPECT_EQ(SendMessage(l, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 7, 0), LB_ERR);
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Count(LBN_SELCHANGE), 0);  // the program's own changes are not notified
}

TEST_F(ControlsTest, ListBoxPagesAndScrollsWithTheKeys) {
    // Rows are 16 pixels high, so four items show at a time; the page and top index numbers below
    // follow from that.
    HWND l = Make("listbox", LBS_NOTIFY | WS_VSCROLL, 100, 16 * 4);
    for (int i = 0; i < 20; ++i) {
        std::string s = "item " + std::to_string(100 + i);
        SendMessage(l, LB_ADDSTRING, 0, PointerToLParam(s.c_str()));
    }
    SetFocus(l);
    auto cur = [&] { return SendMessage(l, LB_GETCURSEL, 0, 0); };
    auto top = [&] { return SendMessage(l, LB_GETTOPINDEX, 0, 0); };
    Keys({"down"});
    EXPECT_EQ(cur(), 0);  // the first key selects the first item
    Keys({"pgdn"});
    EXPECT_EQ(cur(), 3);  // a page is one item less than shows
    Keys({"down"});
    EXPECT_EQ(cur(), 4);
    EXPECT_EQ(top(), 1);  // scrolled to keep it in view
    Keys({"end"});
    EXPECT_EQ(cur(), 19);
    // The last page of 20 items with four in view starts at 20 - 4 = 16.
    EXPECT_EQ(top(), 16);
    Keys({"pgup", "home", "up"});
    EXPECT_EQ(cur(), 0);
    EXPECT_EQ(top(), 0);
    // The six are down, pgdn, down, end, pgup and home.
    EXPECT_EQ(Count(LBN_SELCHANGE), 6);  // "up" at the top changes nothing
    SendMessage(l, WM_VSCROLL, 3 /* page down */, 0);
    EXPECT_EQ(top(), 3);
    SendMessage(l, WM_VSCROLL, 7 /* bottom */, 0);
    EXPECT_EQ(top(), 16);
}

TEST_F(ControlsTest, ListBoxWithRedrawOffPaintsNothingUntilItIsOnAgain) {
    HWND l = Make("listbox", LBS_NOTIFY, 100, 16 * 4);
    // The first painting has to be done before redraw is turned off. Otherwise an update area left
    // from the creation would make the check below fail.
    session_.RunUntilIdle();
    SendMessage(l, WM_SETREDRAW, FALSE, 0);
    SendMessage(l, LB_ADDSTRING, 0, PointerToLParam("hidden"));
    RECT update;
    EXPECT_FALSE(GetUpdateRect(l, &update, FALSE));
    // Turning redraw on again invalidates the list, so the item added meanwhile gets painted.
    SendMessage(l, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetUpdateRect(l, &update, FALSE));
}

TEST_F(ControlsTest, DialogItemNumbersReadAsWindowsReadThem) {
    HWND e = Make("edit", ES_AUTOHSCROLL);
    // Numbers are 16 bits wide: signed -5 reads as 65536 - 5 = 0xFFFB, and 32768 is one too many
    // for a signed value. Spaces around the digits are accepted; another character, an empty text
    // or an overflow gives 0 with ok FALSE.
    struct Case {
        const char* text;
        BOOL is_signed;
        BOOL ok;
        UINT value;
    } cases[] = {
        {"123", FALSE, TRUE, 123}, {" 42 ", FALSE, TRUE, 42},      {"-5", TRUE, TRUE, 0xFFFB},
        {"-5", FALSE, FALSE, 0},   {"65535", FALSE, TRUE, 65535},  {"65536", FALSE, FALSE, 0},
        {"32768", TRUE, FALSE, 0}, {"-32768", TRUE, TRUE, 0x8000}, {"12x", FALSE, FALSE, 0},
        {"", FALSE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetWindowText(e, c.text);
        // 2 is neither TRUE nor FALSE, so the check also fails if the call leaves ok unwritten.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(main_, 50, &ok, c.is_signed), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // The signed flag decides how the 16 bits are printed: the same call with FALSE would write
    // 65529.
    SetDlgItemInt(main_, 50, static_cast<UINT>(-7), TRUE);
    EXPECT_EQ(Text(e), "-7");
    SetDlgItemInt(main_, 50, 65535, FALSE);
    EXPECT_EQ(Text(e), "65535");
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(main_, 77, &ok, FALSE), 0u);  // no such control
    EXPECT_EQ(ok, FALSE);
}

// WM_CTLCOLOR: the brush a dialog procedure returns fills the dialog and its labels.
BOOL ColourProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    // The brush has to live from WM_INITDIALOG until the dialog ends, as each WM_CTLCOLOR answer
    // hands it out again.
    static HBRUSH green = 0;
    if (message == WM_INITDIALOG) {
        green = CreateSolidBrush(RGB(0, 128, 0));
        SetWindowLong(h, DWL_USER, 1);
        return TRUE;
    }
    if (message == WM_CTLCOLOR) {
        // One message serves all control types here: the high word of lparam tells the type and
        // wparam is the device context.
        WORD type = HIWORD(static_cast<DWORD>(lparam));
        if (type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC) {
            // Without this the label's letters would be drawn on boxes of the background colour,
            // over the brush.
            SetBkMode(static_cast<HDC>(wparam), TRANSPARENT);
            // The brush handle itself is the answer, carried in the BOOL result; a plain TRUE
            // would not name a brush.
            return static_cast<BOOL>(green);
        }
        return FALSE;
    }
    if (message == WM_COMMAND && wparam == IDCANCEL) {
        EndDialog(h, 5);
        DeleteObject(green);
        return TRUE;
    }
    return FALSE;
}

TEST_F(ControlsTest, TheDialogProceduresBrushColoursTheDialogAndItsStatics) {
    std::vector<BYTE> t = Template("Colours", 10, 10, 100, 60,
                                   {Item("static", 1, "label", 4, 4, 40, 8, SS_LEFT),
                                    Item("edit", 2, "", 4, 20, 40, 12, WS_BORDER | WS_TABSTOP)});
    Steps({[&] {
        // The edit field is the only tab stop and so has the focus; its parent is the dialog.
        HWND d = GetParent(GetFocus());
        POINT in_dialog{150, 90}, in_static{6 + 40, 4}, in_edit{10, 4};
        ClientToScreen(d, &in_dialog);
        ClientToScreen(GetDlgItem(d, 1), &in_static);
        ClientToScreen(GetDlgItem(d, 2), &in_edit);
        const win::gdi::Surface& screen = win::gdi::Screen();
        EXPECT_EQ(screen.Pixel(in_dialog.x, in_dialog.y), RGB(0, 128, 0));
        EXPECT_EQ(screen.Pixel(in_static.x, in_static.y), RGB(0, 128, 0));
        EXPECT_EQ(screen.Pixel(in_edit.x, in_edit.y), RGB(255, 255, 255));  // the default
        // Escape arrives as IDCANCEL, which ends the dialog with the 5 checked below.
        session_.Key("escape");
    }});
    EXPECT_EQ(DialogBoxIndirectParam(0, t.data(), main_, ToFarProc(ColourProc), 0), 5);
}

}  // namespace
}  // namespace testing_user
