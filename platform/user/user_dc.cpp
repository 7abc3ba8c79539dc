// Device contexts of windows, until the screen and its DCs are there to draw on.
#include "platform/user/user_dc.h"

namespace win::user {

HDC AcquireDc(HWND window, POINT origin, const Region& clip) {
    (void)window, (void)origin, (void)clip;
    return 0;
}

bool ReleaseWindowDc(HDC dc) {
    return dc != 0;
}

HWND WindowOfDc(HDC dc) {
    (void)dc;
    return 0;
}

void ResetDcs() {}

void FillWithSystemColour(HDC dc, int colour) {
    (void)dc, (void)colour;
}

void FillWithBrush(HDC dc, HBRUSH brush) {
    (void)dc, (void)brush;
}

LRESULT SystemCtlColor(HDC dc, WORD type) {
    (void)dc, (void)type;
    return 0;
}

void ReleaseClipboardObject(UINT format, HANDLE h) {
    (void)format, (void)h;
}

void MoveScreenPixels(const Region& destination, int dx, int dy) {
    (void)destination, (void)dx, (void)dy;
}

}  // namespace win::user
