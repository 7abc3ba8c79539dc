// Messages from the string table: loaded by number, the argument filled in, a beep,
// and a message box captioned with the program's title.
#pragma once

#include "win/windows.h"

// beep 1 sounds MessageBeep(0) first. The result is MessageBox's.
int ShowMessage(HWND owner, UINT id, int beep, UINT style);
// As ShowMessage, the text first formatted with one argument: a text for "%s" or a
// number for "%d".
int ShowMessageArg(HWND owner, UINT id, LPCSTR argument, int beep, UINT style);
int ShowMessageArg(HWND owner, UINT id, LONG argument, int beep, UINT style);
