// The Open dialog ("DLG_OPEN"): the program's file chooser for commands 102, 105 and
// 150. The user picks a drive, walks the path tree, picks a file from the list that the
// pattern filters, or types a name, a path, a directory or a new pattern; OK sets
// CurrentDirectory and ChosenName, and may save the directory and the pattern as the
// start-up defaults. While the slide show runs, each opening picks the next file of the
// list and confirms it by itself.
#pragma once

#include "win/windows.h"

// The line under the path tree, which cannot be chosen.
inline constexpr char kTreeSeparator[] = "____________________";

// The position in the file list of the file the slide show showed last; -1 for none.
extern short SlideShowIndex;

// The dialog procedure (the dialog's result is IDOK once a file was confirmed).
BOOL OPENPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The state before the first opening, for tests.
void ResetOpenDialog();
