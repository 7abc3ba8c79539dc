/*
 * Swaps the hourglass in and out through one saved cursor handle.
 */
#include "app/wait_cursor.h"

namespace {

HCURSOR saved_cursor = 0;

}  // namespace

void WaitCursor(int on) {
    if (on == 1) {
        saved_cursor = SetCursor(LoadCursor(0, IDC_WAIT));
    } else {
        SetCursor(saved_cursor);
    }
}
