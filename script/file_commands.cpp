/*
 * Carries out script commands on files, directories, INI entries and other programs.
 * RunFileCommand picks a handler by word; most handlers split their argument through Items, act,
 * and leave IDOK or IDCANCEL in AnswerRegister, while the returned StepEnd steers the interpreter.
 * A copy runs from SourceIsNewer to CopyFileKeepTime, where WriteFileWhole takes the contents from
 * FillCopy. ExecShowMode and the companion's window and caption outlive a step, so one command can
 * prepare or reuse them for another.
 */
#include "script/file_commands.h"

#include "app/application_state.h"
#include "app/settings.h"
#include "app/wait_cursor.h"
#include "script/message_board.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "support/program_windows.h"
#include "support/text_utilities.h"

UINT ExecShowMode = SW_SHOWNORMAL;
HWND CompanionWindow = 0;
char CompanionCaption[kPathBufferSize] = "";

namespace {

constexpr char kCompanionClass[] = "Barnex";
constexpr char kCompanionProgram[] = "Barnex.exe";
constexpr UINT kCopyBuffer = 65534;

bool Same(LPCSTR a, LPCSTR b) {
    return lstrcmpi(a, b) == 0;
}

void Answer(BOOL success) {
    AnswerRegister = success ? IDOK : IDCANCEL;
}

// The items of an argument, each copied out of the reader's one buffer.
struct Items {
    char item[4][kArgumentChars + 1];
    // The first call sets the reader on the argument and later calls go on from its cursor. With
    // count 3, "[WINDOWS] a.txt b.txt" gives those three items and an empty fourth.
    explicit Items(LPCSTR argument, int count) {
        for (int i = 0; i < 4; ++i) {
            item[i][0] = 0;
            if (i < count)
                CopyText(item[i], NextArgumentItem(argument, i == 0), kArgumentChars + 1);
        }
    }
};

// prefix + name into a path buffer; FALSE when it would not fit, so that a cut name
// never stands for another file.
BOOL JoinPath(LPSTR path, LPCSTR prefix, LPCSTR name) {
    // One byte is kept for the closing null. Nothing is put between the parts, so a directory
    // prefix must already end in its backslash.
    if (lstrlen(prefix) + lstrlen(name) > kPathBufferSize - 1) return FALSE;
    lstrcpy(path, prefix);
    lstrcat(path, name);
    return TRUE;
}

void DosStamp(LPCSTR path, UINT* date, UINT* time) {
    find_t found;
    *date = *time = 0;
    if (_dos_findfirst(path, _A_NORMAL, &found) != 0) return;
    *date = found.wr_date;
    *time = found.wr_time;
}

// Reaches FillCopy through WriteFileWhole's untyped context. It owns nothing: CopyFileKeepTime
// opens and releases the slot and buffer around the call.
struct CopyWork {
    HWND owner;
    int slot;
    BYTE* buffer;
    LPCSTR source;
};

// Copies in buffer-sized pieces until a read returns 0. FALSE, after a read error or a short
// write, tells WriteFileWhole that the contents are not complete.
BOOL FillCopy(HFILE file, void* context) {
    auto* work = static_cast<CopyWork*>(context);
    for (;;) {
        int n = ReadSlot(work->owner, work->slot, work->buffer, kCopyBuffer);
        if (n < 0) return FALSE;
        if (n == 0) break;
        if (_lwrite(file, work->buffer, static_cast<UINT>(n)) != n) return FALSE;
    }
    // The date and time are the source's; when they cannot be had, the copy still counts.
    int source = -1;
    if (_dos_open(work->source, READ, &source) == 0) {
        UINT date = 0, time = 0;
        // Set after the last write, because writing gives a file a fresh time. With equal stamps,
        // SourceIsNewer finds nothing to copy the next time.
        if (_dos_getftime(source, &date, &time) == 0) _dos_setftime(file, date, time);
        _dos_close(source);
    }
    return TRUE;
}

StepEnd MakeDirectory(LPCSTR argument) {
    char directory[kPathBufferSize];
    CopyText(directory, Same(argument, "[INP_BOX]") ? InputBoxTexts.value : argument,
             sizeof directory);
    int n = lstrlen(directory);
    // "C:\APP\" becomes "C:\APP" for _mkdir. AnsiPrev makes sure the last byte is a character of
    // its own: in code page 932 the second byte of a double-byte character can also be a
    // backslash.
    if (n > 0 && directory[n - 1] == '\\' &&
        AnsiPrev(directory, directory + n) == directory + n - 1)
        directory[n - 1] = 0;
    WaitCursor(1);
    Answer(directory[0] != 0 && _mkdir(directory) == 0);
    WaitCursor(0);
    return kStepGoOn;
}

// The items are the destination's directory macro, the source path and the destination's name. A
// source that is not newer is left uncopied and the answer stays IDOK.
StepEnd CopyFile(LPCSTR argument) {
    Items items(argument, 3);
    char destination[kPathBufferSize];
    AnswerRegister = IDOK;
    WaitCursor(1);
    if (!JoinPath(destination, MacroDirectory(items.item[0], FALSE), items.item[2])) {
        AnswerRegister = IDCANCEL;
    } else if (SourceIsNewer(items.item[1], destination) &&
               CopyFileKeepTime(MainWindow, items.item[1], destination) != 0) {
        AnswerRegister = IDCANCEL;
    }
    WaitCursor(0);
    return kStepGoOn;
}

// The companion window, found again by its caption or started; FALSE when it cannot
// be started.
bool FindCompanion(HWND main_window) {
    // The system can give a closed window's handle to another window, so the stored one is kept
    // only while class and caption still lead to it.
    if (CompanionWindow && FindWindow(kCompanionClass, CompanionCaption) != CompanionWindow)
        CompanionWindow = 0;
    if (CompanionWindow) return true;
    WaitCursor(1);
    UINT started = WinExec(JoinText(ScriptDirectories.temp, kCompanionProgram), SW_SHOWNORMAL);
    if (started < 32) started = WinExec(kCompanionProgram, SW_SHOWNORMAL);
    // A companion that started without its window could take no pair: the same as none.
    HWND found = started < 32 ? 0 : FindWindow(kCompanionClass, kCompanionClass);
    if (found) {
        CompanionWindow = found;
        // A fresh companion is found with its class name as caption. The main window's caption
        // lets the check above recognise it later, and keeps it from being found as a fresh one
        // again.
        GetWindowText(main_window, CompanionCaption, sizeof CompanionCaption);
        SetWindowText(CompanionWindow, CompanionCaption);
    }
    WaitCursor(0);
    return found != 0;
}

// The directory macro belongs to the source for CND_FILE and to the destination for RST_FILE; the
// other path is used as written. Having no companion is a script error, whereas an overlong path
// or a refused pair answers IDCANCEL.
StepEnd HandToCompanion(HWND main_window, int word, LPCSTR argument) {
    Items items(argument, 3);
    if (!FindCompanion(main_window)) return kStepError;
    LPCSTR prefix = MacroDirectory(items.item[0], FALSE);
    char source[kPathBufferSize], destination[kPathBufferSize];
    bool restart = word == kWordRstFile;
    AnswerRegister = IDOK;
    bool joined =
        restart
            ? JoinPath(source, "", items.item[1]) && JoinPath(destination, prefix, items.item[2])
            : JoinPath(source, prefix, items.item[1]) && JoinPath(destination, "", items.item[2]);
    if (!joined) {
        AnswerRegister = IDCANCEL;
        return kStepGoOn;
    }
    if (!SourceIsNewer(source, destination)) return kStepGoOn;
    // Just large enough: two paths of at most kPathBufferSize - 1 bytes, one space and the closing
    // null make kPathBufferSize * 2.
    char text[kPathBufferSize * 2];
    lstrcpy(text, source);
    lstrcat(text, " ");
    lstrcat(text, destination);
    // SendMessage returns only when the companion has handled the pair, so the text may lie on
    // this function's stack.
    LRESULT result =
        SendMessage(CompanionWindow, WM_COMMAND, restart ? 2002 : 2001, PointerToLParam(text));
    if (result == -1) AnswerRegister = IDCANCEL;
    return kStepGoOn;
}

StepEnd DeleteFile(LPCSTR argument) {
    Items items(argument, 2);
    char path[kPathBufferSize];
    WaitCursor(1);
    OFSTRUCT of;
    Answer(JoinPath(path, MacroDirectory(items.item[0], TRUE), items.item[1]) &&
           OpenFile(path, &of, OF_DELETE) != HFILE_ERROR);
    WaitCursor(0);
    return kStepGoOn;
}

// With "[INF]" the directory is the first word of the file named by the second item. Failing to
// read that word is a script error, while a directory that cannot be entered answers IDCANCEL.
StepEnd SetCurrentDirectory(HWND main_window, LPCSTR argument) {
    Items items(argument, 2);
    char directory[kPathBufferSize];
    WaitCursor(1);
    if (Same(items.item[0], "[INF]")) {
        int slot = FindFreeSlot();
        if (slot < 0 || OpenSlot(main_window, items.item[1], OF_READ, slot, 1, kTextBufferBytes)) {
            WaitCursor(0);
            return kStepError;
        }
        char word[kTextLineSize];
        int n = ReadWord(main_window, slot, word);
        CloseSlot(slot);
        if (n <= 0) {
            WaitCursor(0);
            return kStepError;
        }
        CopyText(directory, word, sizeof directory);
    } else {
        CopyText(directory, items.item[0], sizeof directory);
    }
    AnswerRegister = IDOK;
    // CurrentDirectory is written only after the change succeeds, so on failure it still names the
    // directory to return to.
    if (directory[0] != 0 && NormaliseDirectory(directory) && ChangeDirectory(directory) == 0) {
        lstrcpy(CurrentDirectory, directory);
    } else {
        ChangeDirectory(CurrentDirectory);
        AnswerRegister = IDCANCEL;
    }
    WaitCursor(0);
    return kStepGoOn;
}

// Compares the first word of a file with the second item, ignoring case. A file that cannot be
// opened is an IDCANCEL the script can test, not an error.
StepEnd CheckVolume(HWND main_window, LPCSTR argument) {
    Items items(argument, 2);
    AnswerRegister = IDCANCEL;
    WaitCursor(1);
    int slot = FindFreeSlot();
    if (slot >= 0 &&
        OpenSlot(main_window, items.item[0], OF_READ, slot, 1, kTextBufferBytes) == 0) {
        char word[kTextLineSize];
        if (ReadWord(main_window, slot, word) > 0 && Same(word, items.item[1]))
            AnswerRegister = IDOK;
        CloseSlot(slot);
    }
    WaitCursor(0);
    return kStepGoOn;
}

StepEnd SetIni(LPCSTR argument) {
    Items items(argument, 2);
    Answer(WritePrivateProfileString(kSaveSection, items.item[0], TrimText(items.item[1]),
                                     ScriptSaveFile));
    return kStepGoOn;
}

BOOL SavedValueIs(LPCSTR key, LPCSTR value) {
    char read[kPathBufferSize];
    GetPrivateProfileString(kSaveSection, key, "", read, sizeof read, ScriptSaveFile);
    return Same(read, value);
}

StepEnd RewriteIni(LPCSTR argument) {
    Items items(argument, 4);
    WaitCursor(1);
    OFSTRUCT of;
    // OF_EXIST tests for the file and fills szPathName with its full path.
    // WritePrivateProfileString would otherwise create a missing file, or look for a bare name in
    // the Windows directory.
    if (OpenFile(items.item[0], &of, OF_EXIST) == HFILE_ERROR) {
        AnswerRegister = IDCANCEL;
    } else {
        Answer(WritePrivateProfileString(items.item[1], items.item[2], TrimText(items.item[3]),
                                         of.szPathName));
    }
    WaitCursor(0);
    return kStepGoOn;
}

void SetShowMode(LPCSTR name) {
    static constexpr struct {
        const char* name;
        UINT show;
    } kModes[] = {{"SW_HIDE", SW_HIDE},
                  {"SW_SHOWNORMAL", SW_SHOWNORMAL},
                  {"SW_SHOWMINIMIZED", SW_SHOWMINIMIZED},
                  {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED},
                  {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE},
                  {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE}};
    // Set first, so an unknown name means SW_SHOWNORMAL and does not leave an earlier mode in
    // force.
    ExecShowMode = SW_SHOWNORMAL;
    for (const auto& mode : kModes) {
        if (Same(name, mode.name)) ExecShowMode = mode.show;
    }
}

StepEnd LoadOtherScript(HWND main_window, LPCSTR argument) {
    char name[kArgumentChars + 1];
    CopyText(name, argument, sizeof name);
    UnlockScriptTable();
    WaitCursor(1);
    LoadScript(main_window, CurrentDirectory, name);
    WaitCursor(0);
    // This step posts nothing more, since a loaded script gets its first step from the loader.
    return kStepWait;
}

// The task that WinExec's instance belongs to, from the task list; 0 when none.
HTASK TaskOf(HINSTANCE instance) {
    TASKENTRY entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = TaskFirst(&entry); more; more = TaskNext(&entry)) {
        if (entry.hInst == instance) return entry.hTask;
    }
    return 0;
}

}  // namespace

LPCSTR MacroDirectory(LPCSTR item, BOOL temp_counts) {
    if (Same(item, "[INP_BOX]")) {
        NormaliseDirectory(InputBoxTexts.value);
        return InputBoxTexts.value;
    }
    if (Same(item, "[WINDOWS]")) return ScriptDirectories.windows;
    if (Same(item, "[SYSTEM]")) return ScriptDirectories.system;
    if (temp_counts && Same(item, "[TEMP]")) return ScriptDirectories.temp;
    return "";
}

BOOL SourceIsNewer(LPCSTR source, LPCSTR destination) {
    UINT source_date, source_time, destination_date, destination_time;
    DosStamp(source, &source_date, &source_time);
    DosStamp(destination, &destination_date, &destination_time);
    // A packed DOS date holds year, month and day from the high bits down, so plain comparison
    // orders dates: 31 December 1994 is 7583, 1 January 1995 is 7713. Equal stamps count as not
    // newer.
    if (source_date != destination_date) return source_date > destination_date;
    return source_time > destination_time;
}

int CopyFileKeepTime(HWND owner, LPCSTR source, LPCSTR destination) {
    HGLOBAL block = AllocBlock(owner, kCopyBuffer);
    if (block == 0) return 1;
    auto* buffer = static_cast<BYTE*>(LockBlock(owner, block));
    int slot = FindFreeSlot();
    int result = 1;
    if (buffer && slot >= 0 && OpenSlot(owner, source, OF_READ, slot, 1, 0) == 0) {
        CopyWork work{owner, slot, buffer, source};
        if (WriteFileWhole(destination, FillCopy, &work) == 0) result = 0;
        CloseSlot(slot);
    }
    // A block that could not be locked is still freed, but without an unlock.
    if (buffer) UnlockBlock(block);
    FreeBlock(&block);
    return result;
}

int RunAndWait(HWND window, LPCSTR command_line, UINT show) {
    UINT instance = WinExec(command_line, show);
    if (instance < 32) return 0;
    HTASK task = TaskOf(static_cast<HINSTANCE>(instance));
    if (task == 0) return 0;
    EnableWindow(window, FALSE);
    MSG msg;
    while (IsTask(task)) {
        // PeekMessage yields to other tasks, so the started program can run, and returns without a
        // message, so the loop can notice the task's end.
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) continue;
        // The program is ending (its window closed from the host): stop waiting and
        // leave the quit to the message loop.
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has already taken the quit off the queue, so it is posted again with its
            // exit code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (!IsWindow(window)) break;
    }
    if (IsWindow(window)) EnableWindow(window, TRUE);
    return 1;
}

// Keep this list in line with the switch in RunFileCommand, whose default lets a word pass without
// effect.
BOOL IsFileCommand(int word) {
    switch (word) {
        case kWordMakeDir:
        case kWordCopyFile:
        case kWordCndFile:
        case kWordRstFile:
        case kWordDltFile:
        case kWordSetCurdir:
        case kWordChkVolid:
        case kWordSetIni:
        case kWordIfIni:
        case kWordCallIni:
        case kWordRewriteIni:
        case kWordWinShow:
        case kWordWinExec:
        case kWordWinCall:
        case kWordRstWin:
        case kWordLoadBac:
            return TRUE;
        default:
            return FALSE;
    }
}

StepEnd RunFileCommand(HWND main_window, int word, LPSTR argument) {
    switch (word) {
        case kWordMakeDir:
            return MakeDirectory(argument);
        case kWordCopyFile:
            return CopyFile(argument);
        case kWordCndFile:
        case kWordRstFile:
            return HandToCompanion(main_window, word, argument);
        case kWordDltFile:
            return DeleteFile(argument);
        case kWordSetCurdir:
            return SetCurrentDirectory(main_window, argument);
        case kWordChkVolid:
            return CheckVolume(main_window, argument);
        case kWordSetIni:
            return SetIni(argument);
        case kWordIfIni:
        case kWordCallIni: {
            // Key, expected value, target: with "Lang JP Start", IF_INI goes to Start when the
            // saved Lang is JP, and CALL_INI calls it.
            Items items(argument, 3);
            BOOL holds = SavedValueIs(items.item[0], items.item[1]);
            return word == kWordIfIni ? ActOnTarget(holds, items.item[2])
                                      : CallWhen(holds, items.item[2]);
        }
        case kWordRewriteIni:
            return RewriteIni(argument);
        case kWordWinShow:
            SetShowMode(argument);
            return kStepGoOn;
        case kWordWinExec: {
            WaitCursor(1);
            Answer(WinExec(argument, ExecShowMode) >= 32);
            ExecShowMode = SW_SHOWNORMAL;
            WaitCursor(0);
            return kStepGoOn;
        }
        case kWordWinCall: {
            WaitCursor(1);
            Answer(RunAndWait(main_window, argument, ExecShowMode) == 1);
            ExecShowMode = SW_SHOWNORMAL;
            WaitCursor(0);
            return kStepGoOn;
        }
        case kWordRstWin:
            UnlockScriptTable();
            // ExitWindows returns if an application refuses to close; kStepWait then leaves the
            // script standing and does not run the next line.
            ExitWindows(EW_RESTARTWINDOWS, 0);
            return kStepWait;
        case kWordLoadBac:
            return LoadOtherScript(main_window, argument);
        default:
            return kStepGoOn;
    }
}

void CloseCompanion() {
    // The same test as in FindCompanion, so a handle that now belongs to another window gets no
    // WM_CLOSE.
    if (CompanionWindow && FindWindow(kCompanionClass, CompanionCaption) == CompanionWindow)
        PostMessage(CompanionWindow, WM_CLOSE, 0, 0);
}

void ResetFileCommands() {
    ExecShowMode = SW_SHOWNORMAL;
    CompanionWindow = 0;
    CompanionCaption[0] = 0;
}
