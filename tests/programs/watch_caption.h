// What the tests' watch programs share: a hidden window whose caption says what a person
// would see, set only when it changes, so that the trace of a run shows each change once.
#pragma once

#include <string>

#include "win/windows.h"

inline void ShowInCaption(HWND watch, const std::string& text) {
    char old[1024];
    GetWindowText(watch, old, sizeof old);
    if (text != old) SetWindowText(watch, text.c_str());
}
