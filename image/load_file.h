// The one way a file reaches the view: LoadFile looks at the name's extension and reads
// a picture into CurrentPicture (play lists and scripts are recognised and refused).
#pragma once

#include "win/windows.h"

// The picture the view shows.
struct Picture {
    HBITMAP bitmap = 0;
    HPALETTE palette = 0;  // 0 for pictures of more than 8 bits per pixel
    short width_less_one = 0;
    short height_less_one = 0;
};
extern Picture CurrentPicture;

// Set while a play list is shown on the desktop: the view then does not paint.
extern BOOL DesktopMode;
