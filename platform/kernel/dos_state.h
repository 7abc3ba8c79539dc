// How the parts of the DOS services start and reset together (see drives.h).
#pragma once

namespace win::dos {

// The session's environment as a DOS session starts it (PATH, TEMP, windir).
void StartEnvironment();
void ResetEnvironment();
// Closes every file the program left open.
void ResetOpenFiles();
// True when a file of the drive is open.
bool HasOpenFiles(int drive);
// Forgets unfinished directory searches.
void ResetSearches();

}  // namespace win::dos
