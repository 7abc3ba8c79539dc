// The About dialog ("DLG_ABOUT"): the program's name and version, a notice line and a
// short description, with buttons for help.
#pragma once

#include "win/windows.h"

inline constexpr char kAboutDialog[] = "DLG_ABOUT";

// The two texts the dialog shows, stored just before it opens: the version ("8.00")
// after the program's name, and the notice line.
extern char AboutVersion[16];
extern char AboutNotice[64];

BOOL ABOUTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
