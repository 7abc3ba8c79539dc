#include "app/application_state.h"

char CommandLine[128] = "";
char CurrentDirectory[kPathBufferSize] = "";
char HelpFile[kPathBufferSize] = "Mirevo.hlp";
BOOL ToolBarShown = TRUE;
int SlideShowState = 0;
WindowGeometry RequestedGeometry;
WindowGeometry CurrentGeometry;
