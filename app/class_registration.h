// Registering the program's window classes at start-up.
#pragma once

#include "win/windows.h"

// RegisterClass; when it fails, message 4 (no owner, beep, MB_ICONHAND). 0 when the
// class was registered, 1 when not.
int RegisterProgramClass(const WNDCLASS* window_class);
