/*
 * Answers the messages that several dialogs handle alike: colours, OK, Cancel and closing.
 * CloseDialog closes help and then goes on to EndLookedDialog, while Cancel in AnswerFieldDialog
 * goes straight to EndLookedDialog and leaves help alone.
 */
#include "dialogs/dialog_support.h"

#include "app/help.h"
#include "look/look.h"
#include "support/program_windows.h"

BOOL AnswerColours(WPARAM wparam, LPARAM lparam) {
    return static_cast<BOOL>(DialogColours(static_cast<HDC>(wparam), lparam));
}

void EndLookedDialog(HWND dialog, int result) {
    // EndDialog only marks the dialog to end, so its handle still serves for taking the look off.
    EndDialog(dialog, result);
    RemoveDialogLook(dialog);
}

void CloseDialog(HWND dialog, int result) {
    CloseHelp(MainWindow);
    EndLookedDialog(dialog, result);
}

BOOL AnswerFieldDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                       BOOL (*initialise)(HWND), void (*confirm)(HWND)) {
    switch (message) {
        case WM_INITDIALOG:
            return initialise(dialog);
        case WM_COMMAND:
            if (wparam == IDOK) {
                confirm(dialog);
                return TRUE;
            }
            if (wparam == IDCANCEL) {
                EndLookedDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_CTLCOLOR:
            return AnswerColours(wparam, lparam);
        default:
            return FALSE;
    }
}
