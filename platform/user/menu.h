// Menus inside USER: the objects behind HMENU, the menu bar that the non-client look
// places and paints through BarHeight and PaintBar, and the menu loop that
// DefWindowProc enters for SC_KEYMENU and SC_MOUSEMENU.
#pragma once

#include <string>
#include <vector>

#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"

namespace win::user::menu {

struct Item {
    UINT flags = 0;  // MF_ flags as kept: MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED...
    UINT id = 0;     // the command; 0 for popups and separators
    HMENU popup = 0;
    std::string text;  // code page 932, with its "&" and "\t"
};

struct Menu final : UserObject {
    std::vector<Item> items;
};

Menu* Get(HMENU menu);
// The item named by command (searched through the popups) or by position; the menu
// that holds it in *holder. Null when missing.
Item* Find(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr);
// Destroys the menu and its popups.
void Destroy(HMENU menu);

// The standard system menu's commands are kept enabled or grey as the window's state
// demands (Restore only for a minimised or maximised window, and so on).
void SyncSystemMenu(HWND window, HMENU system_menu);

// ---- The menu bar (menu_draw.cpp) -----------------------------------------------------

// The height of the window's menu bar; 0 when it has none. The bar lies in the rows
// right above the client area, as wide as the frame's inside.
int BarHeight(HWND window);
// The height of a bar of the menu at that width: SM_CYMENU for one row; items that do not
// fit wrap onto further rows, each a row less the line under the bar. 0 for no menu.
int BarHeightFor(HMENU menu, int width);
// Paints the window's menu bar into bar (coordinates of dc), highlighting the item
// that the menu loop has selected. The look calls it from WM_NCPAINT.
void PaintBar(HWND window, HDC dc, const RECT& bar);
// The bar's rectangle in screen coordinates (empty when none).
RECT ScreenBarRect(HWND window);
// Where each item of the bar lies (screen coordinates), in order.
std::vector<RECT> BarItemRects(HWND window);
// Paints the bar again now (a selection changed).
void RedrawBar(HWND window);

// A popup's size, and where its items lie relative to its top-left corner.
SIZE PopupSize(HMENU menu);
std::vector<RECT> PopupItemRects(HMENU menu);
// Paints a popup window's face (dc's origin at the popup's top-left).
void PaintPopup(HDC dc, HMENU menu, int selected);

// The character after the single "&" of a text, folded to upper case; 0 for none.
unsigned Mnemonic(const std::string& text);

// ---- The menu loop (menu_track.cpp) ---------------------------------------------------

// DefWindowProc's SC_KEYMENU (lparam: the character of Alt+character, 0 for Alt alone,
// ' ' for the system menu) and SC_MOUSEMENU (lparam: the screen point pressed; the low
// bits of command: HTMENU or HTSYSMENU).
void SysCommand(HWND window, WPARAM command, LPARAM lparam);
// True while a menu loop runs (accelerators wait for it to end).
bool InMenuLoop();

// The window's menu and system menu go with it.
void WindowDestroyed(Window& w);

}  // namespace win::user::menu
