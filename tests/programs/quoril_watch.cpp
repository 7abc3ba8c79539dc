// The program itself beside a hidden top-level window of class "Quoril", standing in for
// the maker's companion program: each merge-point command it is posted becomes its
// caption ("764 row=R column=C"), so that the trace shows what the companion was told.
#include <string>

#include "tests/programs/program_beside.h"
#include "win/windows.h"

namespace {

LRESULT CompanionProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        std::string text = std::to_string(wparam) + " row=" + std::to_string(LOWORD(lparam)) +
                           " column=" + std::to_string(HIWORD(lparam));
        SetWindowText(window, text.c_str());
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
    return test::beside::RunBeside(argc, argv, "Quoril", CompanionProc);
}
