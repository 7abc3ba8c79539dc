// The state of the program's shell that the settings, the messages and help share with
// start-up and the commands: the command line, the directories and MainWindow's
// geometry as the settings ask for it.
#pragma once

#include "support/text_utilities.h"
#include "win/windows.h"

// The geometry value that means "not set" (CW_USEDEFAULT).
inline constexpr short kGeometryNotSet = -32768;

// The program's command line; later the name of a dropped file. Emptied once taken.
extern char CommandLine[128];
// The directory of opened files: lower case, ending in a backslash.
extern char CurrentDirectory[kPathBufferSize];
// The help file's path: the start directory's "Mirevo.hlp", or the bare name.
extern char HelpFile[kPathBufferSize];
// The ToolBar is shown.
extern BOOL ToolBarShown;
// 0 none, 1 asked for by the slide-show command, 2 running.
extern int SlideShowState;
// Timer 2 of MainWindow shows the next slide; its id while it runs (else 0), and the
// time each picture stays, in ms.
inline constexpr UINT kSlideShowTimer = 2;
extern UINT SlideShowTimer;
extern UINT SlideShowInterval;
// The interval has been entered in the auto-time dialog; cleared by the slide-show
// command, by a cancelled Open or auto-time dialog and by a drop.
extern BOOL AutoTimeGiven;
// How the view shows the picture: 1 normal size, 2 zoomed two times, 0 stretched (auto).
extern int DisplayMode;
// A file has been loaded and shown since start-up.
extern BOOL FileShown;

// MainWindow's outer x, y, width and height: as asked for by the settings, and as it is.
struct WindowGeometry {
    short x = kGeometryNotSet;
    short y = kGeometryNotSet;
    short width = kGeometryNotSet;
    short height = kGeometryNotSet;
};
extern WindowGeometry RequestedGeometry;
extern WindowGeometry CurrentGeometry;

// MainWindow's smallest and largest tracking sizes (WM_GETMINMAXINFO). The fitting of
// the view sets the largest to the size that shows the whole picture.
struct TrackingSizes {
    short min_width = 0;
    short min_height = 0;
    short max_width = 0;
    short max_height = 0;
};
extern TrackingSizes TrackingSize;
