// The hourglass while the program is busy.
#pragma once

#include "win/windows.h"

// on 1 puts the hourglass up and keeps the cursor it replaces (one slot, not nested);
// any other value puts the kept cursor back.
void WaitCursor(int on);
