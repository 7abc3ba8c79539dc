// Device contexts of windows: USER decides the origin and the visible region, GDI draws.
#pragma once

#include "platform/user/region.h"
#include "win/types.h"

namespace win::user {

// A DC over the screen for the window, drawing at origin (screen coordinates) and only
// inside clip (screen coordinates). 0 when none can be made.
HDC AcquireDc(HWND window, POINT origin, const Region& clip);
// Gives the DC back; false when it was not one of USER's.
bool ReleaseWindowDc(HDC dc);
// The window a DC of USER was made for (0 for another DC).
HWND WindowOfDc(HDC dc);
// Forgets all DCs of windows.
void ResetDcs();

// Fills the DC's visible area with a system colour or with a brush (a COLOR_ index + 1
// stands for that colour's brush, as class backgrounds allow).
void FillWithSystemColour(HDC dc, int colour);
void FillWithBrush(HDC dc, HBRUSH brush);

// WM_CTLCOLOR's default: the system colours of windows on the DC; returns the brush.
LRESULT SystemCtlColor(HDC dc, WORD type);

// Frees what the clipboard held: a GDI object for CF_BITMAP and CF_PALETTE, a global
// block for the others.
void ReleaseClipboardObject(UINT format, HANDLE h);

// Moves the screen's pixels of the region by (dx, dy): the region is where they land.
void MoveScreenPixels(const Region& destination, int dx, int dy);

}  // namespace win::user
