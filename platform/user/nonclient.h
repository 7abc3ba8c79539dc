// The non-client area of windows: frame, caption, buttons, scroll bars and icons. The
// core calls these from DefWindowProc and from its geometry; the look fills them in.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/user_state.h"

namespace win::user::nc {

// The client rectangle of a window whose window rectangle is r (same coordinates), as
// WM_NCCALCSIZE computes it by default.
RECT ClientFromWindow(const Window& w, const RECT& r);
// WM_NCHITTEST by default; pt in screen coordinates.
LRESULT HitTest(HWND window, POINT pt);
// WM_NCPAINT by default: draws the frame, caption and scroll bars.
void Paint(HWND window);
// WM_NCACTIVATE by default: draws the caption active or inactive.
void Activate(HWND window, bool active);
// WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_NCMOUSEMOVE... by default (hit in wparam,
// screen point in lparam).
LRESULT Mouse(HWND window, UINT message, WPARAM hit, LPARAM pt);
// WM_SYSCOMMAND commands that the core does not carry out itself (move, size, scroll
// bars, the system menu, keyboard menus).
LRESULT SysCommand(HWND window, WPARAM command, LPARAM lparam);
// The default cursor for a hit-test code outside the client area.
HCURSOR CursorFor(LRESULT hit);
// An iconic window is drawn (WM_PAINTICON's default): its class icon, and the title
// under it on the desktop.
void PaintIcon(HWND window);

// Where the icon of the n-th slot of the desktop stands (top-left, screen coordinates).
POINT IconSlot(int slot);
// Where the title of an iconic window stands on the desktop (screen coordinates).
RECT IconTitleRect(const Window& w);
// The lines an icon's title wraps onto, broken as DT_WORDBREAK breaks them in the icon
// spacing: at blanks and beside double-byte characters, never inside a word; at most two,
// the second holding the rest (cut at a blank only where it would pass the screen).
std::vector<std::string> IconTitleLines(const std::string& text);
// The desktop's own painting after its background: the titles under the icons.
void PaintIconTitles(HDC desktop_dc);

// The system's application icon, drawn for an icon without a picture of its own.
const gdi::IconPicture& ApplicationIcon();

int Metric(int index);
COLORREF SystemColour(int index);

// Moving and sizing with the mouse or the keyboard (SC_MOVE, SC_SIZE): a modal loop that
// shows the new place as an outline and sets it at the end.
void TrackMoveSize(HWND window, WPARAM command, LPARAM lparam);

}  // namespace win::user::nc
