// SHELL: files dropped on a window (WM_DROPFILES).
#pragma once

#include "win/types.h"

// Lets the window take dropped files (WS_EX_ACCEPTFILES) or stops it.
void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFF, the number of dropped files. Otherwise copies the DOS path of file
// index (at most size - 1 bytes and a terminator) and returns the bytes copied; with a
// null buffer, returns the length the path needs. 0 for a bad drop or index.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The point of the drop in the client coordinates of the window; FALSE when it fell in
// the non-client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
// Frees the drop.
void DragFinish(HDROP drop);
