// The commands a script shows things and waits for the user with: captions, the
// MessageBoard and its MessageWindow, message boxes, the input box, pictures and the
// click wait. The interpreter hands them the lines of these words:
//   SET_BMPCAPTION SET_MSGCAPTION SET_MSG DSP_MSG MSG_BOX INP_BOX DSP_BMP MAG_BMP
//   MSK_BMP WAIT_MOUSE IF_MOUSE CALL_MOUSE SHOW_HIDE SHOW_NORMAL
#pragma once

#include "script/script_engine.h"
#include "win/windows.h"

// True for the words above.
BOOL IsDisplayCommand(int word);
// Runs one of them inside a step of RunScriptStep. word is its ScriptWord, argument a
// copy of the line's argument that the command may change. A command that waits or
// shows a box calls UnlockScriptTable first; IF_MOUSE and CALL_MOUSE end with
// ActOnTarget and CallWhen. The result says how the step ends.
StepEnd RunDisplayCommand(HWND main_window, int word, LPSTR argument);

// Command 1002: shows the MessageWindow with the MessageBoard unless it is up.
void ShowMessageBoard(HWND main_window);
// The input box of INP_BOX ("DLG_INPUT"); command 1003 shows it, keeps its answer in
// the AnswerRegister and runs the next step.
BOOL INPUTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// A script load starts the MessageBoard's lines again from line 1 (the texts stay).
void ResetMessageBoardCount();
