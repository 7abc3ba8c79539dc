// What USER offers a back end on a real desktop: the wheel, the host's text input, the
// end of the session, the host clipboard and the pictures of the cursors.
#include <cstring>
#include <set>

#include "platform/user/user_backend.h"
#include "platform/user/user_objects.h"
#include "tests/platform_user/fixture.h"
#include "win/kernel.h"

namespace testing_user {
namespace {

using Names = std::vector<std::string>;

class HostTest : public UserTest {
  protected:
    ~HostTest() override { win::user::SetHostTextInput(false); }

    std::vector<WPARAM> Codes(HWND window, UINT message) const {
        std::vector<WPARAM> out;
        for (const Entry& e : Entries()) {
            if (e.window == window && e.message == message) out.push_back(e.wparam);
        }
        return out;
    }
};

TEST_F(HostTest, WheelScrollsTheNearestWindowWithThatBar) {
    HWND top = Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL, 0, 0, 400, 300);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, 1);
    HWND sideways =
        Create("sideways", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 150, 10, 100, 100, top, 2);
    session_.RunUntilIdle();
    POINT in_child{20, 20}, in_sideways{20, 20};
    ClientToScreen(child, &in_child);
    ClientToScreen(sideways, &in_sideways);

    struct Case {
        POINT at;
        int v, h;
        HWND window;
        UINT message;
        std::vector<WPARAM> codes;
    };
    constexpr WPARAM kUp = SB_LINEUP, kDown = SB_LINEDOWN, kEnd = SB_ENDSCROLL;
    const Case cases[] = {
        // The child has no bar: its parent's vertical bar scrolls, three lines a notch.
        {in_child, 1, 0, top, WM_VSCROLL, {kUp, kUp, kUp, kEnd}},
        {in_child, -2, 0, top, WM_VSCROLL, {kDown, kDown, kDown, kDown, kDown, kDown, kEnd}},
        {in_sideways, 0, 1, sideways, WM_HSCROLL, {SB_LINERIGHT, SB_LINERIGHT, SB_LINERIGHT, kEnd}},
        // A horizontal bar does not take the vertical wheel: it goes on up to the parent.
        {in_sideways, 1, 0, top, WM_VSCROLL, {kUp, kUp, kUp, kEnd}},
    };
    for (const Case& c : cases) {
        Clear();
        session_.MoveMouse(c.at.x, c.at.y);
        win::user::InjectWheel(c.v, c.h);
        session_.RunUntilIdle();
        EXPECT_EQ(Codes(c.window, c.message), c.codes) << c.at.x << "," << c.at.y;
        EXPECT_TRUE(Codes(child, c.message).empty());
    }

    // A window without any bar at the pointer hears the scroll itself.
    HWND plain = Create("plain", WS_POPUP | WS_VISIBLE, 500, 400, 100, 100);
    session_.RunUntilIdle();
    Clear();
    session_.MoveMouse(550, 450);
    win::user::InjectWheel(-1, 0);
    session_.RunUntilIdle();
    EXPECT_EQ(Codes(plain, WM_VSCROLL), (std::vector<WPARAM>{kDown, kDown, kDown, kEnd}));

    // A disabled window is not scrolled.
    EnableWindow(plain, FALSE);
    Clear();
    win::user::InjectWheel(-1, 0);
    session_.RunUntilIdle();
    EXPECT_TRUE(Codes(plain, WM_VSCROLL).empty());
}

TEST_F(HostTest, WithHostTextInputKeysMakeOnlyControlCharacters) {
    HWND w = Create("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    session_.RunUntilIdle();
    SetFocus(w);
    auto typed = [&](bool host) {
        win::user::SetHostTextInput(host);
        Clear();
        // "a", then the host's text for it; Enter, Ctrl+B, Backspace give no text.
        session_.Key("a");
        win::user::InjectCharacter('a');
        session_.Key("enter");
        session_.Key("ctrl+b");
        session_.Key("bs");
        win::user::InjectCharacter(0x82A0);  // HIRAGANA A
        session_.RunUntilIdle();
        return Codes(w, WM_CHAR);
    };
    EXPECT_EQ(typed(true), (std::vector<WPARAM>{'a', '\r', 0x02, 0x08, 0x82, 0xA0}));
    // Without it the key types "a" too, as a scripted keyboard needs.
    EXPECT_EQ(typed(false), (std::vector<WPARAM>{'a', 'a', '\r', 0x02, 0x08, 0x82, 0xA0}));
}

TEST_F(HostTest, ClosingTheSessionAsksEveryWindowThenDestroysThemInOrder) {
    HWND back = Create("back", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND front = Create("front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
    session_.RunUntilIdle();
    bool refuse = true;
    Handle(back, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_QUERYENDSESSION) return refuse ? 0 : 1;
        return std::nullopt;
    });
    const std::vector<UINT> only{WM_QUERYENDSESSION, WM_ENDSESSION, WM_DESTROY};
    Clear();
    EXPECT_FALSE(win::user::EndWindowsSession(true));
    EXPECT_EQ(LogAll(only), (Names{"QUERYENDSESSION@front", "QUERYENDSESSION@back",
                                   "ENDSESSION@front", "ENDSESSION@back"}));
    EXPECT_TRUE(IsWindow(front) && IsWindow(back));
    EXPECT_EQ(Entries()[2].wparam, FALSE);

    refuse = false;
    Clear();
    EXPECT_TRUE(win::user::EndWindowsSession(true));
    EXPECT_EQ(LogAll(only),
              (Names{"QUERYENDSESSION@front", "QUERYENDSESSION@back", "ENDSESSION@front",
                     "ENDSESSION@back", "DESTROY@front", "DESTROY@back"}));
    EXPECT_FALSE(IsWindow(front) || IsWindow(back));
}

class FakeHost final : public win::user::HostClipboard {
  public:
    void SetText(const std::string& utf8) override {
        text = utf8;
        ++sets;
    }
    std::optional<std::string> Text() override { return text; }
    std::optional<std::string> text;
    int sets = 0;
};

std::string ClipboardText() {
    if (!OpenClipboard(0)) return "<not open>";
    std::string out = "<none>";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        out = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

void SetClipboardText(const std::string& cp932) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(cp932.size() + 1));
    std::memcpy(GlobalLock(h), cp932.c_str(), cp932.size() + 1);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

TEST_F(HostTest, TextTravelsBetweenTheClipboardAndTheHost) {
    FakeHost host;
    host.text = "before";
    win::user::SetHostClipboard(&host);
    // What the host held when the session began is not pasted by surprise.
    EXPECT_EQ(ClipboardText(), "<none>");

    // The program's text reaches the host in UTF-8 with the host's line ends.
    SetClipboardText("\x93\xFA\x96\x7B\r\nline");  // "日本" CR LF "line"
    EXPECT_EQ(host.text, "\xE6\x97\xA5\xE6\x9C\xAC\nline");
    EXPECT_EQ(host.sets, 1);
    EXPECT_EQ(ClipboardText(), "\x93\xFA\x96\x7B\r\nline");

    // Text copied on the host replaces it, in code page 932 with CR LF.
    host.text = "\xE3\x81\x82\nb";  // "あ" LF "b"
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ClipboardText(), "\x82\xA0\r\nb");
    // Opening again changes nothing while the host keeps the same text.
    EXPECT_EQ(ClipboardText(), "\x82\xA0\r\nb");
    EXPECT_EQ(host.sets, 1);

    // A bitmap set by the program does not touch the host's text.
    ASSERT_TRUE(OpenClipboard(0));
    SetClipboardData(CF_BITMAP, CreateBitmap(2, 2, 1, 24, nullptr));
    CloseClipboard();
    EXPECT_EQ(host.sets, 1);
    win::user::SetHostClipboard(nullptr);
}

TEST_F(HostTest, EveryCursorHasAPictureWithItsHotSpotOnIt) {
    const LPCSTR ids[] = {IDC_ARROW, IDC_IBEAM,    IDC_WAIT,     IDC_CROSS,  IDC_UPARROW, IDC_SIZE,
                          IDC_ICON,  IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS};
    std::set<std::vector<std::uint8_t>> masks;
    for (LPCSTR id : ids) {
        HCURSOR c = LoadCursor(0, id);
        ASSERT_NE(c, 0);
        ASSERT_TRUE(win::user::CursorPicture(c)) << reinterpret_cast<std::uintptr_t>(id);
        const win::gdi::IconPicture& p = *win::user::CursorPicture(c);
        ASSERT_GT(p.width, 0);
        ASSERT_EQ(p.mask.size(), static_cast<std::size_t>(p.width * p.height));
        EXPECT_TRUE(p.hot_spot.x >= 0 && p.hot_spot.x < p.width && p.hot_spot.y >= 0 &&
                    p.hot_spot.y < p.height);
        masks.insert(p.mask);
    }
    EXPECT_EQ(masks.size(), std::size(ids));  // each looks like itself
    // The arrow points with its tip.
    const win::gdi::IconPicture& a = *win::user::CursorPicture(LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(a.hot_spot.x, 0);
    EXPECT_EQ(a.hot_spot.y, 0);
    EXPECT_EQ(a.mask[0], 0);

    EXPECT_EQ(win::user::ShownCursor(), GetCursor());
    ShowCursor(FALSE);
    EXPECT_EQ(win::user::ShownCursor(), 0);
    ShowCursor(TRUE);
    SetCursor(LoadCursor(0, IDC_WAIT));
    EXPECT_EQ(win::user::ShownCursor(), LoadCursor(0, IDC_WAIT));
}

}  // namespace
}  // namespace testing_user
