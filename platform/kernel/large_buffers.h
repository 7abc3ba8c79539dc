// Large buffers of global memory blocks and device bitmaps: kept for the next request of
// the same size, so that a picture read again, or replaced by one of its size, reuses
// pages that are already mapped instead of faulting in fresh ones; and asked into the
// cache before they are written.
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

// Asks for the cache lines of bytes about to be written whole. A large buffer is not in
// the cache, and a copy that waits for each line in turn gets a fraction of the memory's
// speed; lines asked for together arrive together.
inline void PrefetchForWrite(void* bytes, std::size_t count) {
    auto* p = static_cast<std::uint8_t*>(bytes);
    for (std::size_t at = 0; at < count; at += 64) __builtin_prefetch(p + at, 1);
}

}  // namespace win
