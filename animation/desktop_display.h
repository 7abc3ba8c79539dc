// The desktop display: for a ".bwa" play list the desktop window's procedure is replaced,
// so that every repaint of the desktop paints CurrentPicture at the desktop position
// over the wallpaper, and the animation draws into the same place.
#pragma once

#include "win/windows.h"

// The ".bwa" branch of LoadFile: normal size, no more drops, MainWindow an icon unless
// the program was started hidden, the desktop subclassed, the play list loaded and the
// desktop repainted. Always 0: the play list's own failures are shown by its loader.
int ShowDesktopPlayList(HWND owner, LPCSTR directory, LPCSTR name);

// Replaces the desktop's window procedure by DESKTOPPROC, once.
void SubclassDesktop();
// Puts the desktop's procedure back and repaints it without the picture; nothing when
// it was never subclassed.
void RestoreDesktop();
LRESULT DESKTOPPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Back to the state at start-up, for tests: the desktop restored, the alignment of the
// desktop position to be worked out again.
void ResetDesktopDisplay();
