// What a script shows in its MessageWindow and its input box: the MessageBoard of up to
// five lines to choose from, and the texts of the input box. They keep their values from
// one script to the next.
#pragma once

#include "support/text_utilities.h"
#include "win/windows.h"

inline constexpr int kMessageLines = 5;
// A line is shown in the MessageWindow cut to this many bytes.
inline constexpr int kShownLineBytes = 60;

struct MessageBoardTexts {
    char caption[kPathBufferSize];
    char lines[kMessageLines][kPathBufferSize];
    // The line the next SET_MSG fills, 0 to 4.
    short count;
};
extern MessageBoardTexts MessageBoard;

struct InputBoxTextsState {
    char caption[kPathBufferSize];
    char prompt[kPathBufferSize];
    // Also the directory that the macro "[INP_BOX]" stands for.
    char value[kPathBufferSize];
};
extern InputBoxTextsState InputBoxTexts;

// The start values ("メッセージ", empty lines, "データ入力", "説明", an empty value), as
// MainWindow's creation sets them.
void ResetScriptTexts();

// SET_MSG: the text into the line the count names; the count goes up to 4 and stays.
void AddMessageLine(LPCSTR text);
// The MessageWindow's list: the five lines, each cut to kShownLineBytes, with
// "ここをクリックしてね..." as line 1 when all are empty.
void FillMessageList(HWND list);
// The user selected line index of the MessageWindow's list. A line with text becomes
// the SelectRegister; the board empties, the window closes and the script goes on. An
// empty line only loses its selection.
void ChooseMessageLine(HWND message_window, HWND list, int index);

// Command 1003: the input box over MainWindow; its answer becomes the AnswerRegister and
// the next line runs at once.
void ShowInputBox(HWND main_window);
