// The order in which windows hear about their creation, showing, sizing, activation,
// closing and destruction.
#include "platform/kernel/tasks.h"
#include "tests/platform_user/fixture.h"

namespace testing_user {
namespace {

using Names = std::vector<std::string>;

// Adds nothing to UserTest but a name for the tests. They share one pattern: create windows whose
// messages are recorded, call Clear to drop what the set-up caused, do one thing, then compare the
// record with an exact list. Log names the messages of one window, LogAll adds "@" and the
// window's name, and a list of messages given to either narrows the result to those.
class OrderTest : public UserTest {};

TEST_F(OrderTest, CreateHiddenOverlappedWindow) {
    HWND w = Create("main", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    ASSERT_TRUE(w);
    // Without WS_VISIBLE the record stops at CREATE: no showing, no activation and no SIZE or
    // MOVE. Those wait for the first ShowWindow.
    EXPECT_EQ(Log(w), (Names{"GETMINMAXINFO", "NCCREATE", "NCCALCSIZE", "CREATE"}));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), 0);
}

TEST_F(OrderTest, AClassSetToFailMakesNoWindowAndHearsNothing) {
    // The class name is matched without regard to case but as a whole: "rec" stops "Rec" and
    // leaves "RecPlain" alone.
    win::user::FailWindowsOfClass("rec");
    EXPECT_EQ(Create("main", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200), 0);
    EXPECT_NE(Create("other", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, 0, 0, "RecPlain"), 0);
    // The one NCCREATE comes from the RecPlain window; the refused one failed before its procedure
    // was called.
    EXPECT_EQ(Log(0, {WM_NCCREATE}), (Names{"NCCREATE"}));
    win::user::FailWindowsOfClass("");
    EXPECT_NE(Create("main", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200), 0);
}

TEST_F(OrderTest, FirstShowActivatesPaintsFrameAndSendsSizeAndMove) {
    HWND w = Create("main", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    Clear();
    ShowWindow(w, SW_SHOWNORMAL);
    // Activation and focus fall between WINDOWPOSCHANGING and WINDOWPOSCHANGED, and SIZE and MOVE
    // close the list. PAINT is absent because showing just marks the client area as needing paint.
    EXPECT_EQ(Log(w),
              (Names{"SHOWWINDOW", "WINDOWPOSCHANGING", "ACTIVATEAPP", "NCACTIVATE", "ACTIVATE",
                     "SETFOCUS", "NCPAINT", "ERASEBKGND", "WINDOWPOSCHANGED", "SIZE", "MOVE"}));
    RECT c;
    GetClientRect(w, &c);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(c.right, 300 - 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(origin.x, 10 + GetSystemMetrics(SM_CXFRAME));
    // The height above the client area is frame plus caption, while the left side has the frame
    // alone.
    EXPECT_EQ(origin.y, 20 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));
    // WM_SIZE carries the client size, WM_MOVE the client origin.
    for (const Entry& e : Entries()) {
        if (e.message == WM_SIZE) {
            EXPECT_EQ(e.wparam, SIZE_RESTORED);
            EXPECT_EQ(LOWORD(e.lparam), c.right);
            EXPECT_EQ(HIWORD(e.lparam), c.bottom);
        }
        if (e.message == WM_MOVE) {
            EXPECT_EQ(LOWORD(e.lparam), origin.x);
            EXPECT_EQ(HIWORD(e.lparam), origin.y);
        }
    }
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    Clear();
    // UpdateWindow sends WM_PAINT straight to the window without going through the queue.
    // ERASEBKGND does not come again, as the show has already erased the background.
    UpdateWindow(w);
    EXPECT_EQ(Log(w), (Names{"PAINT"}));
}

TEST_F(OrderTest, VisibleChildIsCreatedShownAndNotifiesItsParent) {
    HWND parent = Create("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    Clear();
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 40, parent, 7);
    // The parent is told once the child's CREATE has succeeded and before the child is shown.
    // Showing a child activates nothing, so ACTIVATE and SETFOCUS are missing here.
    EXPECT_EQ(LogAll(),
              (Names{"NCCREATE@child", "NCCALCSIZE@child", "CREATE@child", "PARENTNOTIFY@parent",
                     "SHOWWINDOW@child", "WINDOWPOSCHANGING@child", "NCPAINT@child",
                     "ERASEBKGND@child", "WINDOWPOSCHANGED@child", "SIZE@child", "MOVE@child"}));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
}

TEST_F(OrderTest, SizingSendsCalcSizeAndOnlyWhatChanged) {
    HWND w = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200);
    Clear();
    // The corner stays at 10, 20 and just the size changes, so the client area is calculated anew
    // and SIZE is sent without MOVE.
    MoveWindow(w, 10, 20, 400, 250, TRUE);
    EXPECT_EQ(Log(w), (Names{"WINDOWPOSCHANGING", "NCCALCSIZE", "NCPAINT", "ERASEBKGND",
                             "WINDOWPOSCHANGED", "SIZE"}));
    Clear();
    // Same size at a new place: no NCCALCSIZE and no SIZE.
    MoveWindow(w, 30, 40, 400, 250, TRUE);
    EXPECT_EQ(Log(w),
              (Names{"WINDOWPOSCHANGING", "NCPAINT", "ERASEBKGND", "WINDOWPOSCHANGED", "MOVE"}));
    Clear();
    // Both change, and FALSE asks for no repainting, which removes NCPAINT and ERASEBKGND. MOVE
    // comes before SIZE here, the reverse of the first show.
    MoveWindow(w, 0, 0, 500, 300, FALSE);
    EXPECT_EQ(Log(w),
              (Names{"WINDOWPOSCHANGING", "NCCALCSIZE", "WINDOWPOSCHANGED", "MOVE", "SIZE"}));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 500);
}

TEST_F(OrderTest, ActivationMovesFromOneWindowToTheOther) {
    HWND a = Create("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND b = Create("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100);
    ASSERT_EQ(GetActiveWindow(), b);
    Clear();
    EXPECT_EQ(SetActiveWindow(a), b);
    // First a is raised, then b is told that it loses activation, then a that it gains it, and the
    // focus moves last. ACTIVATEAPP is in the filter to show that it does not come: both windows
    // belong to the same program.
    EXPECT_EQ(LogAll({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE,
                      WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS}),
              (Names{"WINDOWPOSCHANGING@a", "WINDOWPOSCHANGED@a", "NCACTIVATE@b", "ACTIVATE@b",
                     "NCACTIVATE@a", "ACTIVATE@a", "KILLFOCUS@b", "SETFOCUS@a"}));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(GetTopWindow(0), a);
    // WM_ACTIVATE's lParam names the other window.
    for (const Entry& e : Entries()) {
        if (e.message == WM_ACTIVATE && e.window == a) {
            EXPECT_EQ(LOWORD(e.lparam), b);
        }
        if (e.message == WM_ACTIVATE && e.window == b) {
            EXPECT_EQ(e.wparam, WA_INACTIVE);
        }
    }
}

TEST_F(OrderTest, CloseDestroysTheWindowAndItsChildren) {
    HWND w = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w, 1);
    HWND grandchild = Create("grandchild", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child, 2);
    Clear();
    // The default handling of WM_CLOSE destroys the window. It is hidden and deactivated while it
    // is still whole; then DESTROY runs from the parent down to the grandchild and NCDESTROY from
    // the grandchild back up, so a parent's NCDESTROY comes after its children are gone.
    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(LogAll(),
              (Names{"CLOSE@main", "WINDOWPOSCHANGING@main", "WINDOWPOSCHANGED@main",
                     "NCACTIVATE@main", "ACTIVATE@main", "ACTIVATEAPP@main", "KILLFOCUS@main",
                     "DESTROY@main", "DESTROY@child", "DESTROY@grandchild", "NCDESTROY@grandchild",
                     "NCDESTROY@child", "NCDESTROY@main"}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    // No other window is left to take over activation or focus.
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(OrderTest, DestroyingAChildTellsTheParentFirst) {
    HWND w = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w, 1);
    Clear();
    DestroyWindow(child);
    EXPECT_EQ(LogAll({WM_PARENTNOTIFY, WM_DESTROY, WM_NCDESTROY}),
              (Names{"PARENTNOTIFY@main", "DESTROY@child", "NCDESTROY@child"}));
    EXPECT_EQ(GetWindow(w, GW_CHILD), 0);
}

TEST_F(OrderTest, DestroyingActivatesTheOwnerAndOwnedWindowsGoFirst) {
    HWND owner = Create("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND popup = Create("popup", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80, owner);
    HWND other = Create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 200, 200);
    EXPECT_EQ(GetParent(popup), owner);
    // Needed because the window made last, other, is the active one. Destroying an inactive popup
    // would not show who inherits the activation.
    SetActiveWindow(popup);
    DestroyWindow(popup);
    // The owner is preferred to other, although both are visible.
    EXPECT_EQ(GetActiveWindow(), owner);

    HWND popup2 = Create("popup2", WS_POPUP | WS_VISIBLE, 50, 50, 100, 80, owner);
    Clear();
    // Takes popup2 along, and before the owner itself. With the whole group gone, activation falls
    // to the remaining visible window.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup2));
    EXPECT_EQ(LogAll({WM_DESTROY}), (Names{"DESTROY@popup2", "DESTROY@owner"}));
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(OrderTest, FailedCreationLeavesNoWindow) {
    HWND parent = Create("parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    int before = 0;
    // Counts the top-level windows, so that a half-made window left in the list by a failed
    // creation would show up as a difference.
    for (HWND c = GetTopWindow(0); c; c = GetNextWindow(c, GW_HWNDNEXT)) ++before;
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // Answering WM_CREATE with -1 refuses the window: it is destroyed again and CreateWindow
        // returns 0.
        if (m == WM_CREATE) return -1;
        return DefWindowProc(h, m, wp, lp);
    };
    wc.lpszClassName = "Refuses";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_FALSE(RegisterClass(&wc));  // the name is taken, without regard to case
    // Three ways to fail: the procedure refuses, the class is unknown, and a WS_CHILD window is
    // given no parent.
    EXPECT_EQ(CreateWindow("refuses", "", WS_CHILD, 0, 0, 1, 1, parent, 0, 0, nullptr), 0);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CreateWindow("Rec", "", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), 0);
    int after = 0;
    for (HWND c = GetTopWindow(0); c; c = GetNextWindow(c, GW_HWNDNEXT)) ++after;
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace testing_user

namespace testing_user {
namespace {

// Where the client area lies inside each kind of frame: the program does this
// arithmetic itself from the system metrics, so it must hold exactly.
TEST_F(OrderTest, ClientAreasOfTheFrames) {
    // The horizontal metrics serve for top and bottom too, so the table holds while the frame and
    // border are as thick across as they are down.
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    const int border = GetSystemMetrics(SM_CXBORDER), dialog = GetSystemMetrics(SM_CXDLGFRAME);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    struct Case {
        DWORD style;
        int left, top, right, bottom;  // insets
    };
    // Under a thin border the caption height alone makes the top inset, whereas a sizing frame is
    // added to it. Scroll bars take their room from the right and the bottom, so left and top stay
    // 0.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, frame, frame + caption, frame, frame},
        {WS_POPUP | WS_CAPTION, border, caption, border, border},
        {WS_POPUP | WS_BORDER, border, border, border, border},
        {WS_POPUP | WS_DLGFRAME, dialog, dialog, dialog, dialog},
        {WS_POPUP, 0, 0, 0, 0},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, bar, GetSystemMetrics(SM_CYHSCROLL)},
    };
    for (const Case& c : cases) {
        HWND w = Create("w", c.style, 100, 100, 300, 200);
        RECT client;
        GetClientRect(w, &client);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        // The window stands at 100, 100, so the client origin less 100 is the left or top inset.
        // The right one is what remains of the width of 300: with a sizing frame the client is 300
        // - 2 * frame wide, and taking off the left frame leaves one frame.
        EXPECT_EQ(origin.x - 100, c.left) << std::hex << c.style;
        EXPECT_EQ(origin.y - 100, c.top) << std::hex << c.style;
        EXPECT_EQ(300 - client.right - c.left, c.right) << std::hex << c.style;
        EXPECT_EQ(200 - client.bottom - c.top, c.bottom) << std::hex << c.style;
        DestroyWindow(w);
    }
    // A class menu (from the program's resources) takes a menu bar's height.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // Names the module in which MENU_1 is looked up. CreateWindow below passes 0 as its menu,
    // which lets the class menu apply.
    wc.hInstance = win::tasks::ProgramInstance();
    wc.lpszMenuName = "MENU_1";
    wc.lpszClassName = "WithMenu";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindow("WithMenu", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.y, frame + caption + GetSystemMetrics(SM_CYMENU));
}

}  // namespace
}  // namespace testing_user

namespace testing_user {
namespace {

TEST_F(OrderTest, OwnedWindowsStayAboveTheirOwner) {
    HWND owner = Create("owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    // Made while its owner is still hidden, as a start-up logo is.
    HWND logo = Create("logo", WS_POPUPWINDOW | WS_VISIBLE, 10, 10, 50, 50, owner);
    // Showing the owner activates it, yet its owned window stays in front: being active and being
    // topmost are separate here.
    ShowWindow(owner, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetTopWindow(0), logo);
    EXPECT_EQ(GetNextWindow(logo, GW_HWNDNEXT), owner);

    // Another window over both; when the owner comes back, the logo comes with it and
    // what it shows again is painted again.
    HWND other = Create("other", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    // Paints everything that is due, so the logo's update region is empty and a later one can come
    // just from being uncovered.
    session_.RunUntilIdle();
    RECT u;
    ASSERT_FALSE(GetUpdateRect(logo, &u, FALSE));
    // Raises the owner and the logo together over other, giving the order logo, owner, other. The
    // logo was covered, so it must be painted again.
    SetActiveWindow(owner);
    EXPECT_EQ(GetTopWindow(0), logo);
    EXPECT_EQ(GetNextWindow(owner, GW_HWNDNEXT), other);
    EXPECT_TRUE(GetUpdateRect(logo, &u, FALSE));

    // They go with their owner when it becomes an icon, and come back with it.
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(logo));
    ShowWindow(owner, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(logo));
    EXPECT_EQ(GetTopWindow(0), logo);
}

}  // namespace
}  // namespace testing_user
