// KivCustom: one window procedure for the program's own controls, chosen by the low 8
// bits of the window style. Kind 0 is a framed picture, 1 to 14 are frame pieces, rules
// and strips that the mouse passes through, 15 a bitmap push button and 16 to 18 bitmap
// buttons with a green, red or cyan lamp. The window text names the bitmap; a button's
// text ends in "_UP", "_DOWN" or "_GRAY" and each state has its own bitmap resource.
// Window word 0 is the lamp (0 off), window word 1 an IconTable slot for "ICON_" texts.
#pragma once

#include "win/windows.h"

inline constexpr char kCustomClass[] = "KivCustom";

// The kinds (the low 8 bits of the style).
inline constexpr int kCustomPicture = 0;
inline constexpr int kCustomSunkenBox = 1;
inline constexpr int kCustomBoxLeft = 2;
inline constexpr int kCustomBoxRight = 3;
inline constexpr int kCustomBoxTop = 4;
inline constexpr int kCustomBoxBottom = 5;
inline constexpr int kCustomOutlineLeft = 6;
inline constexpr int kCustomOutlineRight = 7;
inline constexpr int kCustomOutlineTop = 8;
inline constexpr int kCustomOutlineBottom = 9;
inline constexpr int kCustomRuleVertical = 10;
inline constexpr int kCustomRuleHorizontal = 11;
inline constexpr int kCustomGreenStrip = 12;
inline constexpr int kCustomRedStrip = 13;
inline constexpr int kCustomCyanStrip = 14;
inline constexpr int kCustomButton = 15;
inline constexpr int kCustomGreenLampButton = 16;
inline constexpr int kCustomRedLampButton = 17;
inline constexpr int kCustomCyanLampButton = 18;

inline constexpr int kIconSlots = 100;
// Icons for controls whose text begins with "ICON_"; all 0 at start-up.
extern HICON IconTable[kIconSlots];

// The window procedure of "KivCustom". Returns 0 for what it handles itself.
LRESULT KIVCUSTOMPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The WM_PAINT drawing of a control of that kind.
void PaintCustomControl(HWND window, int kind);
// Draws the picture the text names, centred in (or cropped around the middle to) the
// client area of width x height inside a 1-pixel border. The bitmap it loaded (or 0)
// comes back in *bitmap for the caller to delete after EndPaint.
void DrawControlPicture(HWND window, HDC dc, HBITMAP* bitmap, int width, int height);
// Replaces the text after the last underscore with suffix; repaints when it changed.
void SetStateSuffix(HWND window, LPCSTR suffix);
// Stores an icon for "ICON_" controls; slots outside 0..99 are ignored.
void SetControlIcon(int slot, HICON icon);

// Forgets the press and clears the IconTable (start-up, and tests).
void ResetCustomControls();
