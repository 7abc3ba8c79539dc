// The task list (Ctrl+Esc, or the system menu's Switch To): a small dialog of the layer
// listing the session's top-level windows, to switch to one or to end it. Like the one
// of the system it stands for, it belongs to no window and goes away when it is left.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/dialog_template.h"
#include "platform/user/layer_texts.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

constexpr WORD kListId = 100;
constexpr WORD kEndTaskId = 101;
constexpr int kWidth = 432, kListTop = 12, kListHeight = 8 * 16 + 4;
constexpr int kButtonWidth = 128, kButtonHeight = 28, kButtonGap = 12;

struct TaskList {
    HWND window = 0;
    std::vector<HWND> windows;  // as listed
    HWND chosen = 0;
    bool end_task = false;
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

void Choose(HWND dialog, bool end_task) {
    TaskList* t = Current();
    t->chosen = Selected(dialog);
    t->end_task = end_task;
    EndDialog(dialog, t->chosen ? IDOK : IDCANCEL);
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
                Choose(h, false);
            } else if (wparam == IDOK || wparam == kEndTaskId) {
                Choose(h, wparam == kEndTaskId);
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
    int height = buttons_y + kButtonHeight + 12;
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
    };
    int x = (kWidth - 3 * kButtonWidth - 2 * kButtonGap) / 2;
    for (const Button& b : buttons) {
        d.items.push_back(DialogItem{x / 2, buttons_y / 2, kButtonWidth / 2, kButtonHeight / 2,
                                     b.id, WS_VISIBLE | WS_TABSTOP | b.style, "button", b.text});
        x += kButtonWidth + kButtonGap;
    }
    std::vector<BYTE> bytes = BuildDialogTemplate(d);
    TaskList list;
    Current() = &list;
    int answer = DialogBoxIndirectParam(0, bytes.data(), 0, ToFarProc(TaskListProc), 0);
    Current() = nullptr;
    HWND chosen = list.chosen;
    if (answer != IDOK || !chosen || !IsWindow(chosen)) return;
    if (list.end_task) {
        // Through the queue: the window closes as if its own Close had been chosen.
        PostMessage(chosen, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    if (IsIconic(chosen)) ShowWindow(chosen, SW_RESTORE);
    SetActiveWindow(chosen);
}

}  // namespace win::user
