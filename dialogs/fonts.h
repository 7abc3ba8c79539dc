// The font settings ("Kiv Font"): the program font and the icon font, and the system
// font's measures LineHeight and CharWidth (support/font_metrics.h) that the look is
// laid out by.
#pragma once

#include "support/font_metrics.h"
#include "win/windows.h"

// A font's face and height when the settings give none.
inline constexpr char kSystemFace[] = "System";
inline constexpr int kDefaultFontHeight = 14;

// The two font descriptions: face and height from the settings; after MeasureFonts the
// height is the one the font got.
extern LOGFONT ProgramFont;
extern LOGFONT IconFont;
// What AddFontResource("KivFon.fon") gave; 0 when it was not asked for or failed.
extern short FontFileCount;
// Which font the font dialog edits: 702 the program font, 703 the icon font.
inline constexpr WORD kProgramFontSelector = 702;
inline constexpr WORD kIconFontSelector = 703;
extern WORD FontSelector;
extern short LargestFontSize;
extern WORD FixedPitchOnly;

// A face into a face field of LF_FACESIZE bytes, cut after the last whole character
// that fits.
void CopyFaceName(LPSTR face, LPCSTR text);

// Reads the section's KIVFON, FACENAME, HEIGHT, FACENAME1 and HEIGHT1 from file, adds
// "KivFon.fon" when asked, and measures (MeasureFonts). Called once at start-up as
// (MainWindow, ProgramIni, 500, 0, "Kiv Font").
void SetUpFonts(HWND window, LPCSTR file, short largest, WORD fixed_pitch_only, LPCSTR section);
// LineHeight and CharWidth from the window's system font; each font's height from the
// font it creates.
void MeasureFonts(HWND window);

// The state before SetUpFonts, for tests.
void ResetFonts();
