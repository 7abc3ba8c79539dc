// What the loader and the interpreter share beyond the engine's interface.
#pragma once

#include "win/windows.h"

// Counts the loads and frees of the ScriptTable, so that a step whose command loaded
// another script (or whose box let the program end) leaves the new table alone.
extern unsigned ScriptGeneration;

// The flag's value in the ScriptSaveFile: 1 for "TRUE" (any case), 0 otherwise.
short ReadSavedFlag(int n);
