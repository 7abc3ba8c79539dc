// Dialogs driven as a person would: steps that run each time the program waits for input
// (inside the dialog's own loop), and templates made in code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/dialog_template.h"
#include "tests/platform_user/fixture.h"

namespace testing_user {

class DialogTest : public UserTest {
  protected:
    // Each step runs when the program next waits; after the last one the session ends
    // (every loop then quits).
    void Steps(std::vector<std::function<void()>> steps);
    // The middle of a control of a dialog, in screen coordinates.
    POINT Centre(HWND dialog, int id) const;
    // The middle of item i of a list box (counted from its first shown item).
    POINT ItemPoint(HWND dialog, int list_id, int i) const;
    void ClickAt(POINT p) { session_.Click(p.x, p.y); }

  private:
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
};

// A control line of a template; styles get WS_CHILD | WS_VISIBLE.
win::user::DialogItem Item(const char* cls, int id, const char* text, int x, int y, int cx, int cy,
                           DWORD style);
std::vector<BYTE> Template(const char* caption, int x, int y, int cx, int cy,
                           std::vector<win::user::DialogItem> items);

}  // namespace testing_user
