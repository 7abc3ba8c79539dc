// Large buffers of global memory blocks and device bitmaps: kept for the next request of
// the same size, so that a picture read again, or replaced by one of its size, reuses
// pages that are already mapped instead of faulting in fresh ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace win {

// Buffers below this size are never kept: the heap reuses them well on its own.
inline constexpr std::size_t kSpareFromBytes = std::size_t{1} << 20;

// A buffer of size bytes whose old bytes are left as they are (a kept one, else a new
// one); null when memory is short.
std::unique_ptr<std::uint8_t[]> TakeBuffer(std::size_t size);
// Keeps a buffer of size bytes for a later TakeBuffer of that size (the oldest kept one
// is freed when there are too many); smaller buffers are freed at once.
void GiveBackBuffer(std::unique_ptr<std::uint8_t[]> buffer, std::size_t size);
// Frees every kept buffer.
void FreeSpareBuffers();

}  // namespace win
