// The system font's measures, the unit of the program's layout: the frame and the view
// margin, the message window, the insets of the outlined box pieces. Measured once at
// start-up (MeasureFonts, dialogs/fonts.h); every subsystem reads them.
#pragma once

#include "win/windows.h"

// tmHeight + tmExternalLeading of the system font.
extern short LineHeight;
// tmAveCharWidth of the system font.
extern short CharWidth;
