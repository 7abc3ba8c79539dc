// The program's look beyond single controls: the look's window classes and the pattern
// brush, the ToolBar of twelve KivCustom buttons, MainWindow's patterned frame, the
// start-up logo, the bar window, and the colours and raised edge of every dialog.
#pragma once

#include "win/windows.h"

inline constexpr char kLogoClass[] = "KivLogo";
inline constexpr char kBarClass[] = "KivBar";

// The bitmap "WHGRAY_PTN" and the brush made from it: MainWindow's frame, the dialogs'
// background, the message window's class background.
extern HBITMAP PatternBitmap;
extern HBRUSH PatternBrush;
// Width of MainWindow's frame: "size" of "KIV FRAME" in ProgramIni, 0 when not given
// (the frame is then LineHeight wide).
extern short FrameSize;
// The open logo window (0 when none) and the least time it stays, in ms (0: no timer).
extern HWND LogoWindow;
extern WORD LogoTime;
// The open bar window, 0 when none.
extern HWND BarWindow;

// The ToolBar's buttons, left to right; 0 while the ToolBar is hidden.
inline constexpr int kToolBarButtons = 12;
inline constexpr int kToolBarHeight = 22;
extern HWND ToolBarButtons[kToolBarButtons];
// The button that posts command (102, 105, ...), or 0.
HWND ToolBarButton(WORD command);

// Registers "KivCustom", "KivLogo" and "KivBar" (without a previous instance), makes
// PatternBrush and reads FrameSize from ProgramIni. 0 on success, 1 when a class could
// not be registered (message 4 has been shown).
int RegisterLookClasses(HINSTANCE instance, HINSTANCE previous);
// Deletes PatternBrush and the pattern bitmap.
void DeleteLookObjects();

// The client width that shows the whole ToolBar: the last button and the strip's edge.
int ToolBarWidth();
// Creates the twelve buttons along MainWindow's top, lamps set from DisplayMode, Merge
// and Copy grey until a file was shown; checks menu command 302 and sets ToolBarShown.
// 0 on success, 1 when a button could not be made (those made stay).
int CreateToolBar(HWND main_window);

// MainWindow's WM_PAINT: the tool bar strip (tool_bar_height 22, or 0 without it) and
// the patterned frame, FrameSize (or LineHeight) wide, with a raised outer and a sunken
// inner edge; black lines where the view's vertical and horizontal scroll ranges are
// above 0. An iconic window gets a raised edge only.
void PaintMainFrame(HWND main_window, int tool_bar_height, BOOL vertical, BOOL horizontal);
// The frame width PaintMainFrame draws and the view is placed inside: FrameSize, or
// LineHeight when it is 0.
int FrameWidth();

// The logo window: centred on the screen with "PGM_LOGO", staying LogoTime ms although
// WM_CLOSE is posted to it at once.
LRESULT KIVLOGOPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A sunken well with a green bar of 2 x value pixels (window word 0).
LRESULT KIVBARPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void SetBarValue(HWND bar, WORD value);

// The answer to WM_CTLCOLOR of every dialog: 0 (default colours) for message boxes and
// edit fields; PatternBrush for the dialog itself and LTGRAY_BRUSH for other controls,
// with black text on a transparent light grey background.
HBRUSH DialogColours(HDC dc, LPARAM lparam);
// The dialog subclass: WM_PAINT adds a 2-pixel raised edge around the client area,
// WM_SIZE repaints the whole dialog first.
LRESULT KIVDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Installs KIVDLGPROC on a dialog (at the end of WM_INITDIALOG) and removes it (right
// after EndDialog). One dialog at a time.
void InstallDialogLook(HWND dialog);
void RemoveDialogLook(HWND dialog);

// Back to the state before RegisterLookClasses, for tests (deletes what it made).
void ResetLook();
