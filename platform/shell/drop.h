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

// The same for host paths (UTF-8), as a back end gets them: each becomes its DOS path
// (HostToDosPath). Files for which no drive letter can be had are left out, and a message
// box says so once the rest are on their way. False when nothing was dropped.
bool DropHostFiles(const std::vector<std::string>& host_paths, POINT screen_point);

}  // namespace win::shell
