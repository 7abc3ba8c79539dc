/*
 * Runs the small window with a list box of message lines and passes the chosen line to
 * ChooseMessageLine. CreateMessageWindow works out or corrects MessagePlace, WM_MOVE keeps it up
 * to date, and closing the window clears only MessageWindow, so the place serves the next opening.
 * The sizes follow from LineHeight, and the frame in Paint, the list box in Create and the size in
 * FirstPlace must agree with each other.
 */
#include "animation/message_window.h"

#include "app/class_registration.h"
#include "look/look.h"
#include "script/message_board.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"

HWND MessageWindow = 0;
MessageWindowPlace MessagePlace;

namespace {

constexpr COLORREF kGrey = RGB(127, 127, 127);

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// The first place: centred under MainWindow, its top one line above MainWindow's bottom.
void FirstPlace(HWND main_window) {
    int l = LineHeight;
    RECT main{};
    GetWindowRect(main_window, &main);
    int main_width = main.right - main.left, main_height = main.bottom - main.top;
    // Room for a list of 30 by 5 lines with a margin of one line on each side. With a LineHeight
    // of 16 the window is 514 wide and 112 high plus the caption.
    MessagePlace.width = static_cast<short>(32 * l + 2);
    MessagePlace.height = static_cast<short>(7 * l + GetSystemMetrics(SM_CYCAPTION));
    // Half the difference in width, counted from MainWindow's left: 700 wide at 100 with a 514
    // pixel window gives 93 + 100 = 193.
    MessagePlace.column = static_cast<short>(((main_width - MessagePlace.width) >> 1) + main.left);
    MessagePlace.row = static_cast<short>(main.top + main_height - l);
}

// Runs before each opening, since a remembered or first place may lie partly outside. On a 640
// pixel screen, a 514 pixel window at column 500 moves to 126.
void KeepOnScreen() {
    MessageWindowPlace& p = MessagePlace;
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    if (p.column < 0) p.column = 0;
    if (p.row < 0) p.row = 0;
    if (p.column + p.width > screen_w) p.column = static_cast<short>(screen_w - p.width);
    if (p.row + p.height > screen_h) p.row = static_cast<short>(screen_h - p.height);
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    int l = LineHeight;
    // MessagePlace holds outer sizes, so the caption is taken off to get the height to draw in.
    int w = MessagePlace.width, h = MessagePlace.height - GetSystemMetrics(SM_CYCAPTION);
    HPEN grey = CreatePen(PS_SOLID, 1, kGrey);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    // Two raised bevels along the edge, the inner one a pixel inside the outer.
    for (int i = 0; i < 2; ++i) {
        // White runs from the upper right over the upper left to the lower left, and grey goes on
        // from that same point back to the start. The lines depend on the current position, so
        // their order matters.
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveTo(dc, w - 3 - i, i);
        LineTo(dc, i, i);
        LineTo(dc, i, h - 2 - i);
        SelectObject(dc, grey);
        LineTo(dc, w - 3 - i, h - 2 - i);
        LineTo(dc, w - 3 - i, i);
    }
    // A sunken bevel around the list box.
    SelectObject(dc, grey);
    // Grey now comes first, on the top and left, which makes the edge look sunken. With a
    // LineHeight of 16 the list covers 16 to 496 across and 16 to 96 down, and the bevel runs from
    // 14 to 497 and 14 to 97.
    MoveTo(dc, w - l - 1, l - 2);
    LineTo(dc, l - 2, l - 2);
    LineTo(dc, l - 2, h - l + 1);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, w - l - 1, h - l + 1);
    Line(dc, w - l - 1, h - l + 1, w - l - 1, l - 2);
    // The grey pen must be out of the device context before it is deleted.
    SelectObject(dc, old_pen);
    DeleteObject(grey);
    EndPaint(window, &ps);
}

// Returns 0 even when the list box could not be made, as WM_CREATE would otherwise stop the whole
// window.
int Create(HWND window) {
    int l = LineHeight;
    HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, l, l, 30 * l, 5 * l,
                             window, static_cast<HMENU>(kMessageList), Instance, nullptr);
    if (list) FillMessageList(list);
    return 0;
}

}  // namespace

int RegisterMessageWindowClass(HINSTANCE instance) {
    WNDCLASS child{};
    child.style = CS_HREDRAW | CS_VREDRAW;
    child.lpfnWndProc = CHILDPROC;
    child.hInstance = instance;
    child.hIcon = LoadIcon(instance, "ICON_1");
    child.hCursor = LoadCursor(0, IDC_ARROW);
    child.hbrBackground = PatternBrush;
    child.lpszClassName = kChildClass;
    return RegisterProgramClass(&child);
}

int CreateMessageWindow(HWND main_window, LPCSTR caption) {
    if (MessageWindow) return 0;
    // A width of 0 marks a window never placed; later openings keep the remembered place.
    if (MessagePlace.width == 0) FirstPlace(main_window);
    KeepOnScreen();
    // A top-level window: ViewWindow as its parent makes MainWindow its owner.
    MessageWindow = CreateWindow(kChildClass, caption, WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX,
                                 MessagePlace.column, MessagePlace.row, MessagePlace.width,
                                 MessagePlace.height, ViewWindow, 0, Instance, nullptr);
    return MessageWindow ? 0 : 1;
}

LRESULT CHILDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            return Create(window);
        case WM_COMMAND:
            // In 16-bit messages wParam is the control's id, the low word of lParam its window and
            // the high word the notification.
            if (wparam == kMessageList && HIWORD(lparam) == LBN_SELCHANGE) {
                HWND list = static_cast<HWND>(LOWORD(lparam));
                ChooseMessageLine(window, list,
                                  static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)));
                return 0;
            }
            return DefWindowProc(window, message, wparam, lparam);
        case WM_MOVE:
            // The client's place less the border and the caption: the window's own.
            if (!IsIconic(window)) {
                // The place of an icon is not recorded, or the next window would open there. A
                // client area at 201 means a window at 200, past a border of one pixel.
                MessagePlace.column = static_cast<short>(LoSigned(lparam) - 1);
                MessagePlace.row =
                    static_cast<short>(HiSigned(lparam) - GetSystemMetrics(SM_CYCAPTION));
            }
            return 0;
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_CTLCOLOR:
            return static_cast<LRESULT>(DialogColours(static_cast<HDC>(wparam), lparam));
        case WM_DESTROY:
            // Lets CreateMessageWindow make a new window, since it does nothing while this handle
            // is set.
            MessageWindow = 0;
            return DefWindowProc(window, message, wparam, lparam);
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

void ResetMessageWindow() {
    if (MessageWindow && IsWindow(MessageWindow)) DestroyWindow(MessageWindow);
    MessageWindow = 0;
    MessagePlace = MessageWindowPlace{};
}
