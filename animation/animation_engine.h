// The animation engine: timer 1 of MainWindow pastes the frames of the current sequence
// into CurrentPicture and onto the screen, pauses between sequences and opens the play
// list's next file; timer 3 cycles the cels.
#pragma once

#include "win/windows.h"

inline constexpr UINT kAnimationTimer = 1;
inline constexpr UINT kCelTimer = 3;

// What is being played.
struct PlayingState {
    short sequence = -1;  // the current sequence; -1 none
    short step = 0;       // the current frame's offset from the sequence's first slot
    short backward = 0;
    short passes_left = 0;
    short loop = 0;
    HBITMAP background = 0;  // CurrentPicture as it was when a moving sequence started
    UINT timer = 0;          // timer 1's id while it runs
    short cel = 0;           // the cel shown next
    short cel_forward = 1;
    BOOL cel_timer = FALSE;
};
extern PlayingState Playing;

// (n * the next run-time random number) / 32768: 0 to n - 1 for n > 0.
short RandomBelow(LONG n);

// Timer 1 with the interval, asking again with message 5 while it cannot be had: its
// id, or 0 when the user gave up (the caller then shows message 27).
UINT StartAnimationTimer(HWND window, UINT interval);
void StopAnimationTimer(HWND window);
// Message 27: the animation stands still.
void ShowTimerStopped(HWND owner);
// Ends the animation and empties both tracks. The plain form (picture loads) keeps
// MouseAdvance and the hook while a mouse-driven play list is loading; the full form
// (play lists and scripts) resets everything, the pauses to 1 and 0.
void StopContinuousDisplay(HWND main_window, BOOL full = TRUE);
// A random sequence other than the current one (when there are two or more).
void ChooseNextSequence();
// Prepares the current sequence: its passes, its start point, the background copy.
void StartSequence();
// A click while sequences advance by clicks: the current sequence from its first frame.
void RestartSequenceOnClick();
void TIMERPROC(HWND window, UINT message, UINT id, DWORD time);
// One tick of timer 3.
void AdvanceCel(HWND main_window);
