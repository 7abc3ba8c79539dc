/*
 * Lets the user pick a face and a height for one of two fonts and, on request, saves the choice to
 * an INI file. OpenFontDialog sets the selector first; Initialise then points the shared font and
 * key variables at that font, and Confirm writes through them. A choice in a list is copied to its
 * edit field, and Confirm reads the fields, not the lists.
 */
#include "dialogs/font_dialog.h"

#include "app/dialog_box.h"
#include "app/help.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/wait_cursor.h"
#include "dialogs/dialog_support.h"
#include "dialogs/fonts.h"
#include "look/look.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "support/text_utilities.h"

namespace {

enum : int {
    kFaceEdit = 101,
    kFaceList = 102,
    kSizeEdit = 103,
    kSizeList = 104,
    kDefaultBox = 105,
    kSaveBox = 106,
    kHelpButton = 9998,
    kLogo = 9999,
};

constexpr char kSection[] = "Kiv Font";
constexpr WORD kAtSign = 0x40;

// The font the open dialog edits and its keys, set at WM_INITDIALOG.
LOGFONT* edited_font = &ProgramFont;
LPCSTR face_key = "FACENAME";
LPCSTR size_key = "HEIGHT";

void AddItem(LPARAM list, LPCSTR text) {
    SendMessage(static_cast<HWND>(list), LB_ADDSTRING, 0, PointerToLParam(text));
}

// Fills a list by EnumFonts with a device context of the dialog.
void FillList(HWND dialog, int list, LPCSTR face, FONTENUMPROC procedure) {
    HDC dc = GetDC(dialog);
    // With a null face EnumFonts reports one font of each face; with a name it reports that face's
    // sizes.
    EnumFonts(dc, face, procedure, static_cast<LPARAM>(GetDlgItem(dialog, list)));
    ReleaseDC(dialog, dc);
}

// Selects the list's item that begins with the edit field's text (none when none does).
void SelectFromEdit(HWND dialog, int list, int edit) {
    char text[kTextBufferSize];
    GetDlgItemText(dialog, edit, text, sizeof text);
    // The -1 starts the search at the top. LB_FINDSTRING compares prefixes, so "10" also finds
    // "100" if that item comes first. Without a match it returns LB_ERR, which is -1, and
    // LB_SETCURSEL then clears the selection.
    LRESULT found = SendDlgItemMessage(dialog, list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                       PointerToLParam(text));
    SendDlgItemMessage(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

// The selected item's text into the edit field; FALSE when nothing is selected.
BOOL TakeSelection(HWND dialog, int list, int edit, LPSTR text) {
    LRESULT index = SendDlgItemMessage(dialog, list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return FALSE;
    LRESULT length = SendDlgItemMessage(dialog, list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // LB_GETTEXT takes no buffer size, so the length is checked first. The caller's buffer must
    // hold kTextBufferSize bytes, the terminator included.
    if (length < 0 || length >= kTextBufferSize) return FALSE;
    SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(index), PointerToLParam(text));
    SetDlgItemText(dialog, edit, text);
    return TRUE;
}

void FaceChosen(HWND dialog) {
    char face[kTextBufferSize];
    // Confirm ignores both fields while the default box is ticked, so a choice from the list has
    // to untick it.
    CheckDlgButton(dialog, kDefaultBox, 0);
    if (!TakeSelection(dialog, kFaceList, kFaceEdit, face)) return;
    HWND sizes = GetDlgItem(dialog, kSizeList);
    SendMessage(sizes, WM_SETREDRAW, FALSE, 0);
    SendMessage(sizes, LB_RESETCONTENT, 0, 0);
    FillList(dialog, kSizeList, face, FONTSIZEPROC);
    SendMessage(sizes, WM_SETREDRAW, TRUE, 0);
    // The size field keeps its text when the face changes; the new list selects a matching size or
    // none.
    SelectFromEdit(dialog, kSizeList, kSizeEdit);
}

void SizeChosen(HWND dialog) {
    char size[kTextBufferSize];
    CheckDlgButton(dialog, kDefaultBox, 0);
    TakeSelection(dialog, kSizeList, kSizeEdit, size);
}

void Confirm(HWND dialog) {
    char face[LF_FACESIZE];
    LONG size;
    if (IsDlgButtonChecked(dialog, kDefaultBox)) {
        lstrcpy(face, kSystemFace);
        size = kDefaultFontHeight;
    } else {
        char text[kTextBufferSize];
        GetDlgItemText(dialog, kSizeEdit, text, sizeof text);
        size = NumberOf(text);
        // A height out of range, such as 5, shows a message and returns with the dialog still open
        // and the font unchanged.
        if (size < 6 || size > LargestFontSize) {
            ShowMessageArg(dialog, 13, static_cast<LONG>(LargestFontSize), 1, MB_ICONEXCLAMATION);
            return;
        }
        GetDlgItemText(dialog, kFaceEdit, text, sizeof text);
        CopyFaceName(face, text);
    }
    if (IsDlgButtonChecked(dialog, kSaveBox) && IniWriteCheck(dialog, ProgramIni)) {
        WaitCursor(1);
        // The face and the size are saved together or not at all.
        char height[16];
        lstrcpy(height, NumberText(size, 0));
        LPCSTR keys[] = {face_key, size_key};
        LPCSTR values[] = {face, height};
        if (!WritePrivateProfileKeys(kSection, keys, values, 2, OwnIni)) {
            // A failed save does not stop the confirmation: the font in memory still changes
            // below.
            ShowMessageArg(dialog, 12, OwnIni, 1, MB_ICONEXCLAMATION);
        }
        WaitCursor(0);
    }
    lstrcpy(edited_font->lfFaceName, face);
    edited_font->lfHeight = static_cast<int>(size);
    CloseDialog(dialog, IDOK);
}

BOOL Initialise(HWND dialog) {
    UINT caption;
    // The keys and the font pointer must change together, or one font's choice would be saved
    // under the other's keys.
    if (FontSelector == kIconFontSelector) {
        caption = 101;
        face_key = "FACENAME1";
        size_key = "HEIGHT1";
        edited_font = &IconFont;
    } else {
        caption = 100;
        face_key = "FACENAME";
        size_key = "HEIGHT";
        edited_font = &ProgramFont;
    }
    char text[kTextBufferSize];
    LoadString(Instance, caption, text, sizeof text);
    SetWindowText(dialog, text);
    // The face field holds no more than the description's face can.
    SendDlgItemMessage(dialog, kFaceEdit, EM_LIMITTEXT, LF_FACESIZE - 1, 0);
    SetDlgItemText(dialog, kFaceEdit, edited_font->lfFaceName);
    // FONTSIZEPROC formats heights with the same 4, so that SelectFromEdit can match this text to
    // a list item.
    SetDlgItemText(dialog, kSizeEdit, NumberText(edited_font->lfHeight, 4));
    FillList(dialog, kFaceList, nullptr, FACENAMEPROC);
    FillList(dialog, kSizeList, edited_font->lfFaceName, FONTSIZEPROC);
    SelectFromEdit(dialog, kFaceList, kFaceEdit);
    SelectFromEdit(dialog, kSizeList, kSizeEdit);
    InstallDialogLook(dialog);
    return TRUE;
}

BOOL Command(HWND dialog, WPARAM id, WORD notification) {
    switch (id) {
        case kFaceList:
        case kSizeList:
            if (notification == LBN_SELCHANGE) {
                if (id == kFaceList) {
                    FaceChosen(dialog);
                } else {
                    SizeChosen(dialog);
                }
            } else if (notification == LBN_DBLCLK) {
                // A double click in either list acts as OK, with the same checks.
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
            }
            return TRUE;
        case IDOK:
            Confirm(dialog);
            return TRUE;
        case IDCANCEL:
            CloseDialog(dialog, IDCANCEL);
            return TRUE;
        case kHelpButton:
            OpenHelp(MainWindow,
                     FontSelector == kIconFontSelector ? kHelpIconFontCommand : kHelpFontCommand);
            return TRUE;
        case kLogo:
            OpenHelp(MainWindow, kHelpDevelopment);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int FACENAMEPROC(const LOGFONT* font, const TEXTMETRIC*, int, LPARAM list) {
    // FixedPitchOnly limits the program font alone: at 0 every pitch passes, at 1 the low two bits
    // of lfPitchAndFamily must say fixed pitch, and another value offers nothing. For the icon
    // font every pitch passes.
    BOOL offered = FixedPitchOnly == 0 || FontSelector == kIconFontSelector ||
                   (FixedPitchOnly == 1 && (font->lfPitchAndFamily & 3) == FIXED_PITCH);
    // Faces whose names begin with @ are the variants for vertical writing; they are left out.
    if (font->lfCharSet == SHIFTJIS_CHARSET && static_cast<BYTE>(font->lfFaceName[0]) != kAtSign &&
        offered) {
        AddItem(list, font->lfFaceName);
    }
    return 1;
}

int FONTSIZEPROC(const LOGFONT* font, const TEXTMETRIC*, int, LPARAM list) {
    AddItem(list, NumberText(font->lfHeight, 4));
    return 1;
}

BOOL FONTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CTLCOLOR:
            return AnswerColours(wparam, lparam);
        case WM_INITDIALOG:
            return Initialise(dialog);
        case WM_COMMAND:
            return Command(dialog, wparam, HIWORD(lparam));
        default:
            return FALSE;
    }
}

int OpenFontDialog(HWND main_window, WORD selector) {
    // FACENAMEPROC and the help button read the selector too, so it has to stay unchanged while
    // the dialog is open.
    FontSelector = selector;
    return ShowDialog(main_window, kFontDialog, FONTPROC);
}
