// Global memory: blocks named by 16-bit handles, locked only while used. A moveable
// block may move while it is unlocked, so a pointer from GlobalLock is good only until
// the matching GlobalUnlock.
#pragma once

#include "win/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block of size bytes, or 0. Without GMEM_ZEROINIT its bytes are not zero.
// A moveable block of 0 bytes is a handle without memory: GlobalLock gives null.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// The layer's own: GlobalAlloc(GMEM_MOVEABLE, size) for a caller that writes every byte
// before it reads one, such as a picture's pixels read from its file. Its bytes are left
// as they are rather than filled with the pattern that shows reads of unwritten memory,
// which would write a large block twice.
HGLOBAL GlobalAllocForOverwrite(DWORD size);
// A pointer to the block's bytes, the lock count raised by one (moveable blocks);
// null for handle 0, a freed or foreign handle, or a block without memory.
LPVOID GlobalLock(HGLOBAL block);
// Lowers the lock count; nonzero while the block is still locked, so that
// "unlock until 0" ends. 0 for fixed blocks and for handles that are not blocks.
BOOL GlobalUnlock(HGLOBAL block);
// 0 when the block was freed; the handle itself when it was not (still locked,
// already freed, not a block).
HGLOBAL GlobalFree(HGLOBAL block);
// The size the block was allocated with; 0 for a handle that is not a block.
DWORD GlobalSize(HGLOBAL block);
// Compacts the heap (unlocked moveable blocks move) and returns the largest block
// that could be allocated now.
DWORD GlobalCompact(DWORD min_free);
