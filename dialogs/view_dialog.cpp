/*
 * Edits which parts of the main window's geometry are remembered and whether the ToolBar shows.
 * The check boxes hold the whole state while the dialog is open: Init sets them from
 * RequestedGeometry and ToolBarShown, and KeepConsistent adjusts them after a click. Confirm then
 * turns them into RequestedGeometry, saves if asked, and switches the ToolBar last.
 */
#include "dialogs/view_dialog.h"

#include "app/application_state.h"
#include "app/help.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/wait_cursor.h"
#include "dialogs/dialog_support.h"
#include "look/look.h"
#include "support/program_windows.h"
#include "support/text_utilities.h"

namespace {

constexpr int kRememberPlace = 101;
constexpr int kRememberSize = 102;
constexpr int kShowToolBar = 103;
constexpr int kDefaults = 104;
constexpr int kSave = 105;
constexpr int kHelpButton = 9998;
constexpr int kLogo = 9999;

constexpr char kSection[] = "Kiv DefView";

BOOL Checked(HWND dialog, int id) {
    // The comparison reduces the result to exactly 1 or 0, which Confirm needs when it compares it
    // with ToolBarShown.
    return IsDlgButtonChecked(dialog, id) != 0;
}

void Check(HWND dialog, int id, BOOL on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void Init(HWND dialog) {
    const WindowGeometry& r = RequestedGeometry;
    // One coordinate that is set is enough to tick the box.
    Check(dialog, kRememberPlace, r.x != kGeometryNotSet || r.y != kGeometryNotSet);
    Check(dialog, kRememberSize, r.width != kGeometryNotSet || r.height != kGeometryNotSet);
    Check(dialog, kShowToolBar, ToolBarShown);
    InstallDialogLook(dialog);
}

// A remembered place needs a remembered size; the defaults remember nothing and show the
// ToolBar.
void KeepConsistent(HWND dialog, int id) {
    // CheckDlgButton sends no click notification, so the changes made below do not call this
    // function again. Example: with the defaults ticked, ticking the place clears the defaults and
    // ticks the size, while the ToolBar box stays ticked.
    BOOL on = Checked(dialog, id);
    switch (id) {
        case kRememberPlace:
            if (on) {
                Check(dialog, kDefaults, FALSE);
                Check(dialog, kRememberSize, TRUE);
            }
            break;
        case kRememberSize:
            if (on) {
                Check(dialog, kDefaults, FALSE);
            } else {
                // Without a size the place has to go too; clearing the place, however, leaves the
                // size ticked.
                Check(dialog, kRememberPlace, FALSE);
            }
            break;
        case kShowToolBar:
            if (!on) Check(dialog, kDefaults, FALSE);
            break;
        case kDefaults:
            if (on) {
                Check(dialog, kRememberPlace, FALSE);
                Check(dialog, kRememberSize, FALSE);
                Check(dialog, kShowToolBar, TRUE);
            }
            break;
        default:
            break;
    }
}

// The geometry value as it is saved: decimal, or the empty text when not set.
void GeometryText(short value, LPSTR out) {
    // The caller's buffer has 16 bytes; the longest short in decimal, -32768, takes 7 with its
    // terminator.
    lstrcpy(out, value == kGeometryNotSet ? "" : NumberText(value, 0));
}

// The five keys in one write, so that they are saved together or not at all; message 12
// when they cannot be.
void Save(HWND dialog) {
    WaitCursor(1);
    char geometry[4][16];
    GeometryText(RequestedGeometry.x, geometry[0]);
    GeometryText(RequestedGeometry.y, geometry[1]);
    GeometryText(RequestedGeometry.width, geometry[2]);
    GeometryText(RequestedGeometry.height, geometry[3]);
    // Keys and values are matched by index: XS and YS take the position, XP and YP the width and
    // height. A new key needs a value at the same index and a higher count in the call.
    LPCSTR keys[] = {"SMART", "XS", "YS", "XP", "YP"};
    LPCSTR values[] = {Checked(dialog, kShowToolBar) ? "YES" : "NO", geometry[0], geometry[1],
                       geometry[2], geometry[3]};
    if (!WritePrivateProfileKeys(kSection, keys, values, 5, OwnIni))
        ShowMessageArg(dialog, 12, OwnIni, 1, MB_ICONEXCLAMATION);
    WaitCursor(0);
}

void Confirm(HWND dialog) {
    if (Checked(dialog, kRememberPlace)) {
        RequestedGeometry.x = CurrentGeometry.x;
        RequestedGeometry.y = CurrentGeometry.y;
    } else {
        RequestedGeometry.x = RequestedGeometry.y = kGeometryNotSet;
    }
    if (Checked(dialog, kRememberSize)) {
        RequestedGeometry.width = CurrentGeometry.width;
        RequestedGeometry.height = CurrentGeometry.height;
    } else {
        RequestedGeometry.width = RequestedGeometry.height = kGeometryNotSet;
    }
    // Save writes RequestedGeometry rather than the boxes, so it has to come after the assignments
    // above. If the check does not give 1, nothing is written, but the choices still apply to this
    // run.
    if (Checked(dialog, kSave) && IniWriteCheck(dialog, ProgramIni) == 1) Save(dialog);
    // Command 302 goes out only when the box differs from the present state, so an unchanged box
    // leaves the ToolBar alone.
    if (Checked(dialog, kShowToolBar) != ToolBarShown) SendMessage(MainWindow, WM_COMMAND, 302, 0);
    CloseDialog(dialog, IDOK);
}

}  // namespace

BOOL VIEWPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            Init(dialog);
            return TRUE;
        case WM_CTLCOLOR:
            return AnswerColours(wparam, lparam);
        case WM_COMMAND:
            switch (wparam) {
                case kRememberPlace:
                case kRememberSize:
                case kShowToolBar:
                case kDefaults:
                case kSave:
                    KeepConsistent(dialog, wparam);
                    return TRUE;
                case IDOK:
                    Confirm(dialog);
                    return TRUE;
                // Nothing needs undoing here, since clicks have changed only the check boxes.
                case IDCANCEL:
                    CloseDialog(dialog, IDCANCEL);
                    return TRUE;
                case kHelpButton:
                    OpenHelp(MainWindow, kHelpViewCommand);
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
