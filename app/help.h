// The help file through the help viewer.
#pragma once

#include "win/windows.h"

// The help viewer has been opened and not yet closed.
extern BOOL HelpOpen;

// Opens the help file (HelpFile) at the key, or at its index without one: 0 when help
// was opened, 1 after a message saying why not (58 no help file, 59 no viewer, 60 no
// such key).
int OpenHelp(HWND main_window, LPCSTR key);
// Closes the viewer when help was opened.
void CloseHelp(HWND main_window);
