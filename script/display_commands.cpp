// Stand-ins until the display, message and input commands are written: the words are
// known, and their lines do nothing yet. The commands' own file replaces this one.
#include "script/display_commands.h"

BOOL IsDisplayCommand(int word) {
    switch (word) {
        case kWordSetBmpCaption:
        case kWordSetMsgCaption:
        case kWordSetMsg:
        case kWordDspMsg:
        case kWordMsgBox:
        case kWordInpBox:
        case kWordDspBmp:
        case kWordMagBmp:
        case kWordMskBmp:
        case kWordWaitMouse:
        case kWordIfMouse:
        case kWordCallMouse:
        case kWordShowHide:
        case kWordShowNormal:
            return TRUE;
        default:
            return FALSE;
    }
}

StepEnd RunDisplayCommand(HWND main_window, int word, LPSTR argument) {
    (void)main_window, (void)word, (void)argument;
    return kStepGoOn;
}

void ShowMessageBoard(HWND main_window) {
    (void)main_window;
}

BOOL INPUTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)wparam, (void)lparam;
    if (message == WM_INITDIALOG) EndDialog(dialog, IDCANCEL);
    return FALSE;
}

void ResetMessageBoardCount() {}
