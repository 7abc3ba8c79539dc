/*
 * Backs the GlobalAlloc family with a table of blocks, held in one static state beside the count
 * of bytes in use and the settings for injected failures. GlobalAlloc and GlobalAllocForOverwrite
 * go through Allocate, where failures and the limit apply, and then AddBlock, which gets the
 * bytes; AllocResourceBlock calls AddBlock directly and so escapes them. Buffers come from
 * TakeBuffer and go back when their block dies. The lock count decides whether a block may be
 * freed or moved.
 */
#include <cstring>
#include <memory>
#include <new>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/large_buffers.h"
#include "platform/kernel/memory_faults.h"
#include "win/memory.h"

namespace win::memory {

namespace {

// Fresh blocks are filled with this, so code that forgets GMEM_ZEROINIT shows it.
constexpr std::uint8_t kUninitialised = 0xCC;

// What a fresh block's bytes are.
enum class Fresh { kFilled, kZeroed, kAsLeft };

struct Block {
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    // The size must still be the one the buffer was taken with, because spares are handed out
    // again by exact size.
    ~Block() { GiveBackBuffer(std::move(bytes), size); }

    std::unique_ptr<std::uint8_t[]> bytes;  // null for a moveable block of 0 bytes
    DWORD size = 0;
    bool moveable = false;
    bool resource = false;
    int lock_count = 0;
};

struct GlobalMemory {
    HandleTable<Block> blocks{HandleKind::kGlobal};
    DWORD outstanding = 0;
    int failing_allocations = 0;
    int failing_locks = 0;
    std::optional<DWORD> limit;
    bool fill_overwrite_blocks = false;
};

GlobalMemory& State() {
    static GlobalMemory state;
    return state;
}

std::unique_ptr<std::uint8_t[]> NewBytes(DWORD size) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

// Returns 0 when the buffer cannot be had. With kAsLeft a large block may still hold the bytes of
// an earlier one, so its user must write before reading.
HGLOBAL AddBlock(UINT flags, DWORD size, bool resource, Fresh fresh) {
    GlobalMemory& m = State();
    auto block = std::make_unique<Block>();
    block->moveable = (flags & GMEM_MOVEABLE) != 0;
    block->resource = resource;
    block->size = size;
    if (size > 0) {
        block->bytes = TakeBuffer(size);
        if (!block->bytes) return 0;
        if (fresh != Fresh::kAsLeft) {
            std::memset(block->bytes.get(), fresh == Fresh::kZeroed ? 0 : kUninitialised, size);
        }
    }
    HGLOBAL h = m.blocks.Add(std::move(block));
    // GlobalFree subtracts under the same test, which keeps the count balanced.
    if (h != 0 && !resource) m.outstanding += size;
    return h;
}

}  // namespace

void FailNextAllocations(int count) {
    State().failing_allocations = count > 0 ? count : 0;
}

void FailNextLocks(int count) {
    State().failing_locks = count > 0 ? count : 0;
}

void SetByteLimit(std::optional<DWORD> limit) {
    State().limit = limit;
}

void FillOverwriteBlocks(bool fill) {
    State().fill_overwrite_blocks = fill;
}

void ResetFaults() {
    GlobalMemory& m = State();
    m.failing_allocations = 0;
    m.failing_locks = 0;
    m.limit.reset();
    m.fill_overwrite_blocks = false;
}

DWORD BytesOutstanding() {
    return State().outstanding;
}

// Blocks made for resources count here, though their bytes are not in BytesOutstanding.
std::size_t LiveBlocks() {
    return State().blocks.Count();
}

int LockCount(HGLOBAL block) {
    const Block* b = State().blocks.Get(block);
    return b ? b->lock_count : -1;
}

// With a size of 0 the block has no bytes and data is not read.
HGLOBAL AllocResourceBlock(const void* data, DWORD size) {
    if (size > kMaxBlockBytes) return 0;
    HGLOBAL h = AddBlock(GMEM_MOVEABLE, size, true, Fresh::kAsLeft);
    if (h != 0 && size > 0) std::memcpy(State().blocks.Get(h)->bytes.get(), data, size);
    return h;
}

bool IsResourceBlock(HGLOBAL block) {
    const Block* b = State().blocks.Get(block);
    return b && b->resource;
}

void ResetGlobalMemory() {
    GlobalMemory& m = State();
    m.blocks.Clear();
    m.outstanding = 0;
    ResetFaults();
}

namespace {

HGLOBAL Allocate(UINT flags, DWORD size, Fresh fresh) {
    auto& m = State();
    // A pending failure is used up before the size is looked at, so a request that is too large
    // anyway still takes one.
    if (m.failing_allocations > 0) {
        --m.failing_allocations;
        return 0;
    }
    if (size > kMaxBlockBytes) return 0;
    if (size == 0 && !(flags & GMEM_MOVEABLE)) return 0;
    // The min keeps the unsigned subtraction from wrapping when the limit is below what is in use:
    // limit 100 with 150 outstanding leaves 0, so 1 byte fails.
    if (m.limit && size > *m.limit - std::min(*m.limit, m.outstanding)) return 0;
    return AddBlock(flags, size, false, fresh);
}

}  // namespace

}  // namespace win::memory

using win::memory::State;

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
    using win::memory::Fresh;
    return win::memory::Allocate(flags, size,
                                 (flags & GMEM_ZEROINIT) ? Fresh::kZeroed : Fresh::kFilled);
}

HGLOBAL GlobalAllocForOverwrite(DWORD size) {
    using win::memory::Fresh;
    return win::memory::Allocate(GMEM_MOVEABLE, size,
                                 State().fill_overwrite_blocks ? Fresh::kFilled : Fresh::kAsLeft);
}

// A bad handle or an empty block returns null without using up an injected failure.
LPVOID GlobalLock(HGLOBAL block) {
    auto& m = State();
    auto* b = m.blocks.Get(block);
    if (!b || !b->bytes) return nullptr;
    if (m.failing_locks > 0) {
        --m.failing_locks;
        return nullptr;
    }
    // Fixed blocks are not counted, so GlobalFree takes them without an unlock.
    if (b->moveable) ++b->lock_count;
    return b->bytes.get();
}

// TRUE means that locks remain. FALSE means either that the last lock went or that there was none
// to undo.
BOOL GlobalUnlock(HGLOBAL block) {
    auto* b = State().blocks.Get(block);
    if (!b || b->lock_count == 0) return FALSE;
    --b->lock_count;
    return b->lock_count > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    auto& m = State();
    auto* b = m.blocks.Get(block);
    // A block that is still locked is kept, and its handle comes back as the sign of failure.
    if (!b || b->lock_count > 0) return block;
    if (!b->resource) m.outstanding -= b->size;
    m.blocks.Remove(block);
    return 0;
}

DWORD GlobalSize(HGLOBAL block) {
    auto* b = State().blocks.Get(block);
    return b ? b->size : 0;
}

DWORD GlobalCompact(DWORD /*min_free*/) {
    auto& m = State();
    // Unlocked moveable blocks really move, so a pointer kept past its unlock is
    // caught (by the sanitizers) instead of working by luck.
    m.blocks.ForEach([](HANDLE, win::memory::Block& b) {
        if (!b.moveable || b.lock_count > 0 || !b.bytes) return;
        // Old and new bytes exist together during the copy, so the address must change. The old
        // buffer is deleted outright rather than kept as a spare, and a block that finds no memory
        // stays where it is.
        auto moved = win::memory::NewBytes(b.size);
        if (!moved) return;
        std::memcpy(moved.get(), b.bytes.get(), b.size);
        b.bytes = std::move(moved);
    });
    DWORD largest = win::memory::kMaxBlockBytes;
    if (m.limit) largest = std::min(largest, *m.limit - std::min(*m.limit, m.outstanding));
    return largest;
}
