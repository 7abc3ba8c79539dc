/*
 * Paints and runs the program's own controls through one window procedure that takes its behaviour
 * from the low byte of the window style. A button keeps its state in its window text: the mouse
 * and enable handlers change the suffix through SetStateSuffix, which repaints at once, and the
 * paint code reads the text back to choose bitmap, edges and offsets. A press runs from ButtonDown
 * through mouse moves under capture to ButtonUp, which posts WM_COMMAND to the parent. The buttons
 * share a single press record, so one press is tracked at a time.
 */
#include "look/custom_control.h"

#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/text_utilities.h"

HICON IconTable[kIconSlots];

namespace {

constexpr COLORREF kGrey = RGB(127, 127, 127);
// An id of -1 as it reads back in 16 bits. A control with this id posts no command, and a button
// with it keeps its lamp unchanged.
constexpr WORD kNoId = 0xFFFF;

// The one press: the button that holds the capture and its client rectangle then.
struct Press {
    BOOL active = FALSE;
    HWND window = 0;
    RECT rect{};
};
Press press;

int KindOf(HWND window) {
    return static_cast<int>(GetWindowLong(window, GWL_STYLE) & 0xFF);
}

// Relies on the button kinds being consecutive, 15 to 18. A new button kind must widen this range,
// or WM_NCHITTEST would let the mouse pass through it.
bool IsButton(int kind) {
    return kind >= kCustomButton && kind <= kCustomCyanLampButton;
}

// The text after the last underscore (the whole text without one).
LPCSTR SuffixOf(LPCSTR text) {
    int p = FindLastChar(text, '_');
    return text + p + 1;
}

// Inside the press rectangle, bounds included; the coordinates are taken as unsigned
// 16-bit numbers, so a pointer left of or above the button is outside.
bool InPressRect(LPARAM lparam) {
    // For a button 24 wide, x = -1 arrives as 65535 and fails the test against 24, while x = 24,
    // one pixel past the client area, still counts as inside.
    WORD x = LOWORD(lparam), y = HIWORD(lparam);
    return x >= static_cast<WORD>(press.rect.left) && x <= static_cast<WORD>(press.rect.right) &&
           y >= static_cast<WORD>(press.rect.top) && y <= static_cast<WORD>(press.rect.bottom);
}

// LineTo leaves out its end point, so (x2, y2) is not drawn; the callers' coordinates allow for
// that.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// The six brushes and the grey pen of one paint.
struct PaintObjects {
    HPEN grey = CreatePen(PS_SOLID, 1, kGrey);
    HBRUSH bright[3] = {CreateSolidBrush(RGB(0, 255, 0)), CreateSolidBrush(RGB(255, 0, 0)),
                        CreateSolidBrush(RGB(0, 255, 255))};
    HBRUSH dark[3] = {CreateSolidBrush(RGB(0, 128, 0)), CreateSolidBrush(RGB(128, 0, 0)),
                      CreateSolidBrush(RGB(0, 128, 128))};
    // GDI does not delete an object that is still selected into a DC, so PaintCustomControl must
    // select stock objects and call EndPaint before this runs at its return.
    ~PaintObjects() {
        if (grey) DeleteObject(grey);
        for (HBRUSH b : bright) {
            if (b) DeleteObject(b);
        }
        for (HBRUSH b : dark) {
            if (b) DeleteObject(b);
        }
    }
};

// The lamp's triangle in the button's top-left corner, at offset 3 (raised) or 4.
void DrawLamp(HDC dc, const PaintObjects& objects, HBRUSH brush, int o) {
    // The triangle is filled without a pen, then gets grey on its top and left sides and white on
    // the slant, so it looks sunken. With o = 3 the corners are (3,3), (3,10) and (10,3).
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    POINT points[3] = {{o, o}, {o, o + 7}, {o + 7, o}};
    Polygon(dc, points, 3);
    SelectObject(dc, objects.grey);
    MoveTo(dc, o + 7, o);
    LineTo(dc, o, o);
    LineTo(dc, o, o + 7);
    // The white line goes on from (o, o + 7), where the grey one ended.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, o + 7, o);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
}

// Draws the edges over a picture already in place. BLACK_PEN must be selected on entry, because
// the outline uses the current pen. The four lines leave out the corner pixels, which rounds the
// button: with r = 24 the top line covers x 1 to 22.
void PaintButton(HWND window, HDC dc, const PaintObjects& objects, int kind, int r, int b) {
    Line(dc, 1, 0, r - 1, 0);
    Line(dc, r - 1, 1, r - 1, b - 1);
    Line(dc, r - 2, b - 1, 0, b - 1);
    Line(dc, 0, b - 2, 0, 0);

    char text[kTextBufferSize];
    GetWindowText(window, text, sizeof text);
    bool down = lstrcmpi(SuffixOf(text), "DOWN") == 0;
    bool lamp = kind != kCustomButton;
    // Index 0 to 2 for green, red and cyan. For a plain button it is -1 and must not be used,
    // hence the tests of lamp.
    int colour = kind - kCustomGreenLampButton;
    HBRUSH lamp_brush = 0;
    if (lamp) {
        lamp_brush = GetWindowWord(window, 0) ? objects.bright[colour] : objects.dark[colour];
    }
    if (down) {
        SelectObject(dc, objects.grey);
        MoveTo(dc, 1, b - 2);
        LineTo(dc, 1, 1);
        LineTo(dc, r - 1, 1);
        if (lamp) DrawLamp(dc, objects, lamp_brush, 4);
    } else {
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveTo(dc, 1, b - 3);
        LineTo(dc, 1, 1);
        LineTo(dc, r - 2, 1);
        SelectObject(dc, objects.grey);
        // Goes on from (r - 2, 1), where the white line ended. Together with the second chain
        // below it makes a shadow two pixels thick at the right and bottom.
        LineTo(dc, r - 2, b - 2);
        LineTo(dc, 0, b - 2);
        MoveTo(dc, r - 3, 2);
        LineTo(dc, r - 3, b - 3);
        LineTo(dc, 1, b - 3);
        if (lamp) DrawLamp(dc, objects, lamp_brush, 3);
    }
}

// Runs for the real press and again for mouse moves inside the rectangle, since WM_MOUSEMOVE sends
// WM_LBUTTONDOWN. Only the first run takes the capture and records the rectangle; later ones just
// bring back the DOWN state.
LRESULT ButtonDown(HWND window) {
    if (!press.active) {
        GetClientRect(window, &press.rect);
        SetCapture(window);
        press.active = TRUE;
        press.window = window;
    }
    SetStateSuffix(window, "DOWN");
    return 0;
}

// A release outside the rectangle cancels the press: no command is posted and the lamp stays, the
// text having gone to UP when a mouse move left the button. Without an active press only the text
// is set to UP.
LRESULT ButtonUp(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (press.active) {
        ReleaseCapture();
        press.active = FALSE;
        press.window = 0;
        if (!InPressRect(lparam)) return DefWindowProc(window, message, wparam, lparam);
        WORD id = GetWindowWord(window, GWW_ID);
        if (id != kNoId) {
            // The command is posted, so the parent handles it later and finds the lamp already
            // flipped. The flip comes before SetStateSuffix so that its repaint shows the new
            // lamp.
            PostMessage(GetWindowWord(window, GWW_HWNDPARENT), WM_COMMAND, id, 0);
            SetWindowWord(window, 0, GetWindowWord(window, 0) == 0 ? 1 : 0);
        }
    }
    SetStateSuffix(window, "UP");
    return 0;
}

}  // namespace

// For "SI_OPEN_UP" and "DOWN", p is 7 and the new text is "SI_OPEN_DOWN". The text is stored
// before the repaint, because painting reads it to find the bitmap. A suffix that is equal apart
// from case causes no repaint, so repeated calls during mouse moves do not flicker.
void SetStateSuffix(HWND window, LPCSTR suffix) {
    char old[kTextBufferSize];
    GetWindowText(window, old, sizeof old);
    int p = FindLastChar(old, '_');
    SetWindowText(window, JoinText(LeftText(old, p + 1), suffix));
    if (lstrcmpi(old + p + 1, suffix) != 0) {
        InvalidateRect(window, nullptr, TRUE);
        // Paints now instead of waiting for an idle message queue, so the change is seen while the
        // button is held.
        UpdateWindow(window);
    }
}

// Only the handle is kept; replacing it does not destroy the icon that was there.
void SetControlIcon(int slot, HICON icon) {
    if (slot >= 0 && slot < kIconSlots) IconTable[slot] = icon;
}

void DrawControlPicture(HWND window, HDC dc, HBITMAP* bitmap, int width, int height) {
    *bitmap = 0;
    char text[kTextBufferSize];
    GetWindowText(window, text, sizeof text);
    if (lstrcmpi(LeftText(text, 5), "ICON_") == 0) {
        // Byte offset 2 is the second extra word of the window. It is unsigned, so the upper bound
        // is the only test needed.
        WORD slot = GetWindowWord(window, 2);
        HICON icon = slot < kIconSlots ? IconTable[slot] : 0;
        if (!icon) return;
        // A pressed icon moves one pixel right and down. Bitmaps are not shifted, as the DOWN text
        // loads a bitmap of its own.
        int at = lstrcmpi(SuffixOf(text), "DOWN") == 0 ? 4 : 3;
        DrawIcon(dc, at, at, icon);
        return;
    }
    *bitmap = LoadBitmap(Instance, text);
    if (!*bitmap) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, *bitmap);
    BITMAP bm{};
    GetObject(*bitmap, sizeof bm, &bm);
    // Centred when it fits inside the 1-pixel border, else its middle.
    auto place = [](int room, int size, int& to, int& from, int& count) {
        // With a control 24 wide, room is 22. A bitmap 16 wide goes to x = 4 whole; one 30 wide
        // goes to x = 1, and its columns 4 to 25 are shown.
        if (room >= size) {
            to = (room - size) / 2 + 1;
            from = 0;
            count = size;
        } else {
            to = 1;
            from = (size - room) / 2;
            count = room;
        }
    };
    int x, sx, w, y, sy, h;
    place(width - 2, bm.bmWidth, x, sx, w);
    place(height - 2, bm.bmHeight, y, sy, h);
    BitBlt(dc, x, y, w, h, memory, sx, sy, SRCCOPY);
    // The bitmap has to leave the memory DC, or the caller could not delete it.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void PaintCustomControl(HWND window, int kind) {
    PaintObjects objects;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    int r = client.right, b = client.bottom;
    HBITMAP bitmap = 0;
    bool strip = kind >= kCustomGreenStrip && kind <= kCustomCyanStrip;
    // Only strips are filled. NULL_BRUSH leaves the inside of the other kinds alone, so a picture
    // drawn before its frame stays visible.
    SelectObject(dc, strip ? objects.bright[kind - kCustomGreenStrip]
                           : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    SelectObject(dc, objects.grey);

    // Grey pass: the top row and the left column.
    switch (kind) {
        case kCustomPicture:
            DrawControlPicture(window, dc, &bitmap, r, b);
            Rectangle(dc, 0, 0, r + 1, b + 1);
            break;
        case kCustomSunkenBox:
        case kCustomBoxLeft:
        case kCustomOutlineLeft:
        case kCustomGreenStrip:
        case kCustomRedStrip:
        case kCustomCyanStrip:
            Rectangle(dc, 0, 0, r + 1, b + 1);
            break;
        case kCustomBoxRight:
        case kCustomBoxTop:
        case kCustomOutlineRight:
        case kCustomOutlineTop:
            Rectangle(dc, -1, 0, r + 1, b + 1);
            break;
        case kCustomRuleVertical:
            Line(dc, 0, 0, 0, b + 1);
            break;
        case kCustomRuleHorizontal:
            Line(dc, 0, 0, r + 1, 0);
            break;
        default:
            break;
    }

    // White pass: the right column and the bottom row.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    // With a strip's brush still selected, the next rectangle would fill over the grey edge.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Here the near edges lie at -1, outside, and the far ones on r - 1 and b - 1. A right bound
    // of r + 1 hides the right column, leaving the bottom row.
    switch (kind) {
        case kCustomPicture:
        case kCustomSunkenBox:
        case kCustomBoxRight:
        case kCustomOutlineRight:
        case kCustomGreenStrip:
        case kCustomRedStrip:
        case kCustomCyanStrip:
            Rectangle(dc, -1, -1, r, b);
            break;
        case kCustomBoxLeft:
        case kCustomBoxBottom:
        case kCustomOutlineLeft:
        case kCustomOutlineBottom:
            Rectangle(dc, -1, -1, r + 1, b);
            break;
        case kCustomRuleVertical:
            Line(dc, 1, 0, 1, b + 1);
            break;
        case kCustomRuleHorizontal:
            Line(dc, 0, 1, r + 1, 1);
            break;
        default:
            break;
    }

    // Black pass: the outline next to a list box, inset by half a line or a sixteenth
    // of a character.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // With LineHeight 16, h is 8, and in a control 100 high the side lines cover rows 7 to 92,
    // leaving 7 rows free at each end.
    int h = LineHeight >> 1, w = CharWidth >> 4;
    switch (kind) {
        case kCustomOutlineLeft:
            Line(dc, r - 1, h - 1, r - 1, b - h + 1);
            break;
        case kCustomOutlineRight:
            Line(dc, 0, h - 1, 0, b - h + 1);
            break;
        case kCustomOutlineTop:
            Line(dc, w, b - 1, r - w, b - 1);
            break;
        case kCustomOutlineBottom:
            Line(dc, w, 0, r - w, 0);
            break;
        default:
            break;
    }

    // The picture goes first and the edges over it. BLACK_PEN is still selected here, as
    // PaintButton needs.
    if (IsButton(kind)) {
        DrawControlPicture(window, dc, &bitmap, r, b);
        PaintButton(window, dc, objects, kind, r, b);
    }
    // Frees the pen and brushes held by objects for deletion on return.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    EndPaint(window, &ps);
    if (bitmap) DeleteObject(bitmap);
}

LRESULT KIVCUSTOMPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    int kind = KindOf(window);
    switch (message) {
        case WM_PAINT:
            PaintCustomControl(window, kind);
            return 0;
        case WM_NCHITTEST:
            if (kind == kCustomPicture || IsButton(kind)) {
                return DefWindowProc(window, message, wparam, lparam);
            }
            // The mouse goes to the window beneath, so a frame piece can lie over other controls
            // without blocking them.
            return HTTRANSPARENT;
        case WM_ENABLE:
            if (IsButton(kind)) {
                SetStateSuffix(window, wparam ? "UP" : "GRAY");
                InvalidateRect(window, nullptr, TRUE);
                UpdateWindow(window);
            }
            return 0;
        case WM_LBUTTONDOWN:
            return IsButton(kind) ? ButtonDown(window) : 0;
        case WM_MOUSEMOVE:
            // Under capture, moves outside the button arrive here too: leaving the rectangle
            // raises the button and coming back presses it again, with the press still active.
            if (IsButton(kind) && press.active) {
                if (InPressRect(lparam)) {
                    SendMessage(window, WM_LBUTTONDOWN, 0, 0);
                } else {
                    SetStateSuffix(window, "UP");
                }
            }
            return 0;
        case WM_LBUTTONUP:
            return IsButton(kind) ? ButtonUp(window, message, wparam, lparam) : 0;
        // Double clicks post a picture's command. A button starts no press here, so the release
        // that follows only sets its text to UP.
        case WM_LBUTTONDBLCLK: {
            WORD id = GetWindowWord(window, GWW_ID);
            if (id != kNoId && kind == kCustomPicture) {
                PostMessage(GetWindowWord(window, GWW_HWNDPARENT), WM_COMMAND, id, 0);
            }
            return 0;
        }
        case WM_DESTROY:
            // A button destroyed while held must not keep every other button from
            // being pressed.
            if (press.active && press.window == window) {
                // Another window may have taken the capture since the press, and must keep it.
                if (GetCapture() == window) ReleaseCapture();
                press = Press{};
            }
            return DefWindowProc(window, message, wparam, lparam);
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

// Clears the records only: no icon is destroyed and no capture released.
void ResetCustomControls() {
    press = Press{};
    for (HICON& icon : IconTable) icon = 0;
}
