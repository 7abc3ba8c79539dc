/*
 * Greys and checks menu items; each call looks up the menu afresh, so a window without a menu bar
 * works too.
 */
#include "app/commands_menu.h"

namespace {

HMENU CommandMenu(HWND window) {
    HMENU menu = GetMenu(window);
    return menu != 0 ? menu : GetSystemMenu(window, FALSE);
}

}  // namespace

void EnableCommand(HWND window, UINT command, UINT flags) {
    EnableMenuItem(CommandMenu(window), command, flags);
}

int CheckCommand(HWND window, UINT command, UINT flags) {
    return CheckMenuItem(CommandMenu(window), command, flags);
}
