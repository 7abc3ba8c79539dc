// Device contexts of windows: contexts over the screen with the window's origin and
// visible region, made and given back through GDI.
#include "platform/user/user_dc.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "win/kernel.h"
#include "win/user.h"

namespace win::user {

namespace {

// The few DCs of windows out at a time; a list that keeps its room, since one is made
// and given back for most drawings.
std::vector<HDC>& Dcs() {
    static std::vector<HDC> dcs;
    return dcs;
}

bool IsWindowDc(HDC dc) {
    return std::find(Dcs().begin(), Dcs().end(), dc) != Dcs().end();
}

bool IsSystemColourBrush(HBRUSH brush) {
    return brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1;
}

RECT ClipBox(HDC dc) {
    RECT r{0, 0, 0, 0};
    GetClipBox(dc, &r);
    return r;
}

}  // namespace

HDC AcquireDc(HWND window, POINT origin, const Region& clip) {
    HDC dc = gdi::CreateScreenDC(origin, clip.Rects());
    if (!dc) return 0;
    gdi::SetDCOwner(dc, window);
    Dcs().push_back(dc);
    return dc;
}

bool ReleaseWindowDc(HDC dc) {
    std::vector<HDC>& dcs = Dcs();
    auto found = std::find(dcs.begin(), dcs.end(), dc);
    if (found == dcs.end()) return false;
    *found = dcs.back();
    dcs.pop_back();
    DeleteDC(dc);
    return true;
}

HWND WindowOfDc(HDC dc) {
    return IsWindowDc(dc) ? gdi::GetDCOwner(dc) : 0;
}

void ResetDcs() {
    for (HDC dc : Dcs()) DeleteDC(dc);
    Dcs().clear();
}

void FillWithSystemColour(HDC dc, int colour) {
    if (!dc) return;
    HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
    RECT r = ClipBox(dc);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FillWithBrush(HDC dc, HBRUSH brush) {
    if (!dc || !brush) return;
    // A class background may name a system colour (COLOR_ index + 1).
    if (IsSystemColourBrush(brush)) {
        FillWithSystemColour(dc, brush - 1);
        return;
    }
    RECT r = ClipBox(dc);
    FillRect(dc, &r, brush);
}

LRESULT SystemCtlColor(HDC dc, WORD type) {
    if (type == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return GetStockObject(LTGRAY_BRUSH);
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return GetStockObject(WHITE_BRUSH);
}

void ReleaseClipboardObject(UINT format, HANDLE h) {
    if (format == CF_BITMAP || format == CF_PALETTE) {
        DeleteObject(h);
    } else {
        GlobalFree(h);
    }
}

void MoveScreenPixels(const Region& destination, int dx, int dy) {
    if (destination.Empty()) return;
    RECT bounds = destination.Bounds();
    int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    gdi::Surface& screen = gdi::Screen();
    HDC source = gdi::CreateScreenDC(POINT{0, 0}, {RECT{0, 0, screen.width(), screen.height()}});
    HDC target = gdi::CreateScreenDC(POINT{0, 0}, destination.Rects());
    HDC memory = CreateCompatibleDC(source);
    HBITMAP copy = CreateCompatibleBitmap(source, w, h);
    HGDIOBJ old = SelectObject(memory, copy);
    // Through a copy, since the pixels may land where others are still to be read.
    BitBlt(memory, 0, 0, w, h, source, bounds.left - dx, bounds.top - dy, SRCCOPY);
    BitBlt(target, bounds.left, bounds.top, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(copy);
    DeleteDC(memory);
    DeleteDC(target);
    DeleteDC(source);
}

}  // namespace win::user
