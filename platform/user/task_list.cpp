// The task list (Ctrl+Esc, or the system menu's Switch To): a small dialog of the layer
// listing the session's top-level windows, to switch to one or to end it, and to cascade,
// tile or line up the windows. Like the one of the system it stands for, it belongs to no
// window and goes away when it is left.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/dialog_template.h"
#include "platform/user/layer_texts.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

constexpr WORD kListId = 100;
constexpr WORD kEndTaskId = 101, kCascadeId = 102, kTileId = 103, kArrangeId = 104;
constexpr int kWidth = 464, kListTop = 12, kListHeight = 8 * 16 + 4;
constexpr int kButtonWidth = 140, kButtonHeight = 28, kButtonGap = 12;

struct TaskList {
    HWND window = 0;
    std::vector<HWND> windows;  // as listed
    HWND chosen = 0;
    WORD command = 0;  // the button that ended the list
};

TaskList*& Current() {
    static TaskList* current = nullptr;
    return current;
}

// The windows a person would call programs: top-level, shown, unowned, with a title.
std::vector<HWND> ListedWindows(HWND except) {
    std::vector<HWND> out;
    for (HWND h : GetWindowObject(State().desktop)->children) {
        const Window* w = GetWindowObject(h);
        if (!w || h == except || w->destroying || w->owner || !(w->style & WS_VISIBLE) ||
            w->text.empty()) {
            continue;
        }
        out.push_back(h);
    }
    return out;
}

HWND Selected(HWND dialog) {
    TaskList* t = Current();
    LRESULT i = SendDlgItemMessage(dialog, kListId, LB_GETCURSEL, 0, 0);
    if (!t || i < 0 || i >= static_cast<LRESULT>(t->windows.size())) return 0;
    return t->windows[static_cast<std::size_t>(i)];
}

void Choose(HWND dialog, WORD command) {
    TaskList* t = Current();
    t->chosen = Selected(dialog);
    t->command = command;
    EndDialog(dialog, t->chosen ? IDOK : IDCANCEL);
}

// The listed windows that are open (not icons), the one in front first; a maximised one
// is restored to be arranged.
std::vector<HWND> OpenWindows(const std::vector<HWND>& listed) {
    std::vector<HWND> out;
    for (HWND h : listed) {
        if (!IsWindow(h) || IsIconic(h)) continue;
        if (IsZoomed(h)) ShowWindow(h, SW_RESTORE);
        out.push_back(h);
    }
    return out;
}

// Moves a window, and sizes it where its frame lets the user size it.
void Arrange(HWND h, int x, int y, int width, int height) {
    bool sizable = (GetWindowLong(h, GWL_STYLE) & WS_THICKFRAME) != 0;
    SetWindowPos(h, 0, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (sizable ? 0 : SWP_NOSIZE));
}

// The screen less the rows of icons at its foot, when there are icons.
RECT WorkArea(const std::vector<HWND>& listed) {
    RECT r{0, 0, ScreenWidth(), ScreenHeight()};
    for (HWND h : listed) {
        if (IsWindow(h) && IsIconic(h)) {
            r.bottom -= GetSystemMetrics(SM_CYICONSPACING);
            break;
        }
    }
    return r;
}

// Each window a caption's height below and right of the one behind it, the front one last
// and so in full view.
void Cascade(const std::vector<HWND>& listed) {
    std::vector<HWND> open = OpenWindows(listed);
    RECT area = WorkArea(listed);
    int n = static_cast<int>(open.size());
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int width = std::max((area.right - area.left) - (n - 1) * step, (area.right - area.left) / 2);
    int height = std::max((area.bottom - area.top) - (n - 1) * step, (area.bottom - area.top) / 2);
    for (int i = 0; i < n; ++i) {
        int k = (n - 1 - i) % 8;  // past eight, the stair starts again at the top
        Arrange(open[static_cast<std::size_t>(i)], area.left + k * step, area.top + k * step, width,
                height);
    }
}

// The work area shared in a grid, as many columns as rows or one more.
void Tile(const std::vector<HWND>& listed) {
    std::vector<HWND> open = OpenWindows(listed);
    if (open.empty()) return;
    RECT area = WorkArea(listed);
    int n = static_cast<int>(open.size());
    int columns = 1;
    while (columns * columns < n) ++columns;
    int rows = (n + columns - 1) / columns;
    int w = (area.right - area.left) / columns, h = (area.bottom - area.top) / rows;
    for (int i = 0; i < n; ++i) {
        Arrange(open[static_cast<std::size_t>(i)], area.left + i % columns * w,
                area.top + i / columns * h, w, h);
    }
}

// The icons in the slots along the foot of the screen, in the order they are listed.
void ArrangeIcons(const std::vector<HWND>& listed) {
    int slot = 0;
    for (HWND h : listed) {
        if (!IsWindow(h) || !IsIconic(h)) continue;
        POINT p = nc::IconSlot(slot++);
        PlaceWindow(h, 0, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL TaskListProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    TaskList* t = Current();
    if (!t) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            t->window = h;
            t->windows = ListedWindows(h);
            for (HWND w : t->windows) {
                SendDlgItemMessage(h, kListId, LB_ADDSTRING, 0,
                                   PointerToLParam(GetWindowObject(w)->text.c_str()));
            }
            SendDlgItemMessage(h, kListId, LB_SETCURSEL, 0, 0);
            SetFocus(GetDlgItem(h, kListId));
            return FALSE;
        case WM_COMMAND:
            if (wparam == kListId && HIWORD(static_cast<DWORD>(lparam)) == LBN_DBLCLK) {
                Choose(h, IDOK);
            } else if (wparam == IDOK || (wparam >= kEndTaskId && wparam <= kArrangeId)) {
                Choose(h, static_cast<WORD>(wparam));
            } else if (wparam == IDCANCEL) {
                EndDialog(h, IDCANCEL);
            }
            return TRUE;
        case WM_ACTIVATE:
            // Another window taken up ends the list, as clicking away from it does.
            if (wparam == WA_INACTIVE && t->window == h) EndDialog(h, IDCANCEL);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

HWND TaskListWindow() {
    return Current() ? Current()->window : 0;
}

void ShowTaskList() {
    if (Current()) {
        if (Current()->window) SetActiveWindow(Current()->window);
        return;
    }
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    d.caption = LayerText("タスク リスト", "Task List");
    int buttons_y = kListTop + kListHeight + 12;
    int second_row_y = buttons_y + kButtonHeight + 8;
    int height = second_row_y + kButtonHeight + 12;
    d.cx = kWidth / 2;
    d.cy = height / 2;
    int frame_h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    d.x = std::max(0, (ScreenWidth() - kWidth) / 2) / 2;
    d.y = std::max(0, (ScreenHeight() - height - frame_h) / 2) / 2;
    d.items.push_back(DialogItem{8, kListTop / 2, (kWidth - 32) / 2, kListHeight / 2, kListId,
                                 WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
                                 "listbox", ""});
    struct Button {
        WORD id;
        const char* text;
        DWORD style;
    } buttons[] = {
        {IDOK, LayerText("切り替え(&S)", "&Switch To"), BS_DEFPUSHBUTTON | WS_GROUP},
        {kEndTaskId, LayerText("タスクの終了(&E)", "&End Task"), BS_PUSHBUTTON},
        {IDCANCEL, LayerText("キャンセル", "Cancel"), BS_PUSHBUTTON},
        {kCascadeId, LayerText("重ねて表示(&C)", "&Cascade"), BS_PUSHBUTTON},
        {kTileId, LayerText("並べて表示(&T)", "&Tile"), BS_PUSHBUTTON},
        {kArrangeId, LayerText("アイコンの整列(&A)", "&Arrange Icons"), BS_PUSHBUTTON},
    };
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const Button& b = buttons[i];
        int x = (kWidth - 3 * kButtonWidth - 2 * kButtonGap) / 2 +
                static_cast<int>(i % 3) * (kButtonWidth + kButtonGap);
        int y = i < 3 ? buttons_y : second_row_y;
        d.items.push_back(DialogItem{x / 2, y / 2, kButtonWidth / 2, kButtonHeight / 2, b.id,
                                     WS_VISIBLE | WS_TABSTOP | b.style, "button", b.text});
    }
    std::vector<BYTE> bytes = BuildDialogTemplate(d);
    TaskList list;
    Current() = &list;
    int answer = DialogBoxIndirectParam(0, bytes.data(), 0, ToFarProc(TaskListProc), 0);
    Current() = nullptr;
    HWND chosen = list.chosen;
    if (answer != IDOK || !chosen || !IsWindow(chosen)) return;
    if (list.command == kCascadeId) return Cascade(list.windows);
    if (list.command == kTileId) return Tile(list.windows);
    if (list.command == kArrangeId) return ArrangeIcons(list.windows);
    if (list.command == kEndTaskId) {
        // Through the queue: the window closes as if its own Close had been chosen.
        PostMessage(chosen, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    if (IsIconic(chosen)) ShowWindow(chosen, SW_RESTORE);
    SetActiveWindow(chosen);
}

}  // namespace win::user
