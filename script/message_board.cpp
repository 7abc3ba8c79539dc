/*
 * Keeps the texts a script puts up and turns the user's choice or input into the script's
 * registers. AddMessageLine collects the lines, FillMessageList copies them into the list box, and
 * ChooseMessageLine stores the picked index in SelectRegister, empties the board and posts 1001 so
 * that the script goes on. ShowInputBox instead waits for its dialog to end, sets AnswerRegister
 * and calls RunScriptStep directly.
 */
#include "script/message_board.h"

#include "animation/message_window.h"
#include "app/dialog_box.h"
#include "dialogs/dialog_support.h"
#include "look/look.h"
#include "script/display_commands.h"
#include "script/script_engine.h"
#include "support/program_windows.h"

MessageBoardTexts MessageBoard;
InputBoxTextsState InputBoxTexts;

namespace {

// In code page 932: メッセージ, データ入力, 説明, ここをクリックしてね...
constexpr char kBoardCaption[] = "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57";
constexpr char kInputCaption[] = "\x83\x66\x81\x5b\x83\x5e\x93\xfc\x97\xcd";
constexpr char kInputPrompt[] = "\x90\xe0\x96\xbe";
constexpr char kClickHere[] =
    "\x82\xb1\x82\xb1\x82\xf0\x83\x4e\x83\x8a\x83\x62\x83\x4e\x82\xb5"
    "\x82\xc4\x82\xcb...";

constexpr int kPrompt = 101;
constexpr int kValue = 102;

BOOL AllLinesEmpty() {
    for (const char* line : MessageBoard.lines)
        if (line[0] != 0) return FALSE;
    return TRUE;
}

BOOL InitialiseInputBox(HWND dialog) {
    SetWindowText(dialog, InputBoxTexts.caption);
    SetDlgItemText(dialog, kPrompt, InputBoxTexts.prompt);
    SetDlgItemText(dialog, kValue, InputBoxTexts.value);
    InstallDialogLook(dialog);
    return TRUE;
}

// OK takes the field without the blanks around it; an empty field keeps the box open.
void ConfirmInput(HWND dialog) {
    char typed[kPathBufferSize];
    GetDlgItemText(dialog, kValue, typed, sizeof typed);
    LPCSTR text = TrimText(typed);
    if (text[0] == 0) return;
    CopyText(InputBoxTexts.value, text, kPathBufferSize);
    EndLookedDialog(dialog, IDOK);
}

}  // namespace

void ResetScriptTexts() {
    MessageBoard = MessageBoardTexts{};
    lstrcpy(MessageBoard.caption, kBoardCaption);
    InputBoxTexts = InputBoxTextsState{};
    lstrcpy(InputBoxTexts.caption, kInputCaption);
    lstrcpy(InputBoxTexts.prompt, kInputPrompt);
}

// Only the count goes back to 0; the old texts stay in their lines until something overwrites or
// empties them.
void ResetMessageBoardCount() {
    MessageBoard.count = 0;
}

void AddMessageLine(LPCSTR text) {
    short& count = MessageBoard.count;
    if (count < 0 || count >= kMessageLines) count = kMessageLines - 1;
    CopyText(MessageBoard.lines[count], text, kPathBufferSize);
    if (count < kMessageLines - 1) ++count;
}

void FillMessageList(HWND list) {
    // The hint is written into the board itself, so ChooseMessageLine finds text at index 0 and
    // accepts it as a choice.
    if (AllLinesEmpty()) lstrcpy(MessageBoard.lines[0], kClickHere);
    // Empty lines are added too; without them a row's index would no longer name the same board
    // line in ChooseMessageLine.
    for (const char* line : MessageBoard.lines) {
        char shown[kShownLineBytes + 1];
        CopyText(shown, line, sizeof shown);
        SendMessage(list, LB_ADDSTRING, 0, PointerToLParam(shown));
    }
}

void ChooseMessageLine(HWND message_window, HWND list, int index) {
    if (index < 0 || index >= kMessageLines || MessageBoard.lines[index][0] == 0) {
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    SelectRegister = static_cast<short>(index);
    for (char* line : MessageBoard.lines) line[0] = 0;
    MessageBoard.count = 0;
    DestroyWindow(message_window);
    // Posted, not sent, so the next script line runs after this call has returned.
    PostMessage(MainWindow, WM_COMMAND, 1001, 0);
}

void ShowMessageBoard(HWND main_window) {
    if (MessageWindow) return;
    CreateMessageWindow(main_window, MessageBoard.caption);
}

BOOL INPUTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return AnswerFieldDialog(dialog, message, wparam, lparam, InitialiseInputBox, ConfirmInput);
}

void ShowInputBox(HWND main_window) {
    int answer = ShowDialog(main_window, "DLG_INPUT", INPUTPROC);
    // A box that could not be made is answered as cancelled, so the script can tell.
    AnswerRegister = static_cast<short>(answer == IDOK ? IDOK : IDCANCEL);
    RunScriptStep(main_window);
}
