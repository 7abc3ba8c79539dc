// The stand-in of the layer for the maker's companion tool "Barnex.exe": a hidden
// top-level window of class and title "Barnex" that copies pairs of files for an
// installer (see docs/companion.md).
#pragma once

namespace win::companion {

// Makes WinExec("BARNEX.EXE", ...) start the stand-in, from whatever folder it is named.
void InstallCompanionStandIn();
// Copies the pairs that still wait for the session's end, as the end of the program or
// of the session does; the runners call it before the program's process ends.
void FinishCompanions();

}  // namespace win::companion
