/*
 * Sets up and draws the look shared by the program's windows: tool bar, patterned frame, logo, bar
 * window and dialog edges. RegisterLookClasses has to run first, since it registers the classes
 * the child windows need and makes the brush used by the frame and the dialogs. The tool bar is
 * built from a table, and its window handles are kept in table order. The logo and bar procedures
 * clear their global handles when their windows are destroyed, while the dialog procedure adds its
 * edge after the dialog's own painting. Raised and sunken edges are chains of white and grey
 * lines.
 */
#include "look/look.h"

#include <initializer_list>

#include "app/application_state.h"
#include "app/class_registration.h"
#include "app/commands_menu.h"
#include "app/settings.h"
#include "look/custom_control.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "support/text_utilities.h"

HBITMAP PatternBitmap = 0;
HBRUSH PatternBrush = 0;
short FrameSize = 0;
HWND LogoWindow = 0;
WORD LogoTime = 0;
HWND BarWindow = 0;
HWND ToolBarButtons[kToolBarButtons];

namespace {

constexpr COLORREF kGrey = RGB(127, 127, 127);
constexpr COLORREF kBarGreen = RGB(0, 255, 0);

// The logo's bitmap and size, and whether its least time has passed.
HBITMAP logo_bitmap = 0;
// This size serves when "PGM_LOGO" cannot be loaded; the window then opens without a picture.
int logo_width = 200;
int logo_height = 150;
BOOL logo_timer_fired = FALSE;

// The one dialog that wears the look, and the procedure it had.
FARPROC old_dialog_procedure = nullptr;
FARPROC dialog_thunk = nullptr;

// One button: its first window text, the command it posts, its left edge and its KivCustom kind.
// The text also names the bitmap resource, so its spelling must match the resource.
struct ToolBarEntry {
    const char* text;
    WORD command;
    int x;
    int kind;
};
// Buttons in a group are 23 apart but 24 wide, so neighbours share an outline column: -1 + 23 =
// 22, 22 + 23 = 45. A step of 32 between groups leaves a gap of 8 pixels, as from 45 + 24 = 69 to
// 77.
constexpr ToolBarEntry kToolBar[kToolBarButtons] = {
    {"SI_OPEN_UP", 102, -1, kCustomButton},
    {"SI_MARGE_UP", 105, 22, kCustomButton},
    {"SI_EXIT_UP", 199, 45, kCustomButton},
    {"SI_COPY_UP", 201, 77, kCustomButton},
    {"SI_DEFVIEW_UP", 301, 109, kCustomButton},
    {"SI_SMART_UP", 302, 132, kCustomButton},
    {"SI_NOMAL_UP", 304, 164, kCustomGreenLampButton},
    {"SI_ZOOM_UP", 305, 187, kCustomGreenLampButton},
    {"SI_AUTO_UP", 306, 210, kCustomGreenLampButton},
    {"SI_VIEW_UP", 701, 242, kCustomButton},
    {"SI_Help_UP", 901, 274, kCustomButton},
    {"SI_ABOUT_UP", 999, 297, kCustomButton},
};
constexpr int kButtonWidth = 24, kButtonHeight = 22;
// Positions in kToolBar of commands 304, 305, 306, 105 and 201. They must be changed whenever an
// entry is inserted or moved.
constexpr int kNormalButton = 6, kZoomButton = 7, kAutoButton = 8, kMergeButton = 1,
              kCopyButton = 3;

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// A chain of lines from the first point through the others.
void Chain(HDC dc, std::initializer_list<POINT> points) {
    // Needs at least one point, because the first is read without a test.
    auto p = points.begin();
    MoveTo(dc, p->x, p->y);
    // The chain's last point is not drawn, so callers give an end one pixel beyond the line they
    // want.
    for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
}
// Continues from the current position.
void ChainOn(HDC dc, std::initializer_list<POINT> points) {
    for (const POINT& p : points) LineTo(dc, p.x, p.y);
}

// Two lines of white along the top and left and two of grey along the right and bottom:
// the raised edge of a dialog, or the bar's outer well.
void RaisedEdge(HDC dc, HPEN grey, int r, int b) {
    // White goes first and grey over it. With r = 100 and b = 50 the grey lines lie on columns 99
    // and 98 and rows 49 and 48, and the corner pixels (99,0) and (0,49) stay white.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Chain(dc, {{0, b}, {0, 0}, {r, 0}});
    Chain(dc, {{1, b - 1}, {1, 1}, {r - 1, 1}});
    SelectObject(dc, grey);
    Chain(dc, {{r - 1, 1}, {r - 1, b - 1}, {0, b - 1}});
    Chain(dc, {{r - 2, 2}, {r - 2, b - 2}, {1, b - 2}});
}

// Two pixels for each unit, starting at x = 15: a value of 100 fills x 15 to 214, and with b = 38
// rows 15 to 22. Pen and brush share one colour so that the rectangle's outline is part of the
// bar. The old objects go back into the DC before the new ones are deleted.
void FillBar(HDC dc, int value, int b) {
    HPEN pen = CreatePen(PS_SOLID, 1, kBarGreen);
    HBRUSH brush = CreateSolidBrush(kBarGreen);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Rectangle(dc, 15, 15, 15 + 2 * value, b - 15);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

}  // namespace

int RegisterLookClasses(HINSTANCE instance, HINSTANCE previous) {
    // A later instance uses the classes the first one registered, but still needs its own brush
    // and settings below.
    if (!previous) {
        WNDCLASS wc{};
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        // Two words for each control: the lamp at byte 0 and the icon slot at byte 2. CS_DBLCLKS
        // is set for this class because picture controls act on double clicks; the other two
        // classes go without it.
        wc.cbWndExtra = 4;
        wc.lpfnWndProc = KIVCUSTOMPROC;
        wc.lpszClassName = kCustomClass;
        if (RegisterProgramClass(&wc)) return 1;
        wc.style = CS_VREDRAW | CS_HREDRAW;
        wc.cbWndExtra = 0;
        wc.lpfnWndProc = KIVLOGOPROC;
        wc.lpszClassName = kLogoClass;
        if (RegisterProgramClass(&wc)) return 1;
        // One word, holding the bar's value.
        wc.cbWndExtra = 2;
        wc.lpfnWndProc = KIVBARPROC;
        wc.lpszClassName = kBarClass;
        if (RegisterProgramClass(&wc)) return 1;
    }
    PatternBitmap = LoadBitmap(instance, "WHGRAY_PTN");
    PatternBrush = PatternBitmap ? CreatePatternBrush(PatternBitmap) : 0;
    LogoWindow = 0;
    BarWindow = 0;
    // A time for the logo must therefore be set after this call and before the logo window is
    // created, when its timer starts.
    LogoTime = 0;
    ResetCustomControls();
    FrameSize = 0;
    char text[kPathBufferSize];
    GetPrivateProfileString("KIV FRAME", "size", "", text, sizeof text, ProgramIni);
    if (text[0]) FrameSize = static_cast<short>(NumberOf(text));
    return 0;
}

void DeleteLookObjects() {
    if (PatternBrush) DeleteObject(PatternBrush);
    if (PatternBitmap) DeleteObject(PatternBitmap);
    // Zeroed so that a second call does nothing and PaintMainFrame does not select a deleted
    // brush.
    PatternBrush = 0;
    PatternBitmap = 0;
}

// Also gives 0 for a listed command whose button has not been made.
HWND ToolBarButton(WORD command) {
    for (int i = 0; i < kToolBarButtons; ++i) {
        if (kToolBar[i].command == command) return ToolBarButtons[i];
    }
    return 0;
}

int ToolBarWidth() {
    // The last button starts at 297 and is 24 wide, so the result is 322.
    return kToolBar[kToolBarButtons - 1].x + kButtonWidth + 1;
}

int CreateToolBar(HWND main_window) {
    auto make = [&](int i) {
        const ToolBarEntry& e = kToolBar[i];
        // The kind goes into the low byte of the style, where the control's procedure reads it,
        // and the command becomes the control id that a click posts. From y = -1 a height of 22
        // reaches row 20, which leaves row 21 of the strip for its grey lower line.
        ToolBarButtons[i] =
            CreateWindow(kCustomClass, e.text, WS_CHILD | WS_VISIBLE | static_cast<DWORD>(e.kind),
                         e.x, -1, kButtonWidth, kButtonHeight, main_window,
                         static_cast<HMENU>(e.command), Instance, nullptr);
        return ToolBarButtons[i] != 0;
    };
    for (int i = 0; i <= kAutoButton; ++i) {
        if (!make(i)) return 1;
    }
    // The lamps can be set only once these buttons exist. Modes 0, 1 and 2 light one lamp each:
    // Auto, Normal and Zoom. Other modes leave all three dark, since extra window words start at
    // 0.
    if (DisplayMode == 0 || DisplayMode == 1 || DisplayMode == 2) {
        SetWindowWord(ToolBarButtons[kNormalButton], 0, DisplayMode == 1);
        SetWindowWord(ToolBarButtons[kZoomButton], 0, DisplayMode == 2);
        SetWindowWord(ToolBarButtons[kAutoButton], 0, DisplayMode == 0);
    }
    for (int i = kAutoButton + 1; i < kToolBarButtons; ++i) {
        if (!make(i)) return 1;
    }
    CheckCommand(main_window, 302, MF_CHECKED);
    // EnableWindow sends WM_ENABLE, on which KIVCUSTOMPROC changes the text's suffix to GRAY and
    // so the bitmap.
    if (!FileShown) {
        EnableWindow(ToolBarButtons[kMergeButton], FALSE);
        EnableWindow(ToolBarButtons[kCopyButton], FALSE);
    }
    ToolBarShown = TRUE;
    return 0;
}

int FrameWidth() {
    return FrameSize != 0 ? FrameSize : LineHeight;
}

void PaintMainFrame(HWND main_window, int t, BOOL vertical, BOOL horizontal) {
    HPEN grey = CreatePen(PS_SOLID, 1, kGrey);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(main_window, &ps);
    RECT client;
    GetClientRect(main_window, &client);
    int r = client.right, b = client.bottom;
    if (IsIconic(main_window)) {
        SelectObject(dc, GetStockObject(WHITE_PEN));
        Chain(dc, {{r - 2, 0}, {0, 0}, {0, b - 1}});
        Chain(dc, {{r - 3, 1}, {1, 1}, {1, b - 2}});
        SelectObject(dc, grey);
        Chain(dc, {{r - 1, 0}, {r - 1, b - 1}, {-1, b - 1}});
        Chain(dc, {{r - 2, 1}, {r - 2, b - 2}, {0, b - 2}});
    } else {
        int top = 0;
        if (t > 0) {
            top = t;
            SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
            SelectObject(dc, GetStockObject(NULL_PEN));
            // With NULL_PEN a rectangle comes out one pixel smaller at the right and bottom, so
            // row t - 1 is left for the grey line drawn below.
            Rectangle(dc, -1, -1, r + 1, t);
            SelectObject(dc, GetStockObject(WHITE_PEN));
            Chain(dc, {{r - 1, 0}, {0, 0}, {0, t}});
            SelectObject(dc, grey);
            Chain(dc, {{0, t - 1}, {r - 1, t - 1}, {r - 1, 0}});
        }
        int m = FrameWidth();
        SelectObject(dc, GetStockObject(NULL_PEN));
        if (PatternBrush) {
            // Has to come before the brush is selected, so that GDI aligns the pattern afresh and
            // does not reuse an earlier origin.
            UnrealizeObject(PatternBrush);
            SelectObject(dc, PatternBrush);
        }
        SetBrushOrg(dc, 1, 1);
        // Lacking a pen, each strip stops one pixel short at its right and bottom; the edge lines
        // or the next strip cover the rest. With m = 16 the left strip fills x 0 to 14 and the
        // sunken edge takes x = 15.
        Rectangle(dc, 0, top, r, top + m);
        Rectangle(dc, 0, b - m, r, b);
        Rectangle(dc, 0, top + m - 1, m, b - m + 1);
        Rectangle(dc, r - m, top + m - 1, r, b - m + 1);
        // The raised outer edge, then the sunken edge around the view.
        SelectObject(dc, GetStockObject(WHITE_PEN));
        Chain(dc, {{0, b - 1}, {0, top}, {r, top}});
        SelectObject(dc, grey);
        Chain(dc, {{r - 1, top + 1}, {r - 1, b - 1}, {-1, b - 1}});
        Chain(dc, {{m - 1, b - m}, {m - 1, top + m - 1}, {r - m, top + m - 1}});
        SelectObject(dc, GetStockObject(WHITE_PEN));
        // Goes on from (r - m, top + m - 1), where the grey chain ended, so nothing in between may
        // move the current position.
        ChainOn(dc, {{r - m, b - m}, {m - 2, b - m}});
        SelectObject(dc, GetStockObject(BLACK_PEN));
        if (vertical) Line(dc, r - m - 1, top + m, r - m - 1, b - m);
        if (horizontal) Line(dc, r - m - 1, b - m - 1, m - 1, b - m - 1);
    }
    // Takes the grey pen and PatternBrush out of the DC, as grey is deleted below and the brush
    // must be free for DeleteLookObjects.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EndPaint(main_window, &ps);
    DeleteObject(grey);
}

// WM_CLOSE is ignored until the timer has fired, and the timer then posts WM_CLOSE itself, so the
// window goes when the time is up even if nobody asks again. With LogoTime 0 the first WM_CLOSE
// closes it.
LRESULT KIVLOGOPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: {
            logo_width = 200;
            logo_height = 150;
            logo_timer_fired = FALSE;
            logo_bitmap = LoadBitmap(Instance, "PGM_LOGO");
            if (logo_bitmap) {
                BITMAP bm{};
                GetObject(logo_bitmap, sizeof bm, &bm);
                logo_width = bm.bmWidth;
                logo_height = bm.bmHeight;
            }
            // On a screen 640 wide a logo 200 wide is placed at x = 220.
            MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - logo_width) >> 1,
                       (GetSystemMetrics(SM_CYSCREEN) - logo_height) >> 1, logo_width + 2,
                       logo_height + 2, FALSE);
            // Without a running timer WM_CLOSE would be refused for good, so a failed SetTimer
            // sets the time to 0.
            if (LogoTime > 0 && !SetTimer(window, 1, LogoTime, nullptr)) LogoTime = 0;
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (logo_bitmap) {
                HDC memory = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(memory, logo_bitmap);
                BitBlt(dc, 0, 0, logo_width, logo_height, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_TIMER:
            logo_timer_fired = TRUE;
            PostMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            if (LogoTime > 0) {
                if (!logo_timer_fired) return 0;
                KillTimer(window, 1);
            }
            return DefWindowProc(window, message, wparam, lparam);
        case WM_DESTROY:
            if (logo_bitmap) DeleteObject(logo_bitmap);
            logo_bitmap = 0;
            LogoWindow = 0;
            return DefWindowProc(window, message, wparam, lparam);
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

LRESULT KIVBARPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: {
            SetWindowWord(window, 0, 0);
            POINT corner{0, 0};
            // Turns the corner of MainWindow's client area into screen coordinates, so MainWindow
            // must exist before the bar is created.
            ClientToScreen(MainWindow, &corner);
            MoveWindow(window, corner.x + 20, corner.y + 50, 232, 38, FALSE);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            int r = client.right, b = client.bottom;
            HPEN grey = CreatePen(PS_SOLID, 1, kGrey);
            SelectObject(dc, GetStockObject(WHITE_PEN));
            Chain(dc, {{0, b}, {0, 0}, {r, 0}});
            Chain(dc, {{1, b - 1}, {1, 1}, {r - 1, 1}});
            // The well has its colours the other way round from the outer edge, white at the right
            // and bottom and grey at the left and top, which makes it look sunken. Its lines at 14
            // lie just outside the bar, which starts at 15.
            Chain(dc, {{r - 15, 14}, {r - 15, b - 15}, {14, b - 15}});
            SelectObject(dc, grey);
            Chain(dc, {{r - 1, 1}, {r - 1, b - 1}, {0, b - 1}});
            Chain(dc, {{r - 2, 2}, {r - 2, b - 2}, {1, b - 2}});
            Chain(dc, {{14, b - 15}, {14, 14}, {r - 15, 14}});
            // Takes grey out of the DC so it can be deleted; FillBar then puts this black pen back
            // when it is done.
            SelectObject(dc, GetStockObject(BLACK_PEN));
            FillBar(dc, static_cast<short>(GetWindowWord(window, 0)), b);
            EndPaint(window, &ps);
            DeleteObject(grey);
            return 0;
        }
        case WM_DESTROY:
            BarWindow = 0;
            return DefWindowProc(window, message, wparam, lparam);
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

// Stores the value first, so a later WM_PAINT draws the same bar even when no DC is available now.
// The bar is drawn over what is already there, which suits a growing value; a shorter bar shows
// only after a repaint with erasing.
void SetBarValue(HWND bar, WORD value) {
    SetWindowWord(bar, 0, value);
    RECT client;
    GetClientRect(bar, &client);
    HDC dc = GetDC(bar);
    if (!dc) return;
    FillBar(dc, static_cast<short>(value), client.bottom);
    ReleaseDC(bar, dc);
}

// The high word of lparam is the type of control asking. PatternBrush is 0 when its bitmap could
// not be loaded, and the dialog itself then gets the same answer as an edit field.
HBRUSH DialogColours(HDC dc, LPARAM lparam) {
    WORD type = HIWORD(lparam);
    if (type == CTLCOLOR_MSGBOX || type == CTLCOLOR_EDIT) return 0;
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(192, 192, 192));
    SetTextColor(dc, RGB(0, 0, 0));
    if (type == CTLCOLOR_DLG) return PatternBrush;
    return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

LRESULT KIVDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // The edge's place depends on the client size, so without a full repaint the old lines would
    // stay inside an enlarged dialog. UpdateWindow comes back to this procedure as WM_PAINT.
    if (message == WM_SIZE) {
        InvalidateRect(dialog, nullptr, TRUE);
        UpdateWindow(dialog);
    }
    // The dialog paints first and the edge goes on top. That painting has already used up the
    // update region, so the edge is drawn through GetDC, which is not clipped to it.
    LRESULT result = old_dialog_procedure
                         ? CallWindowProc(old_dialog_procedure, dialog, message, wparam, lparam)
                         : DefWindowProc(dialog, message, wparam, lparam);
    if (message != WM_PAINT) return result;
    HDC dc = GetDC(dialog);
    if (!dc) return 0;
    RECT client;
    GetClientRect(dialog, &client);
    HPEN grey = CreatePen(PS_SOLID, 1, kGrey);
    RaisedEdge(dc, grey, client.right, client.bottom);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    ReleaseDC(dialog, dc);
    DeleteObject(grey);
    return 0;
}

// The saved procedure and the thunk are single globals, so a second dialog installed before the
// first is removed would overwrite what the first needs. KIVDLGPROC hands messages on through the
// saved procedure, so it is stored before the new one is set.
void InstallDialogLook(HWND dialog) {
    old_dialog_procedure = nullptr;
    dialog_thunk = nullptr;
    old_dialog_procedure = LongToProc(GetWindowLong(dialog, GWL_WNDPROC));
    if (old_dialog_procedure) {
        dialog_thunk = MakeProcInstance(ToFarProc(KIVDLGPROC), Instance);
        SetWindowLong(dialog, GWL_WNDPROC, ProcToLong(dialog_thunk));
    }
}

void RemoveDialogLook(HWND dialog) {
    // The old procedure must be back before the thunk is freed, or the next message would go
    // through a freed thunk. Clearing both afterwards makes a repeated call harmless.
    if (old_dialog_procedure) SetWindowLong(dialog, GWL_WNDPROC, ProcToLong(old_dialog_procedure));
    if (dialog_thunk) FreeProcInstance(dialog_thunk);
    old_dialog_procedure = nullptr;
    dialog_thunk = nullptr;
}

// Window handles are only dropped here; no window is destroyed and no dialog gets its old
// procedure back.
void ResetLook() {
    DeleteLookObjects();
    FrameSize = 0;
    LogoWindow = 0;
    LogoTime = 0;
    BarWindow = 0;
    logo_bitmap = 0;
    logo_timer_fired = FALSE;
    for (HWND& h : ToolBarButtons) h = 0;
    old_dialog_procedure = nullptr;
    dialog_thunk = nullptr;
    ResetCustomControls();
}
