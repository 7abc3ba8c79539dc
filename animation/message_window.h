// The MessageWindow: the small window of class "Mirevo_Child" in which a script offers
// the lines of its MessageBoard to choose from. Its place and size outlive it, so that
// it opens again where the user left it.
#pragma once

#include "win/windows.h"

inline constexpr char kChildClass[] = "Mirevo_Child";
// The list box of the lines.
inline constexpr int kMessageList = 101;

// The open MessageWindow, 0 when none.
extern HWND MessageWindow;
// Its outer size and place; the width is 0 until the window is first made.
struct MessageWindowPlace {
    short width = 0;
    short height = 0;
    short column = 0;
    short row = 0;
};
extern MessageWindowPlace MessagePlace;

// Registers the class "Mirevo_Child" (the pattern brush must exist). 0 on success, 1
// when it could not be registered (message 4 has been shown).
int RegisterMessageWindowClass(HINSTANCE instance);
// Makes the MessageWindow with the caption unless it is open: the first time below the
// middle of MainWindow, later where the last one stood, always held on the screen. 0
// when it is open, 1 when it could not be made.
int CreateMessageWindow(HWND main_window, LPCSTR caption);
LRESULT CHILDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Back to the state at start-up (no window, no place yet), for tests.
void ResetMessageWindow();
