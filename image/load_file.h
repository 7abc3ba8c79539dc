// The one way a file reaches the view: LoadFile looks at the name's extension and reads
// a picture into CurrentPicture, or draws it onto CurrentPicture.
#pragma once

#include "image/compose_masked.h"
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
// How the next picture is used: 0 it replaces CurrentPicture, 1 it is drawn onto it
// (through the mask colour when MaskedCompose is set).
extern int ComposeMode;
extern BOOL MaskedCompose;
extern KeyColour MaskColour;
// The next picture load leaves a running continuous display alone (and clears this).
extern BOOL KeepAnimation;

// What kind of file a name is, by the at most three characters after its last ".".
enum class FileKind { kPicture, kPlayList, kDesktopPlayList, kScript };
FileKind KindOfFile(LPCSTR name);

// Opens directory + name (the directory ends in a backslash). 0 on success, 1 when the
// file could not be used (the reader has shown why).
int LoadFile(HWND owner, LPCSTR directory, LPCSTR name);

// Deletes CurrentPicture, for the end of the program and for tests.
void DeleteCurrentPicture();
