// The control classes, the drawing they share, push buttons, check boxes, radio buttons,
// group boxes and static texts.
#include "platform/user/controls.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/kernel/codepage.h"
#include "platform/user/user_dc.h"
#include "platform/user/user_state.h"
#include "win/kernel.h"

namespace win::user {

namespace {

// Every control class is global, so windows of any module can be created from it. The zeroed
// fields leave the class without a background brush, which is why the button and static procedures
// answer WM_ERASEBKGND themselves and do their filling in WM_PAINT.
void Register(const char* name, WindowProcedure proc, UINT style, int extra, int cursor_id) {
    WNDCLASS wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    // Instance 0 makes LoadCursor look among the system cursors, with the number passed in place
    // of a name.
    wc.hCursor = LoadCursor(0, MAKEINTRESOURCE(static_cast<WORD>(cursor_id)));
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

RECT ClientOf(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return r;
}

COLORREF Sys(int index) {
    return GetSysColor(index);
}

}  // namespace

void RegisterControlClasses() {
    constexpr int kArrow = 32512, kBeam = 32513;
    // CS_DBLCLKS turns the second press of a quick pair into WM_LBUTTONDBLCLK. ButtonProc handles
    // that message like a plain press, so fast clicking loses no clicks.
    Register("button", ButtonProc, CS_DBLCLKS | CS_PARENTDC, 0, kArrow);
    Register("static", StaticProc, CS_PARENTDC, 0, kArrow);
    Register("edit", EditProc, CS_DBLCLKS | CS_PARENTDC, 0, kBeam);
    Register("listbox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, kArrow);
    // DLGWINDOWEXTRA reserves the extra bytes that each dialog window keeps with its handle.
    Register(kDialogClass, DialogClassProc, CS_SAVEBITS, DLGWINDOWEXTRA, kArrow);
}

// The buffer has one byte more than the text length, because GetWindowText writes a closing NUL. A
// five-byte title gets six bytes, and the string is then cut to the five reported as copied. A
// negative count gives an empty string.
std::string WindowTextOf(HWND h) {
    std::string text(static_cast<std::size_t>(GetWindowTextLength(h)) + 1, '\0');
    int n = GetWindowText(h, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(n, 0)));
    return text;
}

// The name comes back with A to Z lowered, so callers compare it with lower-case literals such as
// "button". Names over 63 bytes are cut to fit the buffer.
std::string ClassOf(HWND h) {
    char name[64] = {};
    GetClassName(h, name, sizeof name);
    std::string s(name);
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

// The parent gets the control's id in wparam, and in lparam the handle in the low word and the
// code in the high word. SendMessage returns only after the parent has handled it, and the parent
// may change or destroy the control meanwhile, so callers do this last.
void Notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
                MAKELPARAM(control, code));
}

// The parent is asked first and may set the text and background colours in dc while it answers.
// Without a parent, or when it answers 0, the system colours for this control type are used.
// Callers only paint with the brush and do not delete it, and they set any colour of their own
// after this call.
HBRUSH ControlColours(HWND control, HDC dc, WORD type) {
    HWND parent = GetParent(control);
    HBRUSH brush = 0;
    if (parent) {
        brush =
            static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, type)));
    }
    if (!brush) brush = static_cast<HBRUSH>(SystemCtlColor(dc, type));
    return brush;
}

// The right and bottom edges are outside the filled area, as FillRect has it. The callers below
// rely on that: a rectangle from y to y + 1 is a line one pixel thick.
void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

void DrawFocusDots(HDC dc, const RECT& r) {
    // Every other pixel inverted, so drawing it twice takes it away.
    auto dot = [&](int x, int y) {
        COLORREF c = GetPixel(dc, x, y);
        SetPixel(dc, x, y, RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
    };
    for (int x = r.left; x < r.right; x += 2) {
        dot(x, r.top);
        // In a rectangle one pixel high the top and bottom rows are the same, and inverting them
        // twice would wipe out the dots.
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The sides begin two pixels down, which keeps the spacing from the corner dot, and stop above
    // the bottom row, so no corner is inverted twice. A 5 by 5 rectangle gets dots at x 0, 2 and 4
    // in its top and bottom rows, and at y 2 on each side.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
}

void DrawButtonFace(HDC dc, const RECT& r, bool is_default, bool pressed) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // Four pixels is the least size at which the two-pixel borders of a default button do not
    // overlap.
    if (w < 4 || h < 4) return;
    int border = is_default ? 2 : 1;
    COLORREF black = Sys(COLOR_WINDOWFRAME);
    // The border, its corners left out.
    FillSolid(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + border}, black);
    FillSolid(dc, RECT{r.left + 1, r.bottom - border, r.right - 1, r.bottom}, black);
    FillSolid(dc, RECT{r.left, r.top + 1, r.left + border, r.bottom - 1}, black);
    FillSolid(dc, RECT{r.right - border, r.top + 1, r.right, r.bottom - 1}, black);
    RECT in{r.left + border, r.top + border, r.right - border, r.bottom - border};
    FillSolid(dc, in, Sys(COLOR_BTNFACE));
    COLORREF shadow = Sys(COLOR_BTNSHADOW), light = Sys(COLOR_BTNHIGHLIGHT);
    // A pushed face has a thin shadow at the top and left and no light edge, so it looks sunk.
    // PaintButton moves the text by one pixel to match.
    if (pressed) {
        FillSolid(dc, RECT{in.left, in.top, in.right, in.top + 1}, shadow);
        FillSolid(dc, RECT{in.left, in.top, in.left + 1, in.bottom}, shadow);
        return;
    }
    // A raised face has a light edge one pixel thick and a shadow two pixels thick. For an inner
    // face of 20 by 10, the light takes x 0 to 18 of the top row and y 0 to 8 of the left column.
    // The shadow takes rows 8 and 9 from x 1, and columns 18 and 19 from y 1. The two corners
    // where they would meet keep the face colour.
    FillSolid(dc, RECT{in.left, in.top, in.right - 1, in.top + 1}, light);
    FillSolid(dc, RECT{in.left, in.top, in.left + 1, in.bottom - 1}, light);
    FillSolid(dc, RECT{in.left + 1, in.bottom - 2, in.right, in.bottom}, shadow);
    FillSolid(dc, RECT{in.right - 2, in.top + 1, in.right, in.bottom}, shadow);
}

// The result is the character after the first single '&', with A to Z lowered, or 0 if there is
// none: "&File" gives 'f', and "A && &B" gives 'b'. Whoever compares a key with it must lower the
// key too.
unsigned MnemonicOf(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Two-byte characters are stepped over whole, since a second byte may itself lie in the
        // lead byte range and would throw the scan out of step.
        if (cp932::IsLeadByte(c) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (c != '&' || i + 1 >= text.size()) continue;
        auto next = static_cast<unsigned char>(text[i + 1]);
        if (next == '&') {
            ++i;
            continue;
        }
        // A two-byte character cannot be a mnemonic here, and the search ends with it.
        // DrawMnemonicText still underlines such a character.
        if (cp932::IsLeadByte(next)) return 0;
        return next >= 'A' && next <= 'Z' ? next + 32u : next;
    }
    return 0;
}

// The '&' marks are taken out first, then the plain text is measured, drawn and underlined.
// "&Save" becomes "Save" with the underline at offset 0, and "A&&B" becomes "A&B" with none. With
// prefix false each '&' stays as text. The result is the rectangle the text takes up, which
// PaintButton uses to place the focus dots.
RECT DrawMnemonicText(HDC dc, std::string_view text, const RECT& r, UINT format, bool prefix) {
    std::string plain;
    int underline = -1;  // byte offset in plain of the underlined character
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (cp932::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            plain += c;
            plain += text[++i];
            continue;
        }
        if (prefix && c == '&' && i + 1 < text.size()) {
            ++i;
            // Only the first mark is underlined, in line with MnemonicOf, but later marks are
            // still removed. The offset is taken before the character is added, so it points at
            // that character in plain.
            if (text[i] != '&' && underline < 0) underline = static_cast<int>(plain.size());
            plain += text[i];
            if (cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
                plain += text[++i];
            }
            continue;
        }
        plain += c;
    }
    RECT box = r;
    // DT_CALCRECT only measures, changing box and drawing nothing. DT_NOPREFIX is needed here and
    // in the real drawing, or an '&' left over from "&&" would be read as a mark again.
    DrawText(dc, plain.c_str(), static_cast<int>(plain.size()), &box,
             format | DT_CALCRECT | DT_NOPREFIX);
    int bw = box.right - box.left, bh = box.bottom - box.top;
    // Place the bounds as the format places the text.
    RECT bounds{r.left, r.top, r.left + bw, r.top + bh};
    // Text 40 pixels wide in a rectangle 100 wide starts 30 pixels from its left edge.
    if (format & DT_CENTER) bounds.left = r.left + (r.right - r.left - bw) / 2;
    if (format & DT_RIGHT) bounds.left = r.right - bw;
    // DrawText centres vertically only together with DT_SINGLELINE, so the bounds follow the same
    // condition.
    if ((format & DT_VCENTER) && (format & DT_SINGLELINE)) {
        bounds.top = r.top + (r.bottom - r.top - bh) / 2;
    }
    bounds.right = bounds.left + bw;
    bounds.bottom = bounds.top + bh;
    RECT draw = r;
    DrawText(dc, plain.c_str(), static_cast<int>(plain.size()), &draw, format | DT_NOPREFIX);
    // The underline, where the text stands on one line.
    if (underline >= 0 && bh <= 16) {
        // The underline runs from the width of the text before the character to the width of the
        // text through it. If each character is 8 pixels wide, offset 2 gives 16 to 24. Widths
        // measured from the start of the text say nothing about a second line, hence the limit on
        // height.
        DWORD before = GetTextExtent(dc, plain.c_str(), underline);
        // A two-byte character is measured with both its bytes, so the line runs under all of it.
        int n = cp932::IsLeadByte(static_cast<unsigned char>(plain[underline])) ? 2 : 1;
        DWORD with = GetTextExtent(dc, plain.c_str(), underline + n);
        int x1 = bounds.left + LOWORD(before), x2 = bounds.left + LOWORD(with);
        FillSolid(dc, RECT{x1, bounds.top + 15, x2, bounds.top + 16}, GetTextColor(dc));
    }
    return bounds;
}

// ---- Push buttons, check boxes, radio buttons, group boxes ---------------------------

namespace {

// What a button remembers between messages. Pressed and tracking are separate because dragging the
// pointer off the button lets it up while the mouse is still being followed, and dragging back
// pushes it in again.
struct ButtonState {
    // 0 is clear, 1 is checked and 2 is the third state, which only the three-state kinds reach.
    UINT check = 0;
    bool pressed = false;  // shown pushed in
    // Set from a mouse press on the button until the release or the loss of focus.
    bool tracking = false;
};

// Entries are made in WM_NCCREATE and erased in WM_NCDESTROY. A reference to an entry stays good
// while others come and go, but not once its own window is destroyed. Looking up an unknown handle
// adds a default entry.
std::map<HWND, ButtonState>& Buttons() {
    static std::map<HWND, ButtonState> buttons;
    return buttons;
}

// The low four bits of the style hold one kind as a number, not as separate flags, so it has to be
// compared whole.
DWORD Kind(HWND h) {
    return StyleOf(h) & 0x0F;
}

// User and owner-drawn buttons count as push buttons, so they share the same face, dialog codes
// and click handling.
bool IsPush(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON ||
           kind == BS_OWNERDRAW;
}

bool IsCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void Redraw(HWND h) {
    InvalidateRect(h, nullptr, TRUE);
}

// An unchanged value causes no repaint. The range is not checked here: BM_SETCHECK limits the
// value before calling, and Click works out only valid ones.
void SetCheck(HWND h, UINT check) {
    ButtonState& b = Buttons()[h];
    if (b.check == check) return;
    b.check = check;
    Redraw(h);
}

// The automatic kinds change their mark before the parent is told, so a parent that asks for the
// check state while handling BN_CLICKED sees the new one. The other kinds only notify and leave
// the mark to the parent.
void Click(HWND h) {
    DWORD kind = Kind(h);
    if (kind == BS_AUTOCHECKBOX) {
        SetCheck(h, Buttons()[h].check ? 0 : 1);
    } else if (kind == BS_AUTO3STATE) {
        // The state goes from 0 to 1 to 2 and back to 0.
        SetCheck(h, (Buttons()[h].check + 1) % 3);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // The other radio buttons of its group go out.
        HWND parent = GetParent(h);
        // Without a parent there is no group to walk, and the loop is skipped.
        HWND first = parent ? GetNextDlgGroupItem(parent, h, FALSE) : 0;
        for (HWND c = first; c;) {
            if (c != h && ClassOf(c) == "button" && IsRadio(Kind(c))) {
                SendMessage(c, BM_SETCHECK, 0, 0);
            }
            c = GetNextDlgGroupItem(parent, c, FALSE);
            // GetNextDlgGroupItem wraps round at the end of the group, so meeting the first item
            // again means that all have been visited.
            if (c == first) break;
        }
        SetCheck(h, 1);
    }
    // This comes last because the parent may destroy the button while it handles the message.
    Notify(h, BN_CLICKED);
}

// Each row is twelve pixels and a closing NUL, hence the 13. A '#' here is a pixel of the ring,
// and a '#' in kRadioDot is a pixel of the dot laid over it when the button is checked.
const unsigned char kRadioRows[12][13] = {
    "....####....", "..##....##..", ".#........#.", ".#........#.", "#..........#", "#..........#",
    "#..........#", "#..........#", ".#........#.", ".#........#.", "..##....##..", "....####....",
};
const unsigned char kRadioDot[12][13] = {
    "............", "............", "............", "....####....", "...######...", "...######...",
    "...######...", "...######...", "....####....", "............", "............", "............",
};

// Push buttons and group boxes are drawn and left early; the rest of the method handles check
// boxes and radio buttons. The background brush is fetched before the text colours are set, as the
// parent may change the colours in dc when asked for it.
void PaintButton(HWND h, HDC dc) {
    DWORD style = StyleOf(h), kind = style & 0x0F;
    RECT r = ClientOf(h);
    ButtonState& b = Buttons()[h];
    bool focused = GetFocus() == h;
    bool enabled = IsWindowEnabled(h);
    std::string text = WindowTextOf(h);
    HBRUSH background = ControlColours(h, dc, CTLCOLOR_BTN);
    SetBkMode(dc, TRANSPARENT);
    if (IsPush(kind)) {
        FillRect(dc, &r, background);
        DrawButtonFace(dc, r, kind == BS_DEFPUSHBUTTON, b.pressed);
        // A push button takes its text colour from the system, whatever the parent chose.
        SetTextColor(dc, enabled ? Sys(COLOR_BTNTEXT) : Sys(COLOR_GRAYTEXT));
        RECT t = r;
        if (b.pressed) OffsetRectBy(t, 1, 1);
        RECT bounds = DrawMnemonicText(dc, text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true);
        if (focused) {
            RECT f{bounds.left - 2, bounds.top, bounds.right + 2, bounds.bottom};
            // The dots stay three pixels inside the button even when the text is wider than the
            // button.
            f.left = std::max(f.left, t.left + 3);
            f.right = std::min(f.right, t.right - 3);
            DrawFocusDots(dc, f);
        }
        return;
    }
    FillRect(dc, &r, background);
    // An enabled control keeps the text colour the parent left in dc, and only a disabled one is
    // overridden with grey.
    SetTextColor(dc, enabled ? GetTextColor(dc) : Sys(COLOR_GRAYTEXT));
    if (kind == BS_GROUPBOX) {
        // The frame starts 7 pixels down so that its top line runs through the middle of the
        // 16-pixel caption.
        RECT frame{r.left, r.top + 7, r.right, r.bottom};
        FrameSolid(dc, frame, Sys(COLOR_WINDOWFRAME));
        if (!text.empty()) {
            RECT t{r.left + 8, r.top, r.right - 8, r.top + 16};
            RECT calc = t;
            DrawText(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
            // The frame line is wiped out behind the caption, with two pixels to spare at each
            // end, before the text is drawn. The measured width is limited to the space for the
            // caption, so a long one does not wipe past the corner.
            RECT gap{t.left - 2, t.top, std::min(t.right, calc.right) + 2, t.top + 16};
            FillRect(dc, &gap, background);
            DrawMnemonicText(dc, text, t, DT_LEFT | DT_SINGLELINE, true);
        }
        return;
    }
    // Check boxes and radio buttons: the mark, then the text beside it.
    constexpr int kMark = 12;
    bool left_text = (style & BS_LEFTTEXT) != 0;
    int mark_x = left_text ? r.right - kMark : r.left;
    // In a control 20 pixels high the 12-pixel mark starts at y 4.
    int mark_y = r.top + (r.bottom - r.top - kMark) / 2;
    COLORREF black = Sys(COLOR_WINDOWFRAME);
    if (IsRadio(kind)) {
        for (int y = 0; y < kMark; ++y) {
            for (int x = 0; x < kMark; ++x) {
                // A '.' is inside the ring when exactly one '#' stands to its left in the row. In
                // "#..........#" that is x 1 to 10, which get the window colour unless the dot
                // covers them. Pixels that are neither ring, dot nor inside keep the background.
                bool inside = kRadioRows[y][x] == '.' && x > 0 && x < kMark - 1 &&
                              std::count(kRadioRows[y], kRadioRows[y] + x, '#') == 1;
                if (kRadioRows[y][x] == '#' || (b.check && kRadioDot[y][x] == '#')) {
                    SetPixel(dc, mark_x + x, mark_y + y, black);
                } else if (inside) {
                    SetPixel(dc, mark_x + x, mark_y + y, Sys(COLOR_WINDOW));
                }
            }
        }
    } else {
        RECT box{mark_x, mark_y, mark_x + kMark, mark_y + kMark};
        // The third state is shown as a box filled with the button colour and without a cross.
        FillSolid(dc, box, b.check == 2 ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
        FrameSolid(dc, box, black);
        if (b.check == 1) {
            // Both diagonals are drawn in one pass, from 1 to 10, which keeps them within the
            // frame: at i 1 the pixels are at x 1 and x 10.
            for (int i = 1; i < kMark - 1; ++i) {
                SetPixel(dc, mark_x + i, mark_y + i, black);
                SetPixel(dc, mark_x + kMark - 1 - i, mark_y + i, black);
            }
        }
    }
    if (b.pressed) FrameSolid(dc, RECT{mark_x, mark_y, mark_x + kMark, mark_y + kMark}, black);
    RECT t = r;
    if (left_text) {
        t.right = mark_x - 4;
    } else {
        t.left = mark_x + kMark + 4;
    }
    RECT bounds = DrawMnemonicText(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, true);
    // With no text there is nothing to put the dots around, so focus is not shown.
    if (focused && !text.empty()) {
        DrawFocusDots(dc, RECT{bounds.left - 1, bounds.top, bounds.right + 1, bounds.bottom});
    }
}

}  // namespace

// Code outside can click a button through this without the mouse or keyboard. Windows of other
// classes are ignored, but the enabled state is not looked at.
void ClickButton(HWND button) {
    if (ClassOf(button) == "button") Click(button);
}

void OffsetRectBy(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Mouse and space bar take the same path: BM_SETSTATE shows the button pushed or let up, and Click
// runs on release. WM_PAINT draws whatever state has been stored by then.
LRESULT ButtonProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCREATE:
            // A fresh entry replaces anything stored under this handle before.
            Buttons()[h] = ButtonState{};
            return DefWindowProc(h, message, wparam, lparam);
        case WM_NCDESTROY:
            Buttons().erase(h);
            return 0;
        // The dialog code learns from these answers which button is the default one and which are
        // radio buttons. Group boxes answer as static controls, since they take no input.
        case WM_GETDLGCODE: {
            DWORD kind = Kind(h);
            if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (IsPush(kind)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (kind == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        }
        case BM_GETCHECK:
            return IsCheck(Kind(h)) || IsRadio(Kind(h)) ? Buttons()[h].check : 0;
        case BM_SETCHECK: {
            DWORD kind = Kind(h);
            if (!IsCheck(kind) && !IsRadio(kind)) return 0;
            // Larger values are lowered to the highest state the kind has: 2 sent to a plain check
            // box checks it as 1.
            UINT max = (kind == BS_3STATE || kind == BS_AUTO3STATE) ? 2 : 1;
            SetCheck(h, std::min<UINT>(wparam, max));
            return 0;
        }
        case BM_GETSTATE: {
            ButtonState& b = Buttons()[h];
            // The check state is in the low two bits, 4 means pushed and 8 means focused. A
            // checked button that is held down with the focus gives 1 + 4 + 8 = 13.
            return (b.check & 3) | (b.pressed ? 4 : 0) | (GetFocus() == h ? 8 : 0);
        }
        case BM_SETSTATE: {
            ButtonState& b = Buttons()[h];
            if (b.pressed != (wparam != 0)) {
                b.pressed = wparam != 0;
                Redraw(h);
            }
            return 0;
        }
        case BM_SETSTYLE: {
            // Only the low word, which holds the button's own styles, is replaced. The window
            // styles in the high word, such as visible and disabled, are kept.
            DWORD style = (StyleOf(h) & ~0xFFFFu) | (wparam & 0xFFFFu);
            SetWindowLong(h, GWL_STYLE, static_cast<LONG>(style));
            if (lparam) Redraw(h);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (Kind(h) == BS_GROUPBOX) return 0;
            ButtonState& b = Buttons()[h];
            // Capture brings the later moves and the release here even when the pointer has left
            // the button.
            SetCapture(h);
            b.tracking = true;
            if (GetFocus() != h) SetFocus(h);
            SendMessage(h, BM_SETSTATE, TRUE, 0);
            return 0;
        }
        case WM_MOUSEMOVE: {
            ButtonState& b = Buttons()[h];
            if (!b.tracking) return 0;
            // The coordinates have to be read as signed, because a captured pointer can be left of
            // or above the client area: 0xFFFF is -1, not 65535.
            POINT p{LoSigned(static_cast<DWORD>(lparam)), HiSigned(static_cast<DWORD>(lparam))};
            SendMessage(h, BM_SETSTATE, RectContains(ClientOf(h), p), 0);
            return 0;
        }
        case WM_LBUTTONUP: {
            ButtonState& b = Buttons()[h];
            if (!b.tracking) return 0;
            b.tracking = false;
            // Whether the pointer was still on the button is read from pressed before BM_SETSTATE
            // clears it. Letting go outside therefore cancels the click.
            bool inside = b.pressed;
            if (GetCapture() == h) ReleaseCapture();
            SendMessage(h, BM_SETSTATE, FALSE, 0);
            if (inside) Click(h);
            return 0;
        }
        case WM_KEYDOWN:
            // Repeated key messages while space is held do no harm, since BM_SETSTATE ignores an
            // unchanged state.
            if (wparam == VK_SPACE && Kind(h) != BS_GROUPBOX) SendMessage(h, BM_SETSTATE, TRUE, 0);
            return 0;
        case WM_KEYUP:
            // The release counts only if the button is still pushed, so a space pressed in another
            // control, or a press given up by losing focus, does not click.
            if (wparam == VK_SPACE && Buttons()[h].pressed) {
                SendMessage(h, BM_SETSTATE, FALSE, 0);
                Click(h);
            }
            return 0;
        case WM_CHAR:
            return 0;
        case WM_SETFOCUS:
            DialogControlFocused(h);
            Redraw(h);
            return 0;
        case WM_ENABLE:
            Redraw(h);
            return 0;
        // Losing the focus drops a press in progress without clicking. Capture is released only if
        // this button still holds it, so another window's capture is left alone.
        case WM_KILLFOCUS: {
            ButtonState& b = Buttons()[h];
            if (b.tracking && GetCapture() == h) ReleaseCapture();
            b.tracking = false;
            b.pressed = false;
            Redraw(h);
            return 0;
        }
        case WM_SETTEXT: {
            // The new text has to be stored first, as painting reads it back from the window.
            LRESULT r = DefWindowProc(h, message, wparam, lparam);
            Redraw(h);
            return r;
        }
        case WM_ERASEBKGND:
            // This claims the background is erased. PaintButton fills the whole client area
            // itself, and erasing first would only add flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (dc) PaintButton(h, dc);
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

// ---- Static texts ---------------------------------------------------------------------

LRESULT StaticProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    // Static controls keep no state of their own: each paint works from the current style, text
    // and enabled flag, and a change of text or enabling just invalidates the window.
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_NCHITTEST:
            // Clicks go through to the dialog beneath.
            return HTTRANSPARENT;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(h, message, wparam, lparam);
            InvalidateRect(h, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE:
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (dc) {
                // The low five bits hold the kind as one number. Flags such as SS_NOPREFIX lie
                // above them and are tested on the full style.
                DWORD style = StyleOf(h), kind = style & 0x1F;
                RECT r = ClientOf(h);
                auto fill = [&](int colour) { FillSolid(dc, r, Sys(colour)); };
                auto frame = [&](int colour) { FrameSolid(dc, r, Sys(colour)); };
                switch (kind) {
                    case SS_BLACKRECT:
                        fill(COLOR_WINDOWFRAME);
                        break;
                    case SS_GRAYRECT:
                        fill(COLOR_BACKGROUND);
                        break;
                    case SS_WHITERECT:
                        fill(COLOR_WINDOW);
                        break;
                    case SS_BLACKFRAME:
                        frame(COLOR_WINDOWFRAME);
                        break;
                    case SS_GRAYFRAME:
                        frame(COLOR_BACKGROUND);
                        break;
                    case SS_WHITEFRAME:
                        frame(COLOR_WINDOW);
                        break;
                    case SS_ICON: {
                        HBRUSH brush = ControlColours(h, dc, CTLCOLOR_STATIC);
                        FillRect(dc, &r, brush);
                        // The text names the icon: "#32515" a system one, else one of
                        // the program's.
                        std::string name = WindowTextOf(h);
                        HICON icon = 0;
                        // A lone "#" has no number after it and is looked up as an ordinary name.
                        if (name.size() > 1 && name[0] == '#') {
                            auto id = std::strtoul(name.c_str() + 1, nullptr, 10);
                            icon = LoadIcon(0, MAKEINTRESOURCE(static_cast<WORD>(id)));
                        } else if (!name.empty()) {
                            icon = LoadIcon(GetWindowInstance(h), name.c_str());
                        }
                        if (icon) DrawIcon(dc, 0, 0, icon);
                        break;
                    }
                    default: {
                        HBRUSH brush = ControlColours(h, dc, CTLCOLOR_STATIC);
                        // SS_SIMPLE text is drawn over whatever is already there, without filling
                        // behind it.
                        if (kind != SS_SIMPLE) FillRect(dc, &r, brush);
                        // The grey is set after ControlColours, or the parent's choice of text
                        // colour could replace it.
                        if (!IsWindowEnabled(h)) SetTextColor(dc, Sys(COLOR_GRAYTEXT));
                        SetBkMode(dc, TRANSPARENT);
                        // Left, centred and right texts wrap at words, while the simple and
                        // no-wrap kinds stay on one line. Long text that wraps gets no mnemonic
                        // underline, as DrawMnemonicText draws it only for a single line.
                        UINT format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
                        if (kind == SS_CENTER) format = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
                        if (kind == SS_RIGHT) format = DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
                        if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) {
                            format = DT_LEFT | DT_SINGLELINE | DT_EXPANDTABS;
                        }
                        DrawMnemonicText(dc, WindowTextOf(h), r, format, !(style & SS_NOPREFIX));
                        break;
                    }
                }
            }
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

}  // namespace win::user
