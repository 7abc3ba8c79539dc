// The program's entry, which the launcher calls once the layer is set up: the instance,
// the previous instance (always 0: every run is the first), the program's own command
// line (code page 932) and the show command. Returns the exit code.
#pragma once

#include "win/types.h"

int MirevoMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show);
