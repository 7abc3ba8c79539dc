// The single-line edit field: caret and selection by keys and mouse, double-byte
// characters kept whole, the clipboard's CF_TEXT, a limit, and scrolling sideways.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/kernel/codepage.h"
#include "platform/user/controls.h"
#include "platform/user/user_state.h"
#include "win/kernel.h"

namespace win::user {

namespace {

// Keeps one EditState per window in Edits() and the text itself in the window object. EditProc
// turns keys, mouse and EM_ messages into two operations: Move for the caret and selection,
// Replace for nearly every change of text. Both end in ScrollToCaret and Changed, and Paint later
// draws from the stored state. Offsets are bytes that must lie on character boundaries, so
// positions come from Next, Prev or Boundary and not from plain arithmetic. WM_NCCREATE makes the
// state and WM_NCDESTROY erases it.
constexpr std::size_t kDefaultLimit = 30000;
constexpr int kInset = 2;  // pixels between the client edge and the text

// The selection runs between anchor and caret, in either order; equal offsets mean no selection.
// The limit counts bytes, so a double-byte character uses two. While tracking is set, mouse moves
// extend the selection.
struct EditState {
    std::size_t caret = 0;   // byte offset, always on a character boundary
    std::size_t anchor = 0;  // the other end of the selection
    std::size_t scroll = 0;  // byte offset of the first character shown
    std::size_t limit = kDefaultLimit;
    bool modified = false;
    bool tracking = false;
    int lead = 0;  // the lead byte of a double-byte character still waiting for its trail
};

// The map's operator[] makes a default state for a window that has none. References stay valid
// while other windows come and go, but not past the window's own WM_NCDESTROY.
std::map<HWND, EditState>& Edits() {
    static std::map<HWND, EditState> edits;
    return edits;
}

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

std::string Text(HWND h) {
    return WindowTextOf(h);
}

// The text lives in the window's own text, so WM_GETTEXT by default reads it.
void Store(HWND h, const std::string& text) {
    if (Window* w = GetWindowObject(h)) w->text = text;
}

// The character boundary after and before offset i.
std::size_t Next(const std::string& t, std::size_t i) {
    if (i >= t.size()) return t.size();
    return static_cast<std::size_t>(AnsiNext(t.c_str() + i) - t.c_str());
}

// The offset must already be a boundary; at 0 it stays 0.
std::size_t Prev(const std::string& t, std::size_t i) {
    if (i == 0) return 0;
    return static_cast<std::size_t>(AnsiPrev(t.c_str(), t.c_str() + i) - t.c_str());
}

// The nearest boundary at or before i.
std::size_t Boundary(const std::string& t, std::size_t i) {
    // Walks from the start, since a byte alone does not tell whether it is a lead or a trail. With
    // a double-byte character followed by "a", offset 1 gives 0 and offset 2 stays 2.
    i = std::min(i, t.size());
    std::size_t b = 0;
    while (b < i) {
        std::size_t n = Next(t, b);
        if (n > i) break;
        b = n;
    }
    return b;
}

int Width(HDC dc, const std::string& t, std::size_t from, std::size_t to) {
    if (to <= from) return 0;
    // The low word of the extent is the width, the high word the height.
    return LOWORD(GetTextExtent(dc, t.c_str() + from, static_cast<int>(to - from)));
}

RECT ClientOf(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return r;
}

int TextTop(HWND h) {
    RECT r = ClientOf(h);
    // Centres a line of 16 pixels: a client height of 24 gives 4, and one below 16 gives 0.
    return std::max(0, (r.bottom - r.top - 16) / 2);
}

// Keeps the caret within the shown part when the field scrolls sideways.
void ScrollToCaret(HWND h, EditState& s) {
    std::string t = Text(h);
    // The text may have changed since the last scroll, so the old offset is cut to its length and
    // moved to a boundary first.
    s.scroll = Boundary(t, s.scroll);
    if (s.caret < s.scroll) {
        s.scroll = s.caret;
        return;
    }
    HDC dc = GetDC(h);
    int room = ClientOf(h).right - 2 * kInset;
    // Drops one character at a time from the left until the stretch up to the caret fits. A client
    // width of 104 leaves room for 100 pixels.
    while (s.scroll < s.caret && Width(dc, t, s.scroll, s.caret) > room) {
        s.scroll = Next(t, s.scroll);
    }
    ReleaseDC(h, dc);
}

void Changed(HWND h) {
    // Asks for a repaint and nothing more; EN_CHANGE comes from Replace.
    InvalidateRect(h, nullptr, TRUE);
}

std::pair<std::size_t, std::size_t> Selection(const EditState& s) {
    return {std::min(s.caret, s.anchor), std::max(s.caret, s.anchor)};
}

// Replaces the selection by text; false (and EN_MAXTEXT) when it does not fit.
bool Replace(HWND h, std::string_view insert, bool notify) {
    EditState& s = Edits()[h];
    std::string t = Text(h);
    auto [from, to] = Selection(s);
    std::string piece(insert);
    // The selected bytes are about to go, so they count as free: limit 10, text 8 and selection 3
    // leave 5. The comparison keeps the unsigned subtraction from wrapping when the text is
    // already over the limit.
    std::size_t room = s.limit > t.size() - (to - from) ? s.limit - (t.size() - (to - from)) : 0;
    bool cut = false;
    if (piece.size() > room) {
        piece.resize(Boundary(piece, room));
        cut = true;
    }
    std::string updated = t.substr(0, from) + piece + t.substr(to);
    if (!(StyleOf(h) & ES_AUTOHSCROLL) && !piece.empty()) {
        // Without sideways scrolling the text must fit the field.
        HDC dc = GetDC(h);
        int room_px = ClientOf(h).right - 2 * kInset;
        // Shortens the new piece from its end and leaves the old text on both sides whole. A
        // deletion skips this, as its piece is empty.
        while (!piece.empty() && Width(dc, updated, 0, updated.size()) > room_px) {
            piece.resize(Prev(piece, piece.size()));
            updated = t.substr(0, from) + piece + t.substr(to);
            cut = true;
        }
        ReleaseDC(h, dc);
    }
    // The whole text is folded in place, so the length and the offsets still hold.
    if (StyleOf(h) & ES_UPPERCASE) AnsiUpper(updated.data());
    if (StyleOf(h) & ES_LOWERCASE) AnsiLower(updated.data());
    bool changed = updated != t;
    if (changed) {
        // Text, caret and scroll are settled before the parent hears of the change, so its handler
        // reads the new state.
        Store(h, updated);
        s.caret = s.anchor = from + piece.size();
        s.modified = true;
        ScrollToCaret(h, s);
        Changed(h);
        if (notify) {
            Notify(h, EN_UPDATE);
            Notify(h, EN_CHANGE);
        }
    }
    if (cut && notify) {
        MessageBeep(0);
        Notify(h, EN_MAXTEXT);
    }
    return !cut;
}

// Without extend the anchor follows the caret and the selection collapses; with it the anchor
// stays where it was.
void Move(HWND h, std::size_t to, bool extend) {
    EditState& s = Edits()[h];
    s.caret = to;
    if (!extend) s.anchor = to;
    ScrollToCaret(h, s);
    Changed(h);
}

std::size_t HitOffset(HWND h, int x) {
    EditState& s = Edits()[h];
    std::string t = Text(h);
    HDC dc = GetDC(h);
    std::size_t i = Boundary(t, s.scroll);
    int pos = kInset;
    while (i < t.size()) {
        std::size_t n = Next(t, i);
        int w = Width(dc, t, i, n);
        // The nearer edge of a character wins. For one 8 pixels wide at the inset of 2, x = 5
        // falls before it and x = 6 after it.
        if (x < pos + w / 2) break;
        pos += w;
        i = n;
    }
    // Left of the text counts as one character before the first one shown, so a drag past the left
    // edge scrolls the field back.
    if (x < kInset) i = Prev(t, Boundary(t, s.scroll));
    ReleaseDC(h, dc);
    return i;
}

// False when nothing is selected, memory runs out or the clipboard does not open; WM_CUT then
// leaves the text in place.
bool CopyToClipboard(HWND h) {
    EditState& s = Edits()[h];
    auto [from, to] = Selection(s);
    if (from == to) return false;
    std::string t = Text(h).substr(from, to - from);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(t.size() + 1));
    if (!block) return false;
    auto* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, t.c_str(), t.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(h)) {
        // Still ours to free here. After SetClipboardData below the block belongs to the clipboard
        // and must not be freed.
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    return true;
}

void Paste(HWND h) {
    if (!OpenClipboard(h)) return;
    std::string text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        if (auto* p = static_cast<const char*>(GlobalLock(block))) {
            // The block can be larger than its text or lack a closing zero, so the length is
            // bounded by the block size.
            text.assign(p, strnlen(p, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    // The text has been copied, so the clipboard closes before Replace notifies the parent, whose
    // handler may want to open it.
    CloseClipboard();
    // One line: the text stops at the first line break; a broken last character goes.
    text = text.substr(0, text.find_first_of("\r\n"));
    std::size_t last = 0;
    // Leaves the start of the last character in last. On empty text the length test below fails
    // before text[last] is read.
    for (std::size_t i = 0; i < text.size(); i = Next(text, i)) last = i;
    if (last + 1 == text.size() && cp932::IsLeadByte(static_cast<unsigned char>(text[last]))) {
        text.pop_back();
    }
    Replace(h, text, true);
}

void Paint(HWND h, HDC dc) {
    EditState& s = Edits()[h];
    RECT r = ClientOf(h);
    HBRUSH brush = ControlColours(h, dc, CTLCOLOR_EDIT);
    FillRect(dc, &r, brush);
    std::string t = Text(h);
    // One star for each byte, not each character, so caret, selection and scroll offsets still fit
    // the masked text.
    if (StyleOf(h) & ES_PASSWORD) t.assign(t.size(), '*');
    bool focused = GetFocus() == h;
    bool show_selection = focused || (StyleOf(h) & ES_NOHIDESEL);
    auto [from, to] = Selection(s);
    std::size_t first = Boundary(t, s.scroll);
    int y = TextTop(h);
    int x = kInset;
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Read before the runs change the text colour, so that the unselected runs can go back to it.
    COLORREF normal = GetTextColor(dc);
    // Three runs: before, inside and after the selection.
    std::size_t marks[] = {first, std::max(first, from), std::max(first, to), t.size()};
    for (int run = 0; run < 3; ++run) {
        std::size_t a = marks[run], b = std::max(marks[run], marks[run + 1]);
        if (b <= a) continue;
        int w = Width(dc, t, a, b);
        bool selected = run == 1 && show_selection;
        if (selected) {
            FillSolid(dc, RECT{x, y, x + w, y + 16}, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, normal);
        }
        TextOut(dc, x, y, t.c_str() + a, static_cast<int>(b - a));
        x += w;
    }
    // The caret is a column one pixel wide inverted over the finished text. It is left out when it
    // lies before the first character shown.
    if (focused && s.caret >= first) {
        int cx = kInset + Width(dc, t, first, s.caret);
        RECT caret{cx, y, cx + 1, y + 16};
        InvertRect(dc, &caret);
    }
}

}  // namespace

LRESULT EditProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCREATE:
            Edits()[h] = EditState{};
            return DefWindowProc(h, message, wparam, lparam);
        case WM_NCDESTROY:
            Edits().erase(h);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT: {
            std::string text = LParamTo<const char>(lparam) ? LParamTo<const char>(lparam) : "";
            EditState& s = Edits()[h];
            // Too long a text is cut at a whole character. The parent gets no EN_UPDATE or
            // EN_CHANGE for text set this way.
            if (text.size() > s.limit) text.resize(Boundary(text, s.limit));
            Store(h, text);
            s.caret = s.anchor = s.scroll = 0;
            s.modified = false;
            Changed(h);
            return TRUE;
        }
        case EM_GETSEL: {
            auto [from, to] = Selection(Edits()[h]);
            return MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to));
        }
        case EM_SETSEL: {
            std::string t = Text(h);
            EditState& s = Edits()[h];
            // The low word is the start and the high word the end, with 0xFFFF for the end of the
            // text: 0 and 0xFFFF select everything. The caret lands at the higher end.
            WORD a = LOWORD(static_cast<DWORD>(lparam)), b = HIWORD(static_cast<DWORD>(lparam));
            std::size_t from = a == 0xFFFF ? t.size() : Boundary(t, a);
            std::size_t to = b == 0xFFFF ? t.size() : Boundary(t, b);
            s.anchor = std::min(from, to);
            s.caret = std::max(from, to);
            ScrollToCaret(h, s);
            Changed(h);
            return 0;
        }
        case EM_LIMITTEXT:
            // Zero restores the default. Text already longer stays as it is; Replace just finds no
            // room for more.
            Edits()[h].limit = wparam ? wparam : kDefaultLimit;
            return 0;
        case EM_GETMODIFY:
            return Edits()[h].modified;
        case EM_SETMODIFY:
            Edits()[h].modified = wparam != 0;
            return 0;
        case EM_REPLACESEL:
            Replace(h, LParamTo<const char>(lparam) ? LParamTo<const char>(lparam) : "", true);
            return 0;
        case WM_CUT:
            if (CopyToClipboard(h)) Replace(h, "", true);
            return 0;
        case WM_COPY:
            CopyToClipboard(h);
            return 0;
        case WM_PASTE:
            Paste(h);
            return 0;
        case WM_CLEAR:
            Replace(h, "", true);
            return 0;
        case WM_CHAR: {
            EditState& s = Edits()[h];
            auto c = static_cast<unsigned char>(wparam);
            if (StyleOf(h) & ES_READONLY) return 0;
            // A double-byte character comes as two WM_CHAR messages. Both bytes go in together, so
            // the text does not hold half a character in between. The lead is cleared first,
            // before Replace runs the parent's handlers.
            if (s.lead) {
                char pair[2] = {static_cast<char>(s.lead), static_cast<char>(c)};
                s.lead = 0;
                Replace(h, std::string_view(pair, 2), true);
                return 0;
            }
            switch (c) {
                case 0x08: {  // Backspace: the selection, or the character before the caret
                    std::string t = Text(h);
                    // With no selection the character before the caret is selected and then
                    // deleted like any other selection. At offset 0 that is empty and nothing
                    // changes.
                    if (s.caret == s.anchor) s.anchor = Prev(t, s.caret);
                    Replace(h, "", true);
                    return 0;
                }
                case 0x03:
                    // Ctrl+C, Ctrl+X and Ctrl+V arrive as control characters. They are sent as
                    // messages, so a subclassed window procedure sees them too.
                    SendMessage(h, WM_COPY, 0, 0);
                    return 0;
                case 0x18:
                    SendMessage(h, WM_CUT, 0, 0);
                    return 0;
                case 0x16:
                    SendMessage(h, WM_PASTE, 0, 0);
                    return 0;
                default:
                    break;
            }
            if (c < 0x20 || c == 0x7F) return 0;
            if (cp932::IsLeadByte(c)) {
                s.lead = c;
                return 0;
            }
            char one = static_cast<char>(c);
            Replace(h, std::string_view(&one, 1), true);
            return 0;
        }
        case WM_KEYDOWN: {
            EditState& s = Edits()[h];
            std::string t = Text(h);
            bool shift = GetKeyState(VK_SHIFT) < 0;
            bool ctrl = GetKeyState(VK_CONTROL) < 0;
            auto [from, to] = Selection(s);
            switch (wparam) {
                case VK_LEFT:
                    // An unshifted arrow first collapses a selection to the end it points at: with
                    // 2 to 5 selected, Left goes to 2 and Right to 5.
                    Move(h, !shift && from != to ? from : Prev(t, s.caret), shift);
                    return 0;
                case VK_RIGHT:
                    Move(h, !shift && from != to ? to : Next(t, s.caret), shift);
                    return 0;
                case VK_HOME:
                    Move(h, 0, shift);
                    return 0;
                case VK_END:
                    Move(h, t.size(), shift);
                    return 0;
                case VK_DELETE:
                    if (StyleOf(h) & ES_READONLY) return 0;
                    // Shift+Delete cuts, and under VK_INSERT below Ctrl copies and Shift pastes.
                    if (shift) {
                        SendMessage(h, WM_CUT, 0, 0);
                        return 0;
                    }
                    if (s.caret == s.anchor) s.anchor = Next(t, s.caret);
                    Replace(h, "", true);
                    return 0;
                case VK_INSERT:
                    if (ctrl) SendMessage(h, WM_COPY, 0, 0);
                    if (shift) SendMessage(h, WM_PASTE, 0, 0);
                    return 0;
                default:
                    return 0;
            }
        }
        case WM_LBUTTONDOWN: {
            EditState& s = Edits()[h];
            // Focus comes first, because handlers that run on it may change the selection; the
            // click then has the last word.
            if (GetFocus() != h) SetFocus(h);
            std::size_t at = HitOffset(h, LoSigned(static_cast<DWORD>(lparam)));
            Move(h, at, (wparam & MK_SHIFT) != 0);
            s.tracking = true;
            SetCapture(h);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            // A word: the run of characters between blanks.
            EditState& s = Edits()[h];
            std::string t = Text(h);
            std::size_t at = HitOffset(h, LoSigned(static_cast<DWORD>(lparam)));
            std::size_t a = 0, i = 0;
            // Walks from the start so that whole characters are stepped over, noting where the
            // last blank before the click ends. In "ab cd ef" a click at 4 gives a = 3 and b = 5,
            // which selects "cd".
            while (i < at) {
                std::size_t n = Next(t, i);
                if (t[i] == ' ') a = n;
                i = n;
            }
            std::size_t b = at;
            while (b < t.size() && t[b] != ' ') b = Next(t, b);
            s.anchor = a;
            Move(h, b, true);
            return 0;
        }
        case WM_MOUSEMOVE: {
            EditState& s = Edits()[h];
            if (!s.tracking) return 0;
            Move(h, HitOffset(h, LoSigned(static_cast<DWORD>(lparam))), true);
            return 0;
        }
        case WM_LBUTTONUP: {
            EditState& s = Edits()[h];
            if (s.tracking && GetCapture() == h) ReleaseCapture();
            s.tracking = false;
            return 0;
        }
        case WM_SETFOCUS:
            DialogControlFocused(h);
            Changed(h);
            Notify(h, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // A lead byte still waiting is dropped, so that it cannot pair with a character typed
            // after the focus returns.
            Edits()[h].lead = 0;
            Changed(h);
            Notify(h, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            Changed(h);
            return 0;
        case WM_ERASEBKGND:
            // Paint fills the whole client area itself, so erasing it first would only flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (dc) Paint(h, dc);
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

}  // namespace win::user
