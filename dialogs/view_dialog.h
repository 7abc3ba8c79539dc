// The View settings dialog ("DLG_VIEW"): whether MainWindow's place and size are
// remembered for the next start, whether the ToolBar shows, and whether these choices
// are saved in OwnIni ("Kiv DefView").
#pragma once

#include "win/windows.h"

inline constexpr char kViewDialog[] = "DLG_VIEW";

// The dialog's procedure. OK acts by itself: it sets the requested geometry, writes the
// settings when asked and shows or hides the ToolBar through command 302.
BOOL VIEWPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
