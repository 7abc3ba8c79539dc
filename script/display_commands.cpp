/*
 * Carries out the script commands that deal with the screen: captions, message lines, boxes,
 * pictures and mouse clicks. RunDisplayCommand picks the handler by word, and the StepEnd it
 * returns tells the caller how to proceed. Arguments are taken apart by NextArgumentItem, called
 * with TRUE for the first item and FALSE for the following ones, so the order of these calls is
 * the order of the items. Handlers that call UnlockScriptTable finish reading the argument first.
 */
#include "script/display_commands.h"

#include "app/application_state.h"
#include "app/wait_cursor.h"
#include "image/load_file.h"
#include "script/message_board.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "view/view_window.h"

namespace {

constexpr int kKindChars = 20;

BOOL IsBeepOn(LPCSTR word) {
    return lstrcmpi(word, "BEEP_ON") == 0;
}

StepEnd ShowMessageList(HWND main_window, LPCSTR argument) {
    if (IsBeepOn(argument)) MessageBeep(0);
    UnlockScriptTable();
    // Posted, not sent, so this step returns before the command is handled.
    PostMessage(main_window, WM_COMMAND, 1002, 0);
    return kStepWait;
}

StepEnd MessageBoxCommand(HWND main_window, LPCSTR argument) {
    if (IsBeepOn(NextArgumentItem(argument, TRUE))) MessageBeep(0);
    char kind[kKindChars + 1], caption[kPathBufferSize], text[kPathBufferSize];
    // The items are copied out before the table is unlocked, and the box then stays open for as
    // long as the user likes.
    CopyText(kind, NextArgumentItem(argument, FALSE), sizeof kind);
    CopyText(caption, NextArgumentItem(argument, FALSE), sizeof caption);
    CopyText(text, NextArgumentItem(argument, FALSE), sizeof text);
    UnlockScriptTable();
    UINT style;
    if (lstrcmpi(kind, "IDOK") == 0) {
        style = MB_OK | MB_ICONEXCLAMATION;
    } else if (lstrcmpi(kind, "IDOKCANCEL") == 0) {
        style = MB_OKCANCEL | MB_ICONQUESTION;
    } else if (lstrcmpi(kind, "IDYESNO") == 0) {
        style = MB_YESNO | MB_ICONQUESTION;
    } else {
        // An unknown kind shows no box and leaves AnswerRegister with its former value, though the
        // beep has already sounded.
        return kStepGoOn;
    }
    AnswerRegister = static_cast<short>(MessageBox(main_window, text, caption, style));
    return kStepGoOn;
}

StepEnd InputBoxCommand(HWND main_window, LPCSTR argument) {
    // The texts go into a global because the box opens from the posted command, after this
    // function and its locals are gone.
    CopyText(InputBoxTexts.caption, NextArgumentItem(argument, TRUE), kPathBufferSize);
    CopyText(InputBoxTexts.prompt, NextArgumentItem(argument, FALSE), kPathBufferSize);
    CopyText(InputBoxTexts.value, NextArgumentItem(argument, FALSE), kPathBufferSize);
    UnlockScriptTable();
    PostMessage(main_window, WM_COMMAND, 1003, 0);
    return kStepWait;
}

// DSP_BMP, MAG_BMP and MSK_BMP: a picture relative to CurrentDirectory, optionally with
// the mask colour after its name.
StepEnd PictureCommand(HWND main_window, int word, LPCSTR argument) {
    WaitCursor(1);
    if (word == kWordDspBmp) {
        ComposeMode = 0;
    } else {
        ComposeMode = 1;
        KeepAnimation = TRUE;
    }
    // False for MAG_BMP alone; DSP_BMP sets it as well as MSK_BMP.
    MaskedCompose = word != kWordMagBmp;
    char saved[kPathBufferSize];
    lstrcpy(saved, CurrentDirectory);
    // For "PICS\SKY.BMP" the index is 4: the first five characters, "PICS\", extend the directory
    // and rest starts at "SKY.BMP".
    int slash = FindLastChar(argument, '\\');
    LPCSTR rest = argument;
    if (slash >= 0) {
        char directory[kPathBufferSize];
        // Joined into a local buffer first, since CurrentDirectory is itself a source of the text
        // about to replace it.
        CopyText(directory, JoinText(CurrentDirectory, LeftText(argument, slash + 1)),
                 kPathBufferSize);
        lstrcpy(CurrentDirectory, directory);
        rest = argument + slash + 1;
    }
    char name[kPathBufferSize];
    CopyText(name, NextArgumentItem(rest, TRUE), sizeof name);
    // The tolerance is a play list's to set; the colour is the script's.
    MaskColour.red = static_cast<short>(ArgumentNumber(NextArgumentItem(rest, FALSE)));
    MaskColour.green = static_cast<short>(ArgumentNumber(NextArgumentItem(rest, FALSE)));
    MaskColour.blue = static_cast<short>(ArgumentNumber(NextArgumentItem(rest, FALSE)));
    int failed = LoadFile(main_window, CurrentDirectory, name);
    if (!failed) {
        RepaintView(ViewWindow);
        // Drops any paint request still pending for the view, which has just been redrawn.
        ValidateRect(ViewWindow, nullptr);
    }
    // Restored after failure as well as success, so a picture's subdirectory does not carry over
    // to the next command.
    lstrcpy(CurrentDirectory, saved);
    WaitCursor(0);
    return failed ? kStepError : kStepGoOn;
}

StepEnd WaitForClick(HWND main_window) {
    UnlockScriptTable();
    ClickWait = TRUE;
    // Brings the view to mode 1 before the wait, the mode ClickInside insists on. SendMessage
    // returns only when the command has been handled.
    if (DisplayMode != 1) SendMessage(main_window, WM_COMMAND, 304, 0);
    // The pointer may already rest on the view, which then takes no new capture to set
    // the cursor with.
    if (View.captured) SetCursor(LoadCursor(Instance, "CURSOR_1"));
    return kStepWait;
}

// IF_MOUSE and CALL_MOUSE: the last click inside the picture's rectangle, at normal size.
BOOL ClickInside(LPCSTR argument) {
    // Turns picture coordinates into view coordinates by taking off the scroll position. With left
    // 100, scroll 30 and width 50, clicks from 70 to 119 count, both ends included.
    int left = ArgumentNumber(NextArgumentItem(argument, TRUE)) - View.x_position;
    int top = ArgumentNumber(NextArgumentItem(argument, FALSE)) - View.y_position;
    int right = left + ArgumentNumber(NextArgumentItem(argument, FALSE)) - 1;
    int bottom = top + ArgumentNumber(NextArgumentItem(argument, FALSE)) - 1;
    return DisplayMode == 1 && left <= ClickPoint.x && ClickPoint.x <= right &&
           top <= ClickPoint.y && ClickPoint.y <= bottom;
}

}  // namespace

// Keep this list in step with the switch in RunDisplayCommand: a word accepted here but missing
// there would be passed over without effect.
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
    switch (word) {
        case kWordSetBmpCaption:
            SetWindowText(main_window, argument);
            return kStepGoOn;
        case kWordSetMsgCaption:
            CopyText(MessageBoard.caption, argument, kPathBufferSize);
            return kStepGoOn;
        case kWordSetMsg:
            AddMessageLine(argument);
            return kStepGoOn;
        case kWordDspMsg:
            return ShowMessageList(main_window, argument);
        case kWordMsgBox:
            return MessageBoxCommand(main_window, argument);
        case kWordInpBox:
            return InputBoxCommand(main_window, argument);
        case kWordDspBmp:
        case kWordMagBmp:
        case kWordMskBmp:
            return PictureCommand(main_window, word, argument);
        case kWordWaitMouse:
            return WaitForClick(main_window);
        case kWordIfMouse:
        case kWordCallMouse: {
            // Must run before the target is fetched: it uses up the four numbers of the rectangle,
            // and the next item is then the target.
            BOOL holds = ClickInside(argument);
            char target[kPathBufferSize];
            CopyText(target, NextArgumentItem(argument, FALSE), sizeof target);
            return word == kWordIfMouse ? ActOnTarget(holds, target) : CallWhen(holds, target);
        }
        case kWordShowHide:
            ShowWindow(main_window, SW_HIDE);
            return kStepGoOn;
        case kWordShowNormal:
            ShowWindow(main_window, SW_SHOWNORMAL);
            return kStepGoOn;
        default:
            return kStepGoOn;
    }
}
