/*
 * Opens and closes the help viewer. OpenHelp looks for the help file and the viewer before it
 * calls WinHelp, so that each failure gets its own message, and sets HelpOpen on success alone;
 * CloseHelp relies on that flag.
 */
#include "app/help.h"

#include "app/application_state.h"
#include "app/messages.h"
#include "app/wait_cursor.h"

BOOL HelpOpen = FALSE;

namespace {

constexpr char kViewer[] = "WinHelp.exe";

BOOL Exists(LPCSTR file) {
    OFSTRUCT of;
    return OpenFile(file, &of, OF_EXIST) != HFILE_ERROR;
}

// Gives 1 whatever the message, so that OpenHelp can report and fail in one statement.
int Refuse(HWND main_window, UINT id, LPCSTR argument) {
    ShowMessageArg(main_window, id, argument, 1, MB_ICONEXCLAMATION);
    return 1;
}

}  // namespace

int OpenHelp(HWND main_window, LPCSTR key) {
    if (!Exists(HelpFile)) return Refuse(main_window, 58, HelpFile);
    if (!Exists(kViewer)) return Refuse(main_window, 59, kViewer);
    BOOL opened;
    if (key != nullptr) {
        WaitCursor(1);
        opened = WinHelp(main_window, HelpFile, HELP_KEY, PointerToLParam(key));
        WaitCursor(0);
    } else {
        opened = WinHelp(main_window, HelpFile, HELP_INDEX, 0);
    }
    if (!opened) return Refuse(main_window, 60, key != nullptr ? key : "Help Index");
    HelpOpen = TRUE;
    return 0;
}

void CloseHelp(HWND main_window) {
    if (HelpOpen) WinHelp(main_window, HelpFile, HELP_QUIT, 0);
    HelpOpen = FALSE;
}
