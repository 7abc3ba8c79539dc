/*
 * Defines the shell's shared state with its start-up values: normal size, ToolBar shown, one
 * second per slide, no geometry set.
 */
#include "app/application_state.h"

char CommandLine[128] = "";
char CurrentDirectory[kPathBufferSize] = "";
char HelpFile[kPathBufferSize] = "Mirevo.hlp";
BOOL ToolBarShown = TRUE;
int SlideShowState = 0;
UINT SlideShowTimer = 0;
UINT SlideShowInterval = 1000;
BOOL AutoTimeGiven = FALSE;
int DisplayMode = 1;
BOOL FileShown = FALSE;
WindowGeometry RequestedGeometry;
WindowGeometry CurrentGeometry;
TrackingSizes TrackingSize;
