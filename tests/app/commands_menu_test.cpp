/*
 * Checks that enabling and checking commands changes a window's own menu, and that enabling falls
 * back to the system menu when the window has none. The tests make real windows through the
 * fixture, change an item and read its state back with GetMenuState.
 */
#include "app/commands_menu.h"

#include "tests/app/app_fixture.h"

namespace {

class CommandsMenu : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Instance;
        wc.lpszClassName = "CommandsMenu";
        RegisterClass(&wc);
    }
    void TearDown() override {
        // Windows go before their class: UnregisterClass fails while a window of the class still
        // exists.
        for (HWND w : windows_) DestroyWindow(w);
        UnregisterClass("CommandsMenu", Instance);
        AppTest::TearDown();
    }
    HWND Window(HMENU menu) {
        HWND w = CreateWindow("CommandsMenu", "commands", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0,
                              menu, Instance, nullptr);
        windows_.push_back(w);
        return w;
    }
    std::vector<HWND> windows_;
};

TEST_F(CommandsMenu, TheWindowsMenuOrElseItsSystemMenu) {
    HWND with_menu = Window(LoadMenu(Instance, "MENU_1"));
    ASSERT_NE(GetMenu(with_menu), 0);
    EnableCommand(with_menu, 201, MF_GRAYED);
    EXPECT_EQ(GetMenuState(GetMenu(with_menu), 201, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EnableCommand(with_menu, 201, MF_ENABLED);
    EXPECT_EQ(GetMenuState(GetMenu(with_menu), 201, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // Menu 0, with no lpszMenuName in the class, leaves this window without a menu bar, so SC_MOVE
    // can only be found in its system menu.
    HWND without = Window(0);
    EnableCommand(without, SC_MOVE, MF_GRAYED);
    EXPECT_EQ(GetMenuState(GetSystemMenu(without, FALSE), SC_MOVE, MF_BYCOMMAND) & MF_GRAYED,
              MF_GRAYED);
    EXPECT_EQ(GetMenuState(GetSystemMenu(with_menu, FALSE), SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u)
        << "another window's system menu is its own";
}

TEST_F(CommandsMenu, CheckAnswersThePreviousState) {
    HWND w = Window(LoadMenu(Instance, "MENU_1"));
    // Fixes the starting state, so the next answer doesn't depend on the menu resource.
    CheckCommand(w, 305, MF_UNCHECKED);
    EXPECT_EQ(CheckCommand(w, 305, MF_CHECKED), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(CheckCommand(w, 305, MF_CHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(GetMenu(w), 305, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(CheckCommand(w, 305, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    // An id the menu lacks answers -1, distinct from MF_UNCHECKED, which is 0.
    EXPECT_EQ(CheckCommand(w, 4242, MF_CHECKED), -1);
}

}  // namespace
