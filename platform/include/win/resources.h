// The program's resources (strings, and later menus, accelerators, dialog templates,
// bitmaps, icons, cursors), compiled into it and found by number or by name without
// regard to case.
#pragma once

#include <cstdint>

#include "win/memory.h"
#include "win/types.h"

// A resource number in the place of a name: a "pointer" whose high bits are 0.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

inline const LPCSTR RT_CURSOR = MAKEINTRESOURCE(1);
inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(2);
inline const LPCSTR RT_ICON = MAKEINTRESOURCE(3);
inline const LPCSTR RT_MENU = MAKEINTRESOURCE(4);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCE(5);
inline const LPCSTR RT_STRING = MAKEINTRESOURCE(6);
inline const LPCSTR RT_ACCELERATOR = MAKEINTRESOURCE(9);
inline const LPCSTR RT_RCDATA = MAKEINTRESOURCE(10);

// The resource of that name and type ("NAME", "#12" or MAKEINTRESOURCE(12)) of the
// instance's module; 0 when there is none.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
// The resource's bytes in a global block; loading it again gives the same block and
// counts one more use. 0 for a handle that is not a resource.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
// GlobalLock of a loaded resource; null when it is not loaded.
LPVOID LockResource(HGLOBAL loaded);
inline BOOL UnlockResource(HGLOBAL loaded) {
    return GlobalUnlock(loaded);
}
// The resource's size in bytes; 0 for a handle that is not a resource.
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
// Ends one use; the block goes with the last. 0 on success, nonzero otherwise.
BOOL FreeResource(HGLOBAL loaded);

// Copies string id of the string table into buffer: at most size - 1 bytes, never
// half of a double-byte character, and a terminator. The number of bytes copied; 0
// (and an empty buffer) when there is no such string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
