// Menus and accelerators: the objects and their calls, and a small window program with
// the program's MENU_1 and ACCS_1 driven by keyboard and mouse on the headless desktop.
#include <cstring>
#include <string>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resource_directory.h"
#include "platform/kernel/tasks.h"
#include "platform/user/menu.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_objects.h"
#include "tests/common/golden.h"
#include "tests/platform_user/fixture.h"

namespace testing_user {
namespace {

HINSTANCE Program() {
    return win::tasks::ProgramInstance();
}

std::string String(HMENU menu, UINT item, UINT flags) {
    char buffer[128];
    int n = GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return std::string(buffer, static_cast<std::size_t>(n));
}

class Beeps final : public win::user::Observer {
  public:
    void Beep(UINT) override { ++count; }
    int count = 0;
};

class MenuTest : public UserTest {
  protected:
    MenuTest() { win::user::AddObserver(&beeps_); }
    ~MenuTest() override { win::user::RemoveObserver(&beeps_); }

    // A visible, active main window with MENU_1.
    HWND Main() {
        menu_ = LoadMenu(Program(), "menu_1");
        HWND w = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, 0, menu_);
        session_.RunUntilIdle();
        Clear();
        return w;
    }

    // The commands the window was given, WM_COMMAND and WM_SYSCOMMAND alike.
    std::vector<UINT> Commands(UINT message = WM_COMMAND) const {
        std::vector<UINT> out;
        for (const Entry& e : Entries()) {
            if (e.message == message) out.push_back(e.wparam);
        }
        return out;
    }

    // Presses the chords in order and runs the program until it waits.
    void Keys(std::initializer_list<const char*> chords) {
        for (const char* c : chords) ASSERT_TRUE(session_.Key(c)) << c;
        session_.RunUntilIdle();
    }

    // The centre of a bar item, and of an item of the popup that bar item i drops.
    POINT BarItem(HWND w, int i) {
        RECT r = win::user::menu::BarItemRects(w)[static_cast<std::size_t>(i)];
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT PopupItem(HWND w, int bar_item, int i) {
        RECT bar = win::user::menu::BarItemRects(w)[static_cast<std::size_t>(bar_item)];
        RECT r = win::user::menu::PopupItemRects(
            GetSubMenu(GetMenu(w), bar_item))[static_cast<std::size_t>(i)];
        return POINT{bar.left + (r.left + r.right) / 2, bar.bottom + (r.top + r.bottom) / 2};
    }

    std::size_t Count(UINT message) const {
        std::size_t n = 0;
        for (const Entry& e : Entries()) n += e.message == message;
        return n;
    }

    static HWND OpenPopup() { return FindWindow("#32768", nullptr); }

    HMENU menu_ = 0;
    Beeps beeps_;
};

TEST_F(MenuTest, LoadMenuBuildsTheProgramsMenuFromItsResource) {
    HMENU menu = LoadMenu(Program(), "Menu_1");
    ASSERT_TRUE(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    const char* titles[] = {"&File", "&Edit", "&View", "&Options", "&Help"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(String(menu, i, MF_BYPOSITION), titles[i]);
        EXPECT_EQ(GetMenuItemID(menu, i), 0xFFFF) << "a popup has no id";
    }
    HMENU file = GetSubMenu(menu, 0);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(file); ++i) ids.push_back(GetMenuItemID(file, i));
    EXPECT_EQ(ids, (std::vector<UINT>{102, 105, 0, 150, 0, 199}));
    HMENU options = GetSubMenu(menu, 3);
    ids.clear();
    for (int i = 0; i < GetMenuItemCount(options); ++i) ids.push_back(GetMenuItemID(options, i));
    EXPECT_EQ(ids, (std::vector<UINT>{701, 702, 703}));
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
    // A popup's state has its item count in the high byte.
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), (6 << 8) | MF_POPUP);
    // 開く(&O)...  \tCtrl+O in code page 932.
    EXPECT_EQ(String(menu, 102, MF_BYCOMMAND), "\x8A\x4A\x82\xAD(&O)...  \tCtrl+O");
    EXPECT_EQ(LoadMenu(Program(), "MENU_2"), 0);
    EXPECT_EQ(LoadMenu(0, "MENU_1"), 0);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(file)) << "popups go with their menu";
}

TEST_F(MenuTest, EnableAndCheckAnswerThePreviousStateOrMinusOne) {
    HMENU menu = LoadMenu(Program(), "MENU_1");
    HMENU view = GetSubMenu(menu, 2);
    struct Case {
        HMENU menu;
        UINT item;
        UINT flags;
        bool check;
        int previous;
    } cases[] = {
        {menu, 105, MF_BYCOMMAND | MF_GRAYED, false, MF_ENABLED},
        {menu, 105, MF_BYCOMMAND | MF_GRAYED, false, MF_GRAYED},
        {menu, 105, MF_BYCOMMAND | MF_ENABLED, false, MF_GRAYED},
        {view, 3, MF_BYPOSITION | MF_DISABLED, false, MF_ENABLED},  // 304
        {menu, 304, MF_BYCOMMAND | MF_ENABLED, false, MF_DISABLED},
        {menu, 304, MF_BYCOMMAND | MF_CHECKED, true, MF_UNCHECKED},
        {view, 3, MF_BYPOSITION | MF_UNCHECKED, true, MF_CHECKED},
        {menu, 777, MF_BYCOMMAND | MF_GRAYED, false, -1},
        {menu, 777, MF_BYCOMMAND | MF_CHECKED, true, -1},
        {view, 9, MF_BYPOSITION | MF_GRAYED, false, -1},
        {0x7777, 105, MF_GRAYED, false, -1},
    };
    for (const Case& c : cases) {
        int previous = c.check ? CheckMenuItem(c.menu, c.item, c.flags)
                               : EnableMenuItem(c.menu, c.item, c.flags);
        EXPECT_EQ(previous, c.previous) << c.item << " flags " << c.flags;
    }
    EXPECT_EQ(GetMenuState(menu, 777, MF_BYCOMMAND), 0xFFFF);
    DestroyMenu(menu);
}

TEST_F(MenuTest, MenusBuiltInCode) {
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(popup, MF_STRING, 1, "&One"));
    ASSERT_TRUE(AppendMenu(popup, MF_STRING | MF_CHECKED, 3, "&Three"));
    ASSERT_TRUE(InsertMenu(popup, 3, MF_BYCOMMAND | MF_STRING, 2, "&Two"));
    ASSERT_TRUE(InsertMenu(popup, 0xFFFF, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_FALSE(InsertMenu(popup, 99, MF_BYCOMMAND | MF_STRING, 4, "x")) << "no item 99";
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, popup, "&Numbers"));
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0x7777, "bad")) << "not a menu";
    EXPECT_EQ(GetMenuItemID(popup, 1), 2);
    EXPECT_EQ(GetMenuState(bar, 3, MF_BYCOMMAND), MF_CHECKED) << "found inside the popup";
    ASSERT_TRUE(ModifyMenu(bar, 2, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 22, "T&wo"));
    EXPECT_EQ(GetMenuState(popup, 22, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_TRUE(DeleteMenu(popup, 3, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(popup), 3);

    // Deleting a popup destroys it; removing it leaves it to the caller.
    HMENU kept = CreatePopupMenu();
    AppendMenu(bar, MF_POPUP, kept, "&Kept");
    EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(kept));
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_FALSE(DeleteMenu(bar, 0, MF_BYPOSITION));
    DestroyMenu(kept);
    DestroyMenu(bar);
}

TEST_F(MenuTest, GetMenuStringNeverSplitsADoubleByteCharacter) {
    HMENU menu = LoadMenu(Program(), "MENU_1");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetMenuString(menu, 102, buffer, 2, MF_BYCOMMAND), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetMenuString(menu, 102, buffer, 4, MF_BYCOMMAND), 2);
    EXPECT_STREQ(buffer, "\x8A\x4A");
    EXPECT_EQ(GetMenuString(menu, 102, buffer, 6, MF_BYCOMMAND), 5);
    EXPECT_STREQ(buffer, "\x8A\x4A\x82\xAD(");
    DestroyMenu(menu);
}

TEST_F(MenuTest, DamagedTemplatesMakeNoMenuAndLeaveNothingBehind) {
    static const unsigned char kHeaderOnly[] = {0, 0, 0, 0};
    static const unsigned char kOffsetPastTheEnd[] = {0, 0, 0x40, 0, 0x80, 0, 1, 0, 'a', 0};
    static const unsigned char kTextWithoutItsEnd[] = {0, 0, 0, 0, 0x80, 0, 1, 0, 'a', 'b'};
    static const unsigned char kIdCutShort[] = {0, 0, 0, 0, 0x80, 0, 1};
    static const unsigned char kPopupWithoutItems[] = {0, 0, 0, 0, 0x90, 0, 'P', 0};
    static const unsigned char kNoEndMark[] = {0, 0, 0, 0, 0, 0, 1, 0, 'a', 0, 0, 0, 2, 0, 'b', 0};
    static const win::res::Entry kEntries[] = {
        {4, nullptr, 0, "A", kHeaderOnly, sizeof kHeaderOnly},
        {4, nullptr, 0, "B", kOffsetPastTheEnd, sizeof kOffsetPastTheEnd},
        {4, nullptr, 0, "C", kTextWithoutItsEnd, sizeof kTextWithoutItsEnd},
        {4, nullptr, 0, "D", kIdCutShort, sizeof kIdCutShort},
        {4, nullptr, 0, "E", kPopupWithoutItems, sizeof kPopupWithoutItems},
        {4, nullptr, 0, "F", kNoEndMark, sizeof kNoEndMark},
    };
    win::res::Directory directory{kEntries, std::size(kEntries)};
    win::res::UseResources(&directory);
    std::size_t before = win::user::UserObjects().Count();
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        EXPECT_EQ(LoadMenu(Program(), name), 0) << name;
        EXPECT_EQ(win::user::UserObjects().Count(), before) << name;
    }
    win::res::UseResources(nullptr);

    // Popups nested deeper than any menu goes are refused.
    std::string deep("\0\0\0\0", 4);
    for (int i = 0; i < 40; ++i) deep += std::string("\x90\0P\0", 4);
    deep += std::string("\x80\0\1\0x\0", 6);
    EXPECT_EQ(LoadMenuIndirect(deep.data()), 0);
    EXPECT_EQ(win::user::UserObjects().Count(), before);
}

TEST_F(MenuTest, SystemMenuIsTheWindowsOwnCopyUntilReverted) {
    HWND w = Create("main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    HMENU system = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(system);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(system); ++i) ids.push_back(GetMenuItemID(system, i));
    EXPECT_EQ(ids, (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0,
                                      SC_CLOSE, 0, SC_TASKLIST}));
    EXPECT_EQ(String(system, SC_CLOSE, MF_BYCOMMAND), "\x95\xc2\x82\xb6\x82\xe9(&C)\tAlt+F4");
    // Without reset, the same copy: what the program changes in it stays.
    EXPECT_EQ(EnableMenuItem(system, SC_MAXIMIZE, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetSystemMenu(w, FALSE), system);
    EXPECT_EQ(GetMenuState(GetSystemMenu(w, FALSE), SC_MAXIMIZE, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetSystemMenu(w, TRUE), 0);
    EXPECT_FALSE(IsMenu(system));
    EXPECT_EQ(GetMenuState(GetSystemMenu(w, FALSE), SC_MAXIMIZE, MF_BYCOMMAND), MF_ENABLED);

    // A dialog frame can only be moved and closed.
    HWND dialog = Create("box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, 0, 0, 200, 100);
    HMENU small = GetSystemMenu(dialog, FALSE);
    EXPECT_EQ(GetMenuItemCount(small), 2);
    EXPECT_EQ(GetMenuItemID(small, 0), SC_MOVE);
    EXPECT_EQ(GetMenuItemID(small, 1), SC_CLOSE);

    // Both go with their window.
    HMENU kept = GetSystemMenu(w, FALSE);
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(kept));
}

TEST_F(MenuTest, ClassMenuTakesRoomAboveTheClientAreaAndGoesWithTheWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = Program();
    wc.lpszMenuName = "MENU_1";
    wc.lpszClassName = "WithMenu";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindow("WithMenu", "m", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, Program(),
                          nullptr);
    HMENU menu = GetMenu(w);
    ASSERT_TRUE(IsMenu(menu));
    RECT c;
    GetClientRect(w, &c);
    int chrome = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(c.bottom, 200 - chrome - GetSystemMetrics(SM_CYMENU));
    // Taking the menu away gives its room to the client area.
    ASSERT_TRUE(SetMenu(w, 0));
    GetClientRect(w, &c);
    EXPECT_EQ(c.bottom, 200 - chrome);
    ASSERT_TRUE(SetMenu(w, menu));
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(menu));
}

TEST_F(MenuTest, ANarrowWindowsBarWrapsOntoMoreRows) {
    HWND w = Main();
    int chrome = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    int row = GetSystemMetrics(SM_CYMENU) - 1;
    struct Case {
        int width;
        int rows;
    } cases[] = {{500, 1}, {262, 2}, {120, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MoveWindow(w, 0, 0, c.width, 300, TRUE);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.bottom, 300 - chrome - (c.rows * row + 1));
        std::vector<RECT> items = win::user::menu::BarItemRects(w);
        ASSERT_EQ(items.size(), 5u);
        RECT bar = win::user::menu::ScreenBarRect(w);
        EXPECT_EQ(items.back().top, bar.top + (c.rows - 1) * row);
        EXPECT_LE(items.back().right, bar.right);
    }
}

TEST_F(MenuTest, KeyboardChoosesByArrowsEnterAndMnemonics) {
    struct Case {
        std::vector<const char*> keys;
        UINT command;  // 0: none
        bool grey_merge;
    } cases[] = {
        {{"alt+f", "down", "enter"}, 105, false},
        {{"alt+f", "m"}, 105, false},
        {{"alt+F", "up", "enter"}, 199, false},            // Up from the first item wraps
        {{"alt+f", "down", "down", "enter"}, 150, false},  // the separator is passed over
        {{"alt", "v", "z"}, 305, false},                   // Alt alone, then mnemonics
        {{"f10", "right", "enter", "enter"}, 201, false},
        {{"alt+f", "right", "enter"}, 201, false},
        {{"alt+h", "a"}, 999, false},
        {{"alt+f", "esc", "esc"}, 0, false},
        {{"alt", "alt", "v"}, 0, false},  // the second Alt leaves the menu
        // A grey item is passed to but cannot be chosen.
        {{"alt+f", "m", "esc", "esc"}, 0, true},
        {{"alt+f", "down", "enter", "esc", "esc"}, 0, true},
        {{"alt+f", "down", "enter", "down", "enter"}, 150, true},
    };
    for (const Case& c : cases) {
        HWND w = Main();
        if (c.grey_merge) EnableMenuItem(menu_, 105, MF_GRAYED);
        for (const char* k : c.keys) ASSERT_TRUE(session_.Key(k)) << k;
        session_.RunUntilIdle();
        std::string keys;
        for (const char* k : c.keys) keys += std::string(k) + " ";
        EXPECT_EQ(Commands(), c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{})
            << keys;
        EXPECT_FALSE(OpenPopup()) << keys << ": the menu is closed";
        DestroyWindow(w);
    }
}

TEST_F(MenuTest, MenuMessagesComeInTheirOrder) {
    Main();
    HMENU file = GetSubMenu(menu_, 0);
    Keys({"alt+f", "down", "enter"});
    std::vector<std::string> seen;
    for (const Entry& e : Entries()) {
        if (e.message == WM_INITMENU) {
            EXPECT_EQ(e.wparam, menu_);
            seen.push_back("INITMENU");
        } else if (e.message == WM_INITMENUPOPUP) {
            EXPECT_EQ(e.wparam, file);
            EXPECT_EQ(e.lparam, 0) << "position 0, not the system menu";
            seen.push_back("INITMENUPOPUP");
        } else if (e.message == WM_MENUSELECT) {
            UINT flags = LOWORD(e.lparam);
            if (flags != 0xFFFF) flags &= ~MF_HILITE;
            seen.push_back("MENUSELECT " + std::to_string(e.wparam) + " " + std::to_string(flags));
        } else if (e.message == WM_COMMAND) {
            EXPECT_EQ(e.lparam, 0);
            seen.push_back("COMMAND " + std::to_string(e.wparam));
        }
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"INITMENU", "MENUSELECT " + std::to_string(file) + " 16",
                                        "INITMENUPOPUP", "MENUSELECT 102 0", "MENUSELECT 105 0",
                                        "MENUSELECT 0 65535",  // the end: flags 0xFFFF, no menu
                                        "COMMAND 105"}));
}

TEST_F(MenuTest, UnknownMnemonicAsksTheWindowAndBeeps) {
    Main();
    Keys({"alt+q"});
    EXPECT_EQ(Count(WM_MENUCHAR), 1u);
    EXPECT_EQ(Count(WM_INITMENU), 0u) << "no menu was entered";
    EXPECT_EQ(beeps_.count, 1);
    Keys({"alt+f", "q", "esc", "esc"});
    EXPECT_EQ(beeps_.count, 2);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, AltSpaceOpensTheSystemMenuWithItsItemsGreyAsTheStateDemands) {
    HWND w = Main();
    HMENU system = GetSystemMenu(w, FALSE);
    Keys({"alt+space", "r", "esc", "esc"});
    EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND), MF_GRAYED) << "not minimised";
    EXPECT_EQ(beeps_.count, 1) << "Restore is grey";
    EXPECT_EQ(Commands(WM_SYSCOMMAND), std::vector<UINT>{SC_KEYMENU}) << "nothing chosen";
    Clear();
    Keys({"alt+space", "n"});
    EXPECT_EQ(Commands(WM_SYSCOMMAND), (std::vector<UINT>{SC_KEYMENU, SC_MINIMIZE}));
    EXPECT_TRUE(IsIconic(w));
    // From the icon (made active, as a click on it would), Restore is the one to choose.
    SetActiveWindow(w);
    Keys({"alt+space", "r"});
    EXPECT_FALSE(IsIconic(w));
}

TEST_F(MenuTest, MouseClicksOpenAndChoose) {
    HWND w = Main();
    // Click to open, click to choose.
    session_.Click(BarItem(w, 0).x, BarItem(w, 0).y);
    POINT merge = PopupItem(w, 0, 1);
    session_.Click(merge.x, merge.y);
    session_.RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<UINT>{105});

    // Press, drag down the popup, release.
    Clear();
    POINT view = BarItem(w, 2), zoom = PopupItem(w, 2, 4);
    session_.Drag(view.x, view.y, zoom.x, zoom.y);
    session_.RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<UINT>{305});

    // A click on the open title closes the menu.
    Clear();
    session_.Click(BarItem(w, 1).x, BarItem(w, 1).y);
    session_.Click(BarItem(w, 1).x, BarItem(w, 1).y);
    session_.RunUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(OpenPopup());
}

TEST_F(MenuTest, AGreyItemCannotBeClickedAndAClickOutsideCloses) {
    HWND w = Main();
    EnableMenuItem(menu_, 105, MF_GRAYED);
    bool open_after_grey_click = false;
    int step = 0;
    session_.SetDriver([&] {
        if (step++ > 0) return false;
        open_after_grey_click = OpenPopup() != 0;
        session_.Click(450, 250);  // the client area, outside the menu
        return true;
    });
    session_.Click(BarItem(w, 0).x, BarItem(w, 0).y);
    POINT merge = PopupItem(w, 0, 1);
    session_.Click(merge.x, merge.y);
    session_.RunUntilIdle();
    EXPECT_TRUE(open_after_grey_click);
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(OpenPopup());
    EXPECT_TRUE(Log(w, {WM_LBUTTONDOWN}).empty()) << "the closing click is the menu's";
}

TEST_F(MenuTest, TimersKeepRunningWhileAMenuIsOpen) {
    HWND w = Main();
    SetTimer(w, 1, 100, nullptr);
    session_.SetDriver([&] {
        // Once a second has passed with the menu open, close it.
        if (!OpenPopup()) return false;
        session_.Key("esc");
        session_.Key("esc");
        return true;
    });
    session_.Key("alt+f");
    session_.RunFor(1000);
    std::size_t during = 0;
    bool open = false;
    for (const Entry& e : Entries()) {
        if (e.message == WM_INITMENU) open = true;
        if (e.message == WM_MENUSELECT && LOWORD(e.lparam) == 0xFFFF) open = false;
        if (e.message == WM_TIMER && open) ++during;
    }
    EXPECT_GE(during, 9u);
    EXPECT_FALSE(OpenPopup());
}

TEST_F(MenuTest, TrackPopupMenuChoosesOrCancels) {
    HWND w = Main();
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 1, "&One");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING | MF_GRAYED, 2, "&Two");
    AppendMenu(popup, MF_STRING, 3, "T&hree");
    session_.Key("down");
    session_.Key("down");
    session_.Key("down");
    session_.Key("enter");
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 100, 100, 0, w, nullptr));
    session_.RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<UINT>{3});
    EXPECT_EQ(Count(WM_INITMENUPOPUP), 1u);

    Clear();
    session_.Key("h");
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 100, 100, 0, w, nullptr));
    session_.RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<UINT>{3}) << "by its mnemonic";

    Clear();
    session_.Click(400, 250);
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 100, 100, 0, w, nullptr));
    session_.RunUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(TrackPopupMenu(0x7777, 0, 0, 0, 0, w, nullptr));
    DestroyMenu(popup);
}

TEST_F(MenuTest, GoldenMenuDroppedDown) {
    // A program's window: a white client area under the menu.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "White";
    ASSERT_TRUE(RegisterClass(&wc));
    menu_ = LoadMenu(Program(), "MENU_1");
    HWND w = CreateWindow("White", "Mirevista", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 380, 260,
                          0, menu_, 0, nullptr);
    CheckMenuItem(menu_, 304, MF_CHECKED);
    EnableMenuItem(menu_, 306, MF_GRAYED);
    session_.RunUntilIdle();
    win::gdi::Surface shot;
    session_.SetDriver([&] {
        if (!OpenPopup()) return false;
        shot = test::ScreenPart(RECT{10, 10, 390, 270});
        session_.Key("esc");
        session_.Key("esc");
        return true;
    });
    // View dropped down by Alt+V, the selection moved to its second item.
    Keys({"alt+v", "down"});
    ASSERT_GT(shot.width(), 0);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(shot, "user_menu_dropped_down"));
    // Closed, the menu leaves the window as it was.
    EXPECT_FALSE(OpenPopup());
    EXPECT_TRUE(IsWindow(w));
}

// The system menu as the Japanese edition showed it, the task list at its end.
TEST_F(MenuTest, GoldenSystemMenu) {
    HWND w = Create("Mirevista", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 240);
    session_.RunUntilIdle();
    win::gdi::Surface shot;
    session_.SetDriver([&] {
        HWND popup = OpenPopup();
        if (!popup) return false;
        RECT r;
        GetWindowRect(popup, &r);
        shot = test::ScreenPart(RECT{10, 10, std::max<int>(r.right + 4, 310), r.bottom + 4});
        session_.Key("esc");
        session_.Key("esc");
        return true;
    });
    Keys({"alt+space"});
    ASSERT_GT(shot.width(), 0);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(shot, "user_system_menu"));
    EXPECT_TRUE(IsWindow(w));
}

// The program's loop: the accelerators see each message first.
class AcceleratorTest : public MenuTest {
  protected:
    void Run(HWND w, HACCEL table) {
        MSG m;
        while (win::user::RetrieveNow(&m)) {
            if (TranslateAccelerator(w, table, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
};

TEST_F(AcceleratorTest, KeysOfTheTableSendTheirCommands) {
    HWND w = Main();
    HACCEL table = LoadAccelerators(Program(), "ACCS_1");
    ASSERT_TRUE(table);
    struct Case {
        const char* chord;
        UINT command;
    } cases[] = {
        {"ctrl+o", 102},   {"alt+f4", 199}, {"ctrl+insert", 201},
        {"ctrl+d", 301},   {"ctrl+m", 302}, {"ctrl+n", 304},
        {"ctrl+a", 304},   {"ctrl+z", 305}, {"ctrl+v", 701},
        {"f1", 901},       {"o", 0},        {"shift+ctrl+o", 0},
        {"ctrl+alt+o", 0}, {"ctrl+f1", 0},
    };
    for (const Case& c : cases) {
        Clear();
        ASSERT_TRUE(session_.Key(c.chord));
        Run(w, table);
        std::vector<UINT> commands = Commands();
        EXPECT_EQ(commands, c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{})
            << c.chord;
        for (const Entry& e : Entries()) {
            if (e.message == WM_COMMAND) {
                EXPECT_EQ(HIWORD(e.lparam), 1) << "from an accelerator";
            }
        }
    }
    EXPECT_TRUE(IsWindow(w)) << "Alt+F4 became command 199";
    EXPECT_EQ(LoadAccelerators(Program(), "ACCS_2"), 0);
}

TEST_F(AcceleratorTest, AGreyItemsCommandIsNotSentButTheMenuIsAskedFirst) {
    HWND w = Main();
    HACCEL table = LoadAccelerators(Program(), "ACCS_1");
    EnableMenuItem(menu_, 201, MF_GRAYED);
    ASSERT_TRUE(session_.Key("ctrl+insert"));
    Run(w, table);
    EXPECT_TRUE(Commands().empty());
    std::vector<UINT> init;
    for (const Entry& e : Entries()) {
        if (e.message == WM_INITMENU || e.message == WM_INITMENUPOPUP) init.push_back(e.message);
    }
    EXPECT_EQ(init, (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP}));

    // The program may enable the item when it is asked, as MainWindow's menu does.
    Clear();
    Handle(w, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_INITMENU) EnableMenuItem(menu_, 201, MF_ENABLED);
        return std::nullopt;
    });
    ASSERT_TRUE(session_.Key("ctrl+insert"));
    Run(w, table);
    EXPECT_EQ(Commands(), std::vector<UINT>{201});
}

}  // namespace
}  // namespace testing_user
