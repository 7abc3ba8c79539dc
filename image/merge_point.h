// The merge point: a second picture that floats over CurrentPicture in the view, moved
// with Shift and the arrow keys, its place shown in MainWindow's caption and told to the
// maker's companion program. CurrentPicture itself is not changed by it.
#pragma once

#include "win/windows.h"

// Set by the merge command; cleared by open and by the slide show.
extern BOOL MergePointMode;
// The floating picture (0 when none) and its top-left corner in picture coordinates.
extern HBITMAP OverlayPicture;
extern POINT OverlayPoint;

// The window class of the companion program told of the point, and the command it gets
// (lParam: row in the low word, column in the high word).
inline constexpr char kCompanionClass[] = "Quoril";
inline constexpr WPARAM kMergePointCommand = 764;

// Merge: the next picture loaded becomes the overlay; nothing is drawn yet.
void StartMergePoint();
// Open and slide show: the merge ends and the overlay is deleted.
void EndMergePoint();
// Draws the overlay at (column, row) of the picture in normal display mode, wiping where
// it was drawn before, and reports the point: "Marge point - x,y" as MainWindow's
// caption, and the companion program's command when such a window exists.
void ShowMergePoint(int column, int row);
// Moves the overlay for an arrow key with Shift down (by 8 with Ctrl), held within
// CurrentPicture, and draws it again. Other keys only draw it again.
void MoveMergePoint(WPARAM key, BOOL ctrl);

// Back to the state at start-up, for tests (the overlay is deleted).
void ResetMergePoint();
