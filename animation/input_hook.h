// The input hook: while a play list advances by mouse clicks, a left press in any
// window starts the current sequence.
#pragma once

#include "win/windows.h"

void InstallInputHook();
void RemoveInputHook();
LRESULT HOOKPROC(int code, WPARAM wparam, LPARAM lparam);
