// Dropping files on a window, for back ends.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace win::shell {

// Drops the files (DOS paths in code page 932) at a screen point: WM_DROPFILES is posted
// to the window there that accepts files, or to its nearest ancestor that does. False
// when none does (nothing is posted).
bool DropFiles(const std::vector<std::string>& dos_paths, POINT screen_point);

}  // namespace win::shell
