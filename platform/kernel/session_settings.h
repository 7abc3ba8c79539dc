// Settings of the session for tests and back ends.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "win/types.h"

namespace win::session {

// GetWinFlags reports standard mode instead of enhanced mode (the program refuses it).
void SetStandardMode(bool standard);
// The next count calls of MakeProcInstance fail.
void FailNextProcInstances(int count);
// Procedure instances made and not yet freed.
int LiveProcInstances();

// With a seed fixed (headless --seed N), every srand of the program starts from it
// instead, so a recorded session replays exactly; nullopt lets srand seed again.
void FixRandomSeed(std::optional<UINT> seed);
// The generator's 32-bit state.
DWORD RandomState();

// Where OutputDebugString's lines go (code page 932); an empty function for nowhere.
void SetDebugOutput(std::function<void(std::string_view)> sink);

// Back to the start: enhanced mode, no faults, state 1, no fixed seed.
void ResetSession();

}  // namespace win::session
