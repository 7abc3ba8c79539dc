// The commands a script acts on the machine with: folders, copies and deletes, the
// companion tool Barnex, the current directory, the disk in a drive, INI files, other
// programs and the restart of the session. The interpreter hands them the lines of
// these words:
//   MAKE_DIR COPY_FILE CND_FILE RST_FILE DLT_FILE SET_CURDIR CHK_VOLID SET_INI IF_INI
//   CALL_INI REWRITE_INI WIN_SHOW WIN_EXEC WIN_CALL RST_WIN LOAD_BAC
// Their failures are answers (IDCANCEL in the AnswerRegister), not script errors.
#pragma once

#include "script/script_engine.h"
#include "win/windows.h"

// True for the words above.
BOOL IsFileCommand(int word);
// Runs one of them inside a step of RunScriptStep; the result says how the step ends.
StepEnd RunFileCommand(HWND main_window, int word, LPSTR argument);

// The show command of the next WIN_EXEC or WIN_CALL (WIN_SHOW sets it; each of them
// puts it back to SW_SHOWNORMAL).
extern UINT ExecShowMode;
// The companion window, and the caption this program gave it so as to know it again.
extern HWND CompanionWindow;
extern char CompanionCaption[kPathBufferSize];

// The directory that a command's first item stands for (a macro of the table below),
// or "" for any other item. "[TEMP]" counts only where temp_counts (DLT_FILE).
//   [INP_BOX]  the input box's value, normalised in place  [WINDOWS]  [SYSTEM]  [TEMP]
LPCSTR MacroDirectory(LPCSTR item, BOOL temp_counts);

// True when the source's DOS date and time are later than the destination's; a file
// that is not found counts as date 0, time 0.
BOOL SourceIsNewer(LPCSTR source, LPCSTR destination);
// Copies source to destination with the source's date and time: 0, or 1 on failure.
// The copy is made beside the destination and takes its place only when whole, so a
// failed copy leaves the old destination as it was.
int CopyFileKeepTime(HWND owner, LPCSTR source, LPCSTR destination);
// Starts the command line and waits, with window disabled and messages dispatched,
// until its task ends: 1, or 0 when it cannot start or its task is not found.
int RunAndWait(HWND window, LPCSTR command_line, UINT show);

// The program's end: a companion window that is still the one this program captioned
// is told to close (posted WM_CLOSE).
void CloseCompanion();
// Back to the program's start, for tests.
void ResetFileCommands();
