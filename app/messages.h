// Messages from the string table: loaded by number, the argument filled in, a beep,
// and a message box captioned with the program's title.
#pragma once

#include "win/windows.h"

// beep 1 sounds MessageBeep(0) first. The result is MessageBox's.
int ShowMessage(HWND owner, UINT id, int beep, UINT style);
// As ShowMessage, the text first formatted with one argument: a text for "%s" or a
// number for "%d".
int ShowMessageArg(HWND owner, UINT id, LPCSTR argument, int beep, UINT style);
int ShowMessageArg(HWND owner, UINT id, LONG argument, int beep, UINT style);
// As ShowMessageArg with two texts.
int ShowMessageArgs(HWND owner, UINT id, LPCSTR first, LPCSTR second, int beep, UINT style);

// Where messages go when no screen is shown (a batch tool): the sink is given the
// message's number, its formatted text and its style, and its result stands for the
// box's answer; nothing beeps. Null, the default, shows message boxes.
using MessageSink = int (*)(UINT id, LPCSTR text, UINT style);
void SetMessageSink(MessageSink sink);
