// What every dialog procedure of the program does alike: the look's colours, and the
// end of a dialog.
#pragma once

#include "win/windows.h"

// The answer to WM_CTLCOLOR (wparam the control's device context, lparam the control
// and its type): the look's brush, as a dialog procedure returns it.
BOOL AnswerColours(WPARAM wparam, LPARAM lparam);
// Ends the dialog with the result and takes the look's subclass off.
void EndLookedDialog(HWND dialog, int result);
// Closes help, then ends the dialog as EndLookedDialog does.
void CloseDialog(HWND dialog, int result);
// The procedure of a dialog of fields with OK and Cancel: WM_INITDIALOG answers with
// initialise, OK calls confirm (which ends the dialog once the fields are good), Cancel
// ends it.
BOOL AnswerFieldDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                       BOOL (*initialise)(HWND), void (*confirm)(HWND));
