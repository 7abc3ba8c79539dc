// The program's modal dialogs.
#pragma once

#include "win/windows.h"

// DialogBox of the template over MainWindow, with a procedure instance made just before
// and freed just after. The dialog's result (-1 when it could not be made).
int ShowDialog(HWND main_window, LPCSTR template_name, DialogProcedure procedure);
