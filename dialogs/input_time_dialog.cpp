/*
 * Asks for a number of seconds and turns it into the slide show's interval in milliseconds.
 * Initialise offers the value stored under "AutoTime" in ProgramIni, and Confirm checks what was
 * typed before it changes any shared state. The accepted number goes only into SlideShowInterval,
 * not back into the INI file.
 */
#include "dialogs/input_time_dialog.h"

#include "app/application_state.h"
#include "app/messages.h"
#include "app/settings.h"
#include "dialogs/dialog_support.h"
#include "look/look.h"
#include "support/text_utilities.h"

namespace {

constexpr int kPrompt = 101;
constexpr int kSeconds = 102;

// In code page 932: 連続表示時間設定, and 自動表示時間を 1 から 30 秒の範囲で入力して下さい。
constexpr char kCaption[] = "\x98\x41\x91\xb1\x95\x5c\x8e\xa6\x8e\x9e\x8a\xd4\x90\xdd\x92\xe8";
constexpr char kPromptText[] =
    "\x8e\xa9\x93\xae\x95\x5c\x8e\xa6\x8e\x9e\x8a\xd4\x82\xf0 1 \x82\xa9\x82\xe7 30 "
    "\x95\x62\x82\xcc\x94\xcd\x88\xcd\x82\xc5\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x89\xba\x82\xb3"
    "\x82\xa2\x81\x42";

BOOL Initialise(HWND dialog) {
    SetWindowText(dialog, kCaption);
    SetDlgItemText(dialog, kPrompt, kPromptText);
    UINT seconds = GetPrivateProfileInt("AutoTime", "sec", kShortestSlide, ProgramIni);
    // A stored value outside the limits becomes the shortest time, not the nearest limit: 45 gives
    // 1, not 30.
    if (seconds < kShortestSlide || seconds > kLongestSlide) seconds = kShortestSlide;
    SetDlgItemText(dialog, kSeconds, NumberText(seconds, 0));
    InstallDialogLook(dialog);
    return TRUE;
}

void Confirm(HWND dialog) {
    char typed[kPathBufferSize];
    GetDlgItemText(dialog, kSeconds, typed, sizeof typed);
    LPCSTR text = TrimText(typed);
    LONG seconds = NumberOf(text);
    // The length test refuses "007" whatever its value; after the message the dialog stays open
    // and nothing has changed.
    if (lstrlen(text) > 2 || seconds < kShortestSlide || seconds > kLongestSlide) {
        ShowMessage(dialog, 17, 1, MB_ICONEXCLAMATION);
        return;
    }
    SlideShowInterval = static_cast<UINT>(seconds * 1000);
    AutoTimeGiven = TRUE;
    EndLookedDialog(dialog, IDOK);
}

}  // namespace

BOOL INPUTTIMEPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return AnswerFieldDialog(dialog, message, wparam, lparam, Initialise, Confirm);
}
