/*
 * Feeds a dialog test its input from inside the program's own message loops, and builds the dialog
 * templates and screen points such a test needs.
 */
#include "tests/platform_user/dialog_fixture.h"

namespace testing_user {

void DialogTest::Steps(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    // The index moves on before the step runs, so a step that itself leads to a wait continues
    // with the next one. Returning false ends the session.
    session_.SetDriver([this] {
        if (next_ >= steps_.size()) return false;
        steps_[next_++]();
        return true;
    });
}

POINT DialogTest::Centre(HWND dialog, int id) const {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT DialogTest::ItemPoint(HWND dialog, int list_id, int i) const {
    // Rows are 16 pixels high: item 2 gives y = 40.
    POINT p{4, i * 16 + 8};
    ClientToScreen(GetDlgItem(dialog, list_id), &p);
    return p;
}

win::user::DialogItem Item(const char* cls, int id, const char* text, int x, int y, int cx, int cy,
                           DWORD style) {
    return win::user::DialogItem{
        x, y, cx, cy, static_cast<WORD>(id), style | WS_CHILD | WS_VISIBLE, cls, text};
}

std::vector<BYTE> Template(const char* caption, int x, int y, int cx, int cy,
                           std::vector<win::user::DialogItem> items) {
    win::user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    t.caption = caption;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.items = std::move(items);
    return win::user::BuildDialogTemplate(t);
}

}  // namespace testing_user
