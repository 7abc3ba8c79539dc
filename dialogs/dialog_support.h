// What every dialog procedure of the program does alike: the look's colours, and the
// end of a dialog.
#pragma once

#include "win/windows.h"

// The answer to WM_CTLCOLOR (wparam the control's device context, lparam the control
// and its type): the look's brush, as a dialog procedure returns it.
BOOL AnswerColours(WPARAM wparam, LPARAM lparam);
// Closes help, ends the dialog with the result and takes the look's subclass off.
void CloseDialog(HWND dialog, int result);
