// The session: the mode Windows runs in, the time, procedure instances, the C run
// time's random numbers, and tasks (WinExec and the task list).
#pragma once

#include "win/types.h"

inline constexpr DWORD WF_PMODE = 0x0001;
inline constexpr DWORD WF_CPU286 = 0x0002;
inline constexpr DWORD WF_CPU386 = 0x0004;
inline constexpr DWORD WF_CPU486 = 0x0008;
inline constexpr DWORD WF_STANDARD = 0x0010;
inline constexpr DWORD WF_ENHANCED = 0x0020;
inline constexpr DWORD WF_80x87 = 0x0400;

// The mode flags: protected and enhanced mode on a 486 with a coprocessor.
DWORD GetWinFlags();
// Milliseconds since the session started, from the layer's one clock.
DWORD GetCurrentTime();
DWORD GetTickCount();

// A callable instance of a callback: the procedure itself (there are no data
// segments to bind); null for a null procedure.
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
void FreeProcInstance(FARPROC procedure);

// A line for whoever listens to the program's debug output (the headless trace); the
// text is code page 932. Nothing happens when nobody listens.
void OutputDebugString(LPCSTR text);
// The layer's own: TRUE while somebody listens, so that a caller can skip making lines
// that would go nowhere.
BOOL DebugOutputWanted();

// The 16-bit C run time's generator, which the program's sequences depend on. It has
// its own names because the host's rand() has another range and sequence.
namespace crt {
inline constexpr int kRandMax = 0x7FFF;
// Starts the sequence again from seed (the state before the first srand is 1).
void srand(UINT seed);
// The next number, 0 to kRandMax.
int rand();
}  // namespace crt

// Starts the program that the command line's first word names (the rest is its
// arguments), shown with the show command (SW_..., which belong to USER). Only programs
// that the layer maps to a host command or a stand-in can start. The new task's
// instance handle (>= 32), or an error below 32: 2 when the program is not known or not
// found, 0 when it could not be started.
UINT WinExec(LPCSTR command_line, UINT show);

inline constexpr int MAX_MODULE_NAME = 8;

// One task of the task list. dwSize must be set to sizeof(TASKENTRY), 40.
struct TASKENTRY {
    DWORD dwSize;
    HTASK hTask;
    HTASK hTaskParent;
    HINSTANCE hInst;
    HMODULE hModule;
    WORD wSS;
    WORD wSP;
    WORD wStackTop;
    WORD wStackMinimum;
    WORD wStackBottom;
    WORD wcEvents;
    HGLOBAL hQueue;
    char szModule[MAX_MODULE_NAME + 1];
    WORD wPSPOffset;
    HANDLE hNext;
};
static_assert(sizeof(TASKENTRY) == 40, "TASKENTRY is 40 bytes, as callers set dwSize");
using LPTASKENTRY = TASKENTRY*;

// The task walk: the program's own task first, then those it started, oldest first.
// FALSE when dwSize is not 40 or there is no (further) task.
BOOL TaskFirst(LPTASKENTRY entry);
BOOL TaskNext(LPTASKENTRY entry);
// TRUE while the task runs.
BOOL IsTask(HTASK task);
