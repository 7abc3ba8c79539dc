// MessageBox: a modal window with its buttons, whose loop pumps the one queue (timers
// and posted commands keep running under it). Boxes nest; the innermost answers first.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/user_backend.h"
#include "platform/user/user_dc.h"
#include "platform/user/user_state.h"
#include "win/gdi.h"

namespace win::user {

namespace {

constexpr char kClassName[] = "#32770MessageBox";
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;
constexpr int kMargin = 12;

struct Box {
    HWND window = 0;
    std::string caption;
    std::string text;
    UINT style = 0;
    std::vector<int> buttons;
    bool done = false;
    int answer = 0;
};

std::vector<Box*>& Boxes() {
    static std::vector<Box*> boxes;
    return boxes;
}

Box* BoxOf(HWND h) {
    for (Box* b : Boxes()) {
        if (b->window == h) return b;
    }
    return nullptr;
}

std::vector<int> ButtonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

RECT ButtonRect(const Box& box, std::size_t i) {
    RECT c;
    GetClientRect(box.window, &c);
    int total = static_cast<int>(box.buttons.size()) * (kButtonWidth + kMargin) - kMargin;
    int x = (c.right - total) / 2 + static_cast<int>(i) * (kButtonWidth + kMargin);
    int y = c.bottom - kMargin - kButtonHeight;
    return RECT{x, y, x + kButtonWidth, y + kButtonHeight};
}

const char* ButtonText(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "Abort";
        case IDRETRY:
            return "Retry";
        case IDIGNORE:
            return "Ignore";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        default:
            return "";
    }
}

// The text line by line (a carriage return breaks it) and a framed button each.
void Paint(const Box& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box.window, &ps);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    int y = kMargin;
    std::size_t start = 0;
    while (start <= box.text.size()) {
        std::size_t end = box.text.find('\r', start);
        if (end == std::string::npos) end = box.text.size();
        std::string line = box.text.substr(start, end - start);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.front() == '\n') line.erase(0, 1);
        TextOut(dc, kMargin, y, line.c_str(), static_cast<int>(line.size()));
        y += 16;
        start = end + 1;
    }
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old_brush = SelectObject(dc, face);
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        RECT r = ButtonRect(box, i);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        const char* label = ButtonText(box.buttons[i]);
        DrawText(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old_brush);
    DeleteObject(face);
    EndPaint(box.window, &ps);
}

void Finish(Box& box, int answer) {
    if (std::find(box.buttons.begin(), box.buttons.end(), answer) == box.buttons.end()) return;
    box.answer = answer;
    box.done = true;
}

// Enter presses the default button; Esc the Cancel button, or OK when it is alone.
void Key(Box& box, int vk) {
    if (vk == VK_RETURN) {
        std::size_t i = ((box.style & MB_DEFMASK) >> 8);
        if (i >= box.buttons.size()) i = 0;
        Finish(box, box.buttons[i]);
    } else if (vk == VK_ESCAPE) {
        if (box.buttons.size() == 1 && box.buttons[0] == IDOK) {
            Finish(box, IDOK);
        } else {
            Finish(box, IDCANCEL);
        }
    }
}

LRESULT BoxProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    Box* box = BoxOf(h);
    switch (message) {
        case WM_COMMAND:
            if (box) Finish(*box, wparam);
            return 0;
        case WM_KEYDOWN:
            if (box) Key(*box, wparam);
            return 0;
        case WM_LBUTTONUP:
            if (box) {
                POINT p{LoSigned(static_cast<DWORD>(lparam)), HiSigned(static_cast<DWORD>(lparam))};
                for (std::size_t i = 0; i < box->buttons.size(); ++i) {
                    if (RectContains(ButtonRect(*box, i), p)) Finish(*box, box->buttons[i]);
                }
            }
            return 0;
        case WM_CLOSE:
            // The system menu's Close is Cancel where there is one.
            if (box) Key(*box, VK_ESCAPE);
            return 0;
        case WM_ERASEBKGND:
            FillWithSystemColour(static_cast<HDC>(wparam), COLOR_WINDOW);
            return 1;
        case WM_PAINT:
            if (box) Paint(*box);
            return 0;
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

void RegisterBoxClass() {
    WNDCLASS wc{};
    if (GetClassInfo(0, kClassName, &wc)) return;
    wc.lpfnWndProc = BoxProc;
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    RegisterClass(&wc);
}

}  // namespace

std::optional<MessageBoxInfo> CurrentMessageBox() {
    if (Boxes().empty()) return std::nullopt;
    Box* b = Boxes().back();
    return MessageBoxInfo{b->window, b->caption, b->text, b->style};
}

bool AnswerMessageBox(int id) {
    if (Boxes().empty()) return false;
    Box* b = Boxes().back();
    if (std::find(b->buttons.begin(), b->buttons.end(), id) == b->buttons.end()) return false;
    // Through the queue, so the box's own loop sees it.
    PostMessage(b->window, WM_COMMAND, static_cast<WPARAM>(id), 0);
    return true;
}

}  // namespace win::user

using namespace win::user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    RegisterBoxClass();
    Box box;
    box.caption = caption ? caption : "Error";
    box.text = text ? text : "";
    box.style = style;
    box.buttons = ButtonsOf(style);

    // Size from the text: 8 x 16 characters, lines split at carriage returns.
    int lines = 1, longest = 0, run = 0;
    for (char c : box.text) {
        if (c == '\r' || c == '\n') {
            if (c == '\r') ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    int buttons_width = static_cast<int>(box.buttons.size()) * (kButtonWidth + kMargin) + kMargin;
    int width = std::max({longest * 8 + 2 * kMargin + 48, buttons_width, 160});
    int height = lines * 16 + 3 * kMargin + kButtonHeight + GetSystemMetrics(SM_CYCAPTION) +
                 2 * GetSystemMetrics(SM_CYDLGFRAME);
    width = std::min(width, ScreenWidth());
    int x = (ScreenWidth() - width) / 2, y = (ScreenHeight() - height) / 2;

    HWND top_owner = TopLevelOf(owner);
    box.window = CreateWindowEx(WS_EX_DLGMODALFRAME, kClassName, "",
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, x, y, width,
                                height, top_owner, 0, 0, nullptr);
    if (!box.window) return 0;
    // The box's caption reaches the observers with the box.
    GetWindowObject(box.window)->quiet_caption = true;
    SetWindowText(box.window, box.caption.c_str());
    Boxes().push_back(&box);
    bool owner_was_enabled = top_owner && IsWindowEnabled(top_owner);
    if (owner_was_enabled) EnableWindow(top_owner, FALSE);
    ShowWindow(box.window, SW_SHOW);
    UpdateWindow(box.window);

    bool quit = false;
    WPARAM quit_code = 0;
    while (!box.done && IsWindow(box.window)) {
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            quit = true;
            quit_code = m.wParam;
            break;
        }
        // Keys anywhere belong to the box while it is up.
        if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.hwnd != box.window &&
            !IsChild(box.window, m.hwnd)) {
            m.hwnd = box.window;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }

    std::erase(Boxes(), &box);
    if (owner_was_enabled && IsWindow(top_owner)) EnableWindow(top_owner, TRUE);
    if (IsWindow(box.window)) DestroyWindow(box.window);
    if (top_owner && IsWindow(top_owner) && !SessionOver()) SetActiveWindow(top_owner);
    if (quit) {
        // The loop that runs this one must end too.
        if (!SessionOver()) PostQuitMessage(static_cast<int>(quit_code));
        return 0;
    }
    NotifyMessageBox(box.caption, box.text, box.style, box.answer);
    return box.answer;
}
