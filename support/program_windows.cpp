/*
 * Defines the shared window handles, both 0 until windows are assigned.
 */
#include "support/program_windows.h"

HWND MainWindow = 0;
HWND ViewWindow = 0;
