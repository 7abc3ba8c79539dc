#include "dialogs/dialog_support.h"

#include "app/help.h"
#include "look/look.h"
#include "support/program_windows.h"

BOOL AnswerColours(WPARAM wparam, LPARAM lparam) {
    return static_cast<BOOL>(DialogColours(static_cast<HDC>(wparam), lparam));
}

void CloseDialog(HWND dialog, int result) {
    CloseHelp(MainWindow);
    EndDialog(dialog, result);
    RemoveDialogLook(dialog);
}
