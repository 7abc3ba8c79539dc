// MainWindow: the program's top-level window, its commands, dropped files, the size and
// caption rules, and the orderly end of the program.
#pragma once

#include "support/text_utilities.h"
#include "win/windows.h"

inline constexpr char kMainClass[] = "Mirevo";

// How MainWindow is first shown: SW_SHOWNORMAL unless a command-line switch says.
extern int ShowMode;
// The command line named a ".bwa" file.
extern BOOL DesktopStart;
// A fatal error was reported while MainWindow was being made.
extern BOOL FatalFlag;
// The name command 102 hands to LoadFile, and the one of the last file it showed.
extern char ChosenName[kPathBufferSize];
extern char ShownName[kPathBufferSize];

LRESULT WNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The WM_COMMAND dispatch; 1 for the ids it knows, 0 otherwise.
int ExecuteCommand(HWND main_window, WPARAM command);
// Frees what the program holds; with a code other than 0 ends with FatalError. Returns
// the code.
int ShutDown(HWND main_window, int code);
// Message 30 with the code, WM_QUIT with it, and the fatal flag.
void FatalError(HWND main_window, int code);

// The state before start-up, for tests.
void ResetMainWindow();
