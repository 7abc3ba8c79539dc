// Movable global blocks that ask the user to free memory and retry instead of failing
// at once: every allocation and lock of the program goes through here.
#pragma once

#include "win/windows.h"

// A moveable block of size bytes, or 0 when the user cancelled the retry question.
HGLOBAL AllocBlock(HWND owner, DWORD size);
// The same for a caller that writes every byte of the block before reading any: the
// block's bytes are left as they are (GlobalAllocForOverwrite).
HGLOBAL AllocBlockForOverwrite(HWND owner, DWORD size);
// The block's memory, or null when the user cancelled the retry question.
LPVOID LockBlock(HWND owner, HGLOBAL block);
// Unlocks the block fully; nothing for 0.
void UnlockBlock(HGLOBAL block);
// Unlocks fully and frees the block the variable names; the variable becomes 0 (or
// keeps a handle that could not be freed). Nothing for 0.
void FreeBlock(HGLOBAL* block);
