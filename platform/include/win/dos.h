// KERNEL files and the DOS services of the C run time: drives, directories, the
// directory search, file dates and times, the session's environment.
// Paths are DOS paths in code page 932 ("C:\WINDOWS\WIN.INI"); drives map to host
// folders (see docs/platform.md).
#pragma once

#include "win/types.h"

// The session's environment block: "NAME=VALUE" texts, each ended by a zero byte, and
// one more zero byte after the last.
LPSTR GetDOSEnvironment();
// The value of one variable (the name compared without regard to case), or null. The
// text lives until the environment changes. (The run time's getenv; the leading
// underscore keeps it apart from the host's own.)
LPCSTR _getenv(LPCSTR name);
