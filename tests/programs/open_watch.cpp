// The program itself with two hidden watch windows of the tests' own: every 10 ms their
// captions take what a person sees in the Open dialog (the name field, the path, the
// directory list with its selection, the file list) or in the auto-time dialog (its
// field), and what the dialogs hand on (CurrentDirectory, the chosen name, the pattern,
// the slide show and its interval), so that the trace of a run under the runner shows
// each change.
#include <string>
#include <vector>

#include "app/application_state.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/open_dialog.h"
#include "platform/backends/headless/runner.h"
#include "tests/programs/watch_caption.h"
#include "win/entry.h"
#include "win/windows.h"

namespace {

HWND dialog_watch = 0;
HWND state_watch = 0;

std::string ControlText(HWND dialog, int id) {
    char text[256];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::string Items(HWND dialog, int id) {
    std::string items;
    LRESULT count = SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char item[256];
        SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), PointerToLParam(item));
        items += (i ? "|" : "") + std::string(item);
    }
    return items;
}

void Watch() {
    HWND active = GetActiveWindow();
    char kind[16] = "";
    if (active) GetClassName(active, kind, sizeof kind);
    if (lstrcmp(kind, "#32770") != 0) active = 0;
    if (active && GetDlgItem(active, 102) && !GetDlgItem(active, 103)) {
        ShowInCaption(dialog_watch, "input=" + ControlText(active, 102));
    } else if (active && GetDlgItem(active, 103) && GetDlgItem(active, 104)) {
        LRESULT selected = SendDlgItemMessage(active, 104, LB_GETCURSEL, 0, 0);
        ShowInCaption(dialog_watch,
                      "edit=" + ControlText(active, 101) + " path=" + ControlText(active, 102) +
                          " dirs=" + Items(active, 104) + " sel=" + std::to_string(selected) +
                          " files=" + Items(active, 103));
    }
    ShowInCaption(
        state_watch,
        "dir=" + std::string(CurrentDirectory) + " name=" + ChosenName + " pattern=" + OpenPattern +
            " slide=" + std::to_string(SlideShowState) + "," + std::to_string(SlideShowIndex) +
            " interval=" + std::to_string(SlideShowInterval) + (AutoTimeGiven ? " given" : ""));
}

LRESULT WatchProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        Watch();
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int WatchedMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = WatchProc;
    wc.hInstance = instance;
    wc.lpszClassName = "DialogWatch";
    RegisterClass(&wc);
    wc.lpszClassName = "StateWatch";
    RegisterClass(&wc);
    dialog_watch = CreateWindow("DialogWatch", "", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    state_watch = CreateWindow("StateWatch", "", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    SetTimer(state_watch, 1, 10, nullptr);
    return MirevoMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) {
    return win::headless::RunHeadless(std::vector<std::string>(argv + 1, argv + argc), WatchedMain);
}
