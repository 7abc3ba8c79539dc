// The program itself beside a hidden top-level window of another program that holds
// unsaved work (class "Editor"): it refuses the first end of the session it is asked
// about and agrees to any later one, as a user who first cancels and then saves. Its
// caption says what it was told: "refused", then "ended=0" (the session goes on) or
// "ended=1", so that the trace shows it.
#include <string>

#include "tests/programs/program_beside.h"
#include "win/windows.h"

namespace {

int asked = 0;

LRESULT EditorProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_QUERYENDSESSION) {
        if (++asked > 1) return TRUE;
        SetWindowText(window, "refused");
        return FALSE;
    }
    if (message == WM_ENDSESSION) {
        SetWindowText(window, wparam ? "ended=1" : "ended=0");
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
    return test::beside::RunBeside(argc, argv, "Editor", EditorProc);
}
