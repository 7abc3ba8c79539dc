// The program's two main windows, known to every subsystem: MainWindow, the top-level
// window, and ViewWindow, its child that shows the current picture.
#pragma once

#include "win/windows.h"

extern HWND MainWindow;
extern HWND ViewWindow;
