// The slide show's auto-time dialog ("DLG_INPUT" with its own procedure): asks how many
// seconds, 1 to 30, each picture stays before the Open dialog goes on to the next file.
#pragma once

#include "win/windows.h"

// The interval's limits in seconds.
inline constexpr int kShortestSlide = 1;
inline constexpr int kLongestSlide = 30;

// The dialog procedure: OK with a number in the limits sets SlideShowInterval and
// AutoTimeGiven and ends with IDOK; any other number gives message 17.
BOOL INPUTTIMEPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
