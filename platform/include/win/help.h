// The help viewer: WinHelp opens a help file of the layer's own text format (docs/help.md)
// in one viewer window, at its index, a keyword or a context number.
#pragma once

#include "win/types.h"

// WinHelp commands.
inline constexpr UINT HELP_CONTEXT = 0x0001;  // data: the topic's context number
inline constexpr UINT HELP_QUIT = 0x0002;     // closes the viewer
inline constexpr UINT HELP_INDEX = 0x0003;    // the list of topics
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_KEY = 0x0101;         // data: a keyword (LPCSTR through PointerToLParam)
inline constexpr UINT HELP_PARTIALKEY = 0x0105;  // data: the start of a keyword, for the search

// Opens (or reuses) the viewer with the help file, a DOS path (a bare name is searched
// for as OpenFile searches). FALSE for a missing, unreadable or malformed file, a key or
// context no topic has, or an unknown command; TRUE otherwise. HELP_QUIT is always TRUE.
BOOL WinHelp(HWND window, LPCSTR help_file, UINT command, DWORD data);
