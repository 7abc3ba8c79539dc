// The font settings dialog "DLG_FONT": the face and size of the program font (selector
// 702) or of the icon font (703), kept in its font description and, when asked, saved
// in "Kiv Font" of OwnIni.
#pragma once

#include "win/windows.h"

inline constexpr char kFontDialog[] = "DLG_FONT";

// The dialog procedure.
BOOL FONTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// EnumFonts callbacks filling the list box given as data: FACENAMEPROC adds the faces
// of code page 932 that the dialog offers, FONTSIZEPROC each size as a number
// right-aligned in four characters. Both go on with the enumeration.
int FACENAMEPROC(const LOGFONT* font, const TEXTMETRIC* metrics, int type, LPARAM list);
int FONTSIZEPROC(const LOGFONT* font, const TEXTMETRIC* metrics, int type, LPARAM list);

// Sets the font selector (702 or 703) and shows the dialog over MainWindow; the
// result is the dialog's.
int OpenFontDialog(HWND main_window, WORD selector);
