// The standard controls and dialogs inside USER: their classes and the drawing they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win/gdi.h"
#include "win/user.h"

namespace win::user {

// Registers the classes "button", "static", "edit", "listbox" and the dialog class
// (called when the desktop is made).
void RegisterControlClasses();
inline constexpr char kDialogClass[] = "#32770";

// Control procedures (controls.cpp, control_edit.cpp, control_listbox.cpp).
LRESULT ButtonProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT StaticProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT EditProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT ListBoxProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DialogClassProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam);

// WM_COMMAND to the parent: the control's id, its handle and the notification.
void Notify(HWND control, WORD code);
// WM_CTLCOLOR to the parent for the control's DC; the brush to fill with.
HBRUSH ControlColours(HWND control, HDC dc, WORD type);

// Drawing in the look of the time.
void FillSolid(HDC dc, const RECT& r, COLORREF colour);
void FrameSolid(HDC dc, const RECT& r, COLORREF colour);
// The dotted rectangle around the control that has the focus.
void DrawFocusDots(HDC dc, const RECT& r);
// A push button's face: black border with cut corners (two pixels for the default
// button), white highlight, grey shadow; pushed in when pressed.
void DrawButtonFace(HDC dc, const RECT& r, bool is_default, bool pressed);
// Text with "&" mnemonics: the character after "&" underlined, "&&" a plain "&". With
// DT_CALCRECT the rectangle only grows to the text. Returns the text's bounds.
RECT DrawMnemonicText(HDC dc, std::string_view text, const RECT& r, UINT format, bool prefix);
// The mnemonic of a text (the character after a single "&", lower case), 0 for none.
unsigned MnemonicOf(std::string_view text);
void OffsetRectBy(RECT& r, int dx, int dy);

// A click of a check box or radio button as the dialog keys make it (BN_CLICKED).
void ClickButton(HWND button);
// A control took the focus: its dialog moves the default button's look.
void DialogControlFocused(HWND control);
// True when the last modal dialog loop ended because the program is quitting.
bool ModalLoopQuit();

std::string WindowTextOf(HWND h);
// The class name of a window, lower case.
std::string ClassOf(HWND h);

// The message box's record in the trace and for the events runner (message_box.cpp).
bool IsMessageBoxWindow(HWND h);

// DOS directory lists (control_dir.cpp): fills a list box as LB_DIR does; the index of the
// last item added, LB_ERR when the folder does not exist.
LRESULT FillDirectoryList(HWND list, UINT attributes, std::string_view pattern);

}  // namespace win::user
