// Menu items of the program's commands: greyed or enabled, checked or not, in a
// window's menu, or in its system menu when it has none.
#pragma once

#include "win/windows.h"

// flags MF_ENABLED (0) or MF_GRAYED.
void EnableCommand(HWND window, UINT command, UINT flags);
// flags MF_UNCHECKED (0) or MF_CHECKED; the item's previous state, -1 when there is none.
int CheckCommand(HWND window, UINT command, UINT flags);
