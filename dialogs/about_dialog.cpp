/*
 * Answers the messages of a dialog that shows the program's name, a version and a notice.
 * WM_INITDIALOG builds the two lines from a string resource and two global buffers, which are read
 * only then. Colours and closing go through the shared dialog helpers, and the two help buttons
 * leave the dialog open.
 */
#include "dialogs/about_dialog.h"

#include "app/help.h"
#include "dialogs/dialog_support.h"
#include "look/look.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "support/text_utilities.h"

char AboutVersion[16] = "";
char AboutNotice[64] = "";

namespace {

constexpr int kNameAndVersion = 999;
constexpr int kNotice = 998;
constexpr int kHelpButton = 9998;
constexpr int kLogo = 9999;

void Init(HWND dialog) {
    char name[kPathBufferSize];
    LoadString(Instance, 2, name, sizeof name);
    // The inner join's result is the outer join's first text, so a version of 8.00 gives the name,
    // then " version 8.00".
    SetDlgItemText(dialog, kNameAndVersion, JoinText(JoinText(name, " version "), AboutVersion));
    SetDlgItemText(dialog, kNotice, AboutNotice);
    InstallDialogLook(dialog);
}

}  // namespace

BOOL ABOUTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            Init(dialog);
            return TRUE;
        case WM_CTLCOLOR:
            return AnswerColours(wparam, lparam);
        case WM_COMMAND:
            switch (wparam) {
                case IDOK:
                case IDCANCEL:
                    CloseDialog(dialog, wparam);
                    return TRUE;
                case kHelpButton:
                    OpenHelp(MainWindow, kHelpOverview);
                    return TRUE;
                case kLogo:
                    OpenHelp(MainWindow, kHelpDevelopment);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}
