#include "dialogs/open_dialog.h"

#include "app/application_state.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/wait_cursor.h"
#include "dialogs/dialog_support.h"
#include "look/look.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "support/text_utilities.h"

short SlideShowIndex = -1;

namespace {

constexpr int kName = 101;         // edit field: a name, a path, a directory or a pattern
constexpr int kPath = 102;         // static: the current directory
constexpr int kFiles = 103;        // list of the files that match the pattern
constexpr int kDirectories = 104;  // path tree, separator, subdirectories
constexpr int kDrives = 105;
constexpr int kDefault = 106;  // check box: the pattern back to the default
constexpr int kSave = 107;     // check box: save directory and pattern
constexpr WORD kHelpButton = 9998;
constexpr WORD kLogo = 9999;

constexpr UINT kDirectoryKinds = DDL_EXCLUSIVE | DDL_DIRECTORY;
constexpr char kSection[] = "Kiv CurDir";
constexpr char kDirectoryKey[] = "DEFDIR";
constexpr char kPatternKey[] = "DEFATR";
// What DlgDirSelect makes of the separator line.
constexpr char kSeparatorChoice[] = "____________________.";

// The working texts of one opening, copied in at WM_INITDIALOG and out on OK.
struct Working {
    char directory[kPathBufferSize];
    char text[kPathBufferSize];
    char pattern[kPathBufferSize];
    char extension[kPathBufferSize];
};
Working work;

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendDlgItemMessage(dialog, id, message, wparam, lparam);
}

// The text's last character is the single byte c.
BOOL EndsWith(LPCSTR text, char c) {
    int length = lstrlen(text);
    if (length == 0) return FALSE;
    LPCSTR last = AnsiPrev(text, text + length);
    return last == text + length - 1 && *last == c;
}

// The position of the last colon or backslash; -1 when there is neither.
int LastSeparator(LPCSTR text) {
    int colon = FindLastChar(text, ':'), slash = FindLastChar(text, '\\');
    return colon > slash ? colon : slash;
}

int DirectoryList(HWND dialog, LPSTR text) {
    return DlgDirList(dialog, text, kDirectories, kPath, kDirectoryKinds);
}

// Puts a text into the name field, selected, so that what is typed next replaces it.
void PutName(HWND dialog, LPCSTR text) {
    SetDlgItemText(dialog, kName, text);
    Send(dialog, kName, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

void SetRedraw(HWND dialog, BOOL on) {
    Send(dialog, kDirectories, WM_SETREDRAW, static_cast<WPARAM>(on));
}

void FillFiles(HWND dialog) {
    Send(dialog, kFiles, LB_RESETCONTENT);
    Send(dialog, kFiles, LB_DIR, DDL_READONLY, PointerToLParam(work.pattern));
}

// Selects "[-x-]" in the drive list, x the drive of the current directory.
void SelectCurrentDrive(HWND dialog) {
    char path[kPathBufferSize];
    GetDlgItemText(dialog, kPath, path, sizeof path);
    char item[] = "[-x-]";
    item[2] = path[0];
    LRESULT index =
        Send(dialog, kDrives, LB_FINDSTRING, static_cast<WPARAM>(-1), PointerToLParam(item));
    Send(dialog, kDrives, LB_SETCURSEL, static_cast<WPARAM>(index));
}

// The current directory's components at the top of the directory list, each indented by
// its depth, then the separator; the parent entry goes, since the tree replaces it.
void PathTree(HWND dialog) {
    char path[kPathBufferSize];
    GetDlgItemText(dialog, kPath, path, sizeof path);
    NormaliseDirectory(path);
    int line = 0;
    LPCSTR start = path;
    for (LPCSTR p = path; *p; p = AnsiNext(p)) {
        if (*p != '\\') continue;
        char item[kTextBufferSize];
        int indent = 0;
        while (indent < line && indent < kPathBufferSize) item[indent++] = ' ';
        CopyText(item + indent, start, static_cast<int>(p - start) + 2);
        Send(dialog, kDirectories, LB_INSERTSTRING, static_cast<WPARAM>(line),
             PointerToLParam(item));
        ++line;
        start = p + 1;
    }
    Send(dialog, kDirectories, LB_INSERTSTRING, static_cast<WPARAM>(line),
         PointerToLParam(kTreeSeparator));
    LRESULT parent =
        Send(dialog, kDirectories, LB_FINDSTRING, static_cast<WPARAM>(-1), PointerToLParam("[..]"));
    if (parent != LB_ERR) Send(dialog, kDirectories, LB_DELETESTRING, static_cast<WPARAM>(parent));
}

// Message 56 for a text that ends in a colon (a drive), else 57 (a directory).
void BadDirectory(HWND dialog, LPCSTR text) {
    ShowMessageArg(dialog, EndsWith(text, ':') ? 56 : 57, text, 1, MB_ICONEXCLAMATION);
}

// The directory list's double click: opens the working text's drive or directory.
void OpenDirectory(HWND dialog) {
    if (lstrcmp(work.text, kSeparatorChoice) == 0) {
        Send(dialog, kDirectories, LB_SETCURSEL, static_cast<WPARAM>(-1));
        return;
    }
    SetRedraw(dialog, FALSE);
    if (!DirectoryList(dialog, work.text)) {
        SetRedraw(dialog, TRUE);
        BadDirectory(dialog, work.text);
        return;
    }
    PathTree(dialog);
    SetRedraw(dialog, TRUE);
    FillFiles(dialog);
    SelectCurrentDrive(dialog);
    PutName(dialog, work.pattern);
}

void SendOpenDirectory(HWND dialog) {
    SendMessage(dialog, WM_COMMAND, kDirectories, MAKELPARAM(0, LBN_DBLCLK));
}

// A line of the directory list chosen: a line of the path tree stands for the whole path
// down to it, a subdirectory for its name and a backslash.
void ChooseDirectory(HWND dialog) {
    LRESULT index = Send(dialog, kDirectories, LB_GETCURSEL);
    if (index == LB_ERR) return;
    DlgDirSelect(dialog, work.text, kDirectories);
    if (lstrcmp(work.text, kSeparatorChoice) == 0) {
        Send(dialog, kDirectories, LB_SETCURSEL, static_cast<WPARAM>(-1));
        return;
    }
    // The tree's lines are told by their place above the separator, not by the "." that
    // DlgDirSelect adds, which a directory name with a period would not get.
    LRESULT separator = Send(dialog, kDirectories, LB_FINDSTRING, static_cast<WPARAM>(-1),
                             PointerToLParam(kTreeSeparator));
    if (separator != LB_ERR && index < separator) {
        char path[kPathBufferSize] = "";
        for (LRESULT i = 0; i <= index; ++i) {
            char line[kTextBufferSize];
            if (Send(dialog, kDirectories, LB_GETTEXTLEN, static_cast<WPARAM>(i)) >=
                kTextBufferSize)
                return;
            Send(dialog, kDirectories, LB_GETTEXT, static_cast<WPARAM>(i), PointerToLParam(line));
            CopyText(path, JoinText(path, TrimText(line)), sizeof path);
        }
        CopyText(work.text, path, sizeof work.text);
    }
    PutName(dialog, work.text);
    Send(dialog, kFiles, LB_SETCURSEL, static_cast<WPARAM>(-1));
    SelectCurrentDrive(dialog);
}

void ChooseDrive(HWND dialog) {
    DlgDirSelect(dialog, work.text, kDrives);
    PutName(dialog, work.text);
    Send(dialog, kFiles, LB_SETCURSEL, static_cast<WPARAM>(-1));
    Send(dialog, kDirectories, LB_SETCURSEL, static_cast<WPARAM>(-1));
}

void ChooseFile(HWND dialog) {
    DlgDirSelect(dialog, work.text, kFiles);
    PutName(dialog, work.text);
    Send(dialog, kDirectories, LB_SETCURSEL, static_cast<WPARAM>(-1));
    SelectCurrentDrive(dialog);
}

void SaveDefaults(HWND dialog, BOOL default_pattern) {
    WaitCursor(1);
    // The folder and the pattern are saved together or not at all.
    LPCSTR keys[] = {kDirectoryKey, kPatternKey};
    LPCSTR values[] = {default_pattern ? "" : work.directory, work.pattern};
    if (!WritePrivateProfileKeys(kSection, keys, values, 2, OwnIni))
        ShowMessageArg(dialog, 12, OwnIni, 1, MB_ICONEXCLAMATION);
    WaitCursor(0);
}

// OK: a drive, a directory or a pattern opens in the dialog; a file that exists is
// confirmed and ends it.
void Confirm(HWND dialog) {
    char typed[kPathBufferSize];
    GetDlgItemText(dialog, kName, typed, sizeof typed);
    CopyText(work.text, TrimText(typed), sizeof work.text);
    if (work.text[0] == 0) return;
    if (EndsWith(work.text, ':') || EndsWith(work.text, '\\')) {
        SendOpenDirectory(dialog);
        return;
    }
    int cut = LastSeparator(work.text);
    if (FindChar(work.text, '*') >= 0 || FindChar(work.text, '?') >= 0) {
        // Held to what the pattern kept between openings can take.
        CopyText(work.pattern, work.text + (cut + 1), sizeof OpenPattern);
        AnsiLower(work.pattern);
        SendOpenDirectory(dialog);
        return;
    }
    char directory[kPathBufferSize];
    CopyText(directory, JoinText(work.text, "\\"), sizeof directory);
    if (EndsWith(directory, '\\') && DirectoryList(dialog, directory)) {
        CopyText(work.text, directory, sizeof work.text);
        SendOpenDirectory(dialog);
        return;
    }
    char name[kPathBufferSize];
    if (cut >= 0) {
        CopyText(directory, work.text, cut + 2);
        SetRedraw(dialog, FALSE);
        if (!DirectoryList(dialog, directory)) {
            SetRedraw(dialog, TRUE);
            BadDirectory(dialog, directory);
            return;
        }
        PathTree(dialog);
        SetRedraw(dialog, TRUE);
        SelectCurrentDrive(dialog);
    }
    CopyText(name, work.text + (cut + 1), sizeof name);
    PutName(dialog, name);
    OFSTRUCT of;
    if (OpenFile(name, &of, OF_EXIST) == HFILE_ERROR) {
        FillFiles(dialog);
        ShowMessageArg(dialog, 70, name, 1, MB_ICONEXCLAMATION);
        return;
    }
    GetDlgItemText(dialog, kPath, work.directory, sizeof work.directory);
    NormaliseDirectory(work.directory);
    AnsiLower(name);
    if (!IsDBCSLeadByte(static_cast<BYTE>(name[0]))) name[0] = AnsiUpper(name[0]);
    BOOL default_pattern = IsDlgButtonChecked(dialog, kDefault) != 0;
    if (default_pattern) CopyText(work.pattern, JoinText("*", work.extension), sizeof OpenPattern);
    if (IsDlgButtonChecked(dialog, kSave) && IniWriteCheck(dialog, ProgramIni))
        SaveDefaults(dialog, default_pattern);
    CopyText(CurrentDirectory, work.directory, sizeof CurrentDirectory);
    CopyText(ChosenName, name, sizeof ChosenName);
    CopyText(DefaultExtension, work.extension, sizeof DefaultExtension);
    CopyText(OpenPattern, work.pattern, sizeof OpenPattern);
    if (SlideShowState == 1) {
        SlideShowIndex = static_cast<short>(Send(dialog, kFiles, LB_GETCURSEL));
        SlideShowState = SlideShowIndex == -1 ? 0 : 2;
    }
    CloseDialog(dialog, IDOK);
}

// The slide show's next file: put in and confirmed; at the end of the list the slide show
// stops and the dialog waits for the user.
void NextSlide(HWND dialog) {
    ++SlideShowIndex;
    char item[kPathBufferSize];
    LRESULT length = Send(dialog, kFiles, LB_GETTEXTLEN, static_cast<WPARAM>(SlideShowIndex));
    if (length == LB_ERR || length >= kPathBufferSize) {
        SlideShowState = 0;
        SlideShowIndex = -1;
        return;
    }
    Send(dialog, kFiles, LB_GETTEXT, static_cast<WPARAM>(SlideShowIndex), PointerToLParam(item));
    PutName(dialog, item);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
}

BOOL Initialise(HWND dialog) {
    char caption[kPathBufferSize];
    LoadString(Instance, 97, caption, sizeof caption);
    SetWindowText(dialog, caption);
    CopyText(work.directory, CurrentDirectory, sizeof work.directory);
    CopyText(work.text, work.directory, sizeof work.text);
    CopyText(work.pattern, OpenPattern, sizeof work.pattern);
    CopyText(work.extension, DefaultExtension, sizeof work.extension);
    // Nothing longer than a path can be confirmed, so the field takes no more.
    Send(dialog, kName, EM_LIMITTEXT, kPathBufferSize - 1);
    Send(dialog, kDrives, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, PointerToLParam(work.pattern));
    if (!DirectoryList(dialog, work.text)) {
        // A directory that has gone since it was chosen: show the current one instead of
        // an empty path.
        lstrcpy(work.text, "*.*");
        DirectoryList(dialog, work.text);
    }
    PathTree(dialog);
    Send(dialog, kFiles, LB_DIR, DDL_READONLY, PointerToLParam(work.pattern));
    PutName(dialog, work.pattern);
    SelectCurrentDrive(dialog);
    if (SlideShowState == 2 && SlideShowIndex != -1) NextSlide(dialog);
    InstallDialogLook(dialog);
    return TRUE;
}

BOOL Command(HWND dialog, WPARAM id, WORD notification) {
    switch (id) {
        case IDOK:
            Confirm(dialog);
            return TRUE;
        case IDCANCEL:
            SlideShowState = 0;
            SlideShowIndex = -1;
            CloseDialog(dialog, IDCANCEL);
            return TRUE;
        case kHelpButton:
            OpenHelp(MainWindow, kHelpOpenCommand);
            return TRUE;
        case kLogo:
            OpenHelp(MainWindow, kHelpDevelopment);
            return TRUE;
        case kFiles:
            if (notification == LBN_SELCHANGE) ChooseFile(dialog);
            if (notification == LBN_DBLCLK) SendMessage(dialog, WM_COMMAND, IDOK, 0);
            return TRUE;
        case kDirectories:
            if (notification == LBN_SELCHANGE) ChooseDirectory(dialog);
            if (notification == LBN_DBLCLK) OpenDirectory(dialog);
            return TRUE;
        case kDrives:
            if (notification == LBN_SELCHANGE) ChooseDrive(dialog);
            if (notification == LBN_DBLCLK) SendOpenDirectory(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

BOOL OPENPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            return Initialise(dialog);
        case WM_COMMAND:
            return Command(dialog, wparam, HIWORD(lparam));
        case WM_CTLCOLOR:
            return AnswerColours(wparam, lparam);
        default:
            return FALSE;
    }
}

void ResetOpenDialog() {
    SlideShowIndex = -1;
    work = Working{};
}
