// Test settings of global memory: make allocations and locks fail on purpose, so that
// every retry question of the program can be shown and answered.
#pragma once

#include <cstddef>
#include <optional>

#include "win/types.h"

namespace win::memory {

// The largest block there is: 64 MB less 64 KB, room for the pixels of a 4096 x 4096
// picture of 24 bits (enhanced mode stopped at 16 MB; pictures today are larger).
inline constexpr DWORD kMaxBlockBytes = 0x03FF0000;

// The next count calls of GlobalAlloc (or GlobalLock) fail; 0 ends a pending run.
void FailNextAllocations(int count);
void FailNextLocks(int count);
// An allocation fails when it would take the bytes outstanding above limit;
// nullopt lifts the limit.
void SetByteLimit(std::optional<DWORD> limit);
// Blocks had for overwrite (GlobalAllocForOverwrite) are filled like the others, so
// that a test sees any byte such a caller leaves unwritten; off by default.
void FillOverwriteBlocks(bool fill);
// Ends every injected failure, the limit and the fill of blocks had for overwrite.
void ResetFaults();

// Bytes in live blocks, as allocated (blocks made for resources are not counted).
DWORD BytesOutstanding();
std::size_t LiveBlocks();
// The lock count of a live block; -1 for a handle that is not one.
int LockCount(HGLOBAL block);

// A moveable block holding a copy of data that the test settings do not touch:
// resources live in the program's image, not in the heap that tests starve.
HGLOBAL AllocResourceBlock(const void* data, DWORD size);
// True for a live block that AllocResourceBlock made.
bool IsResourceBlock(HGLOBAL block);

// Frees every block and resets the faults (between tests).
void ResetGlobalMemory();

}  // namespace win::memory
