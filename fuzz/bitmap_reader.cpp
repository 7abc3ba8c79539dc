// ReadBitmapFile over any file: no crash, no read or write outside its blocks, nothing
// left open or locked.
#include <cstdint>

#include "image/bitmap_reader.h"
#include "platform/kernel/memory_faults.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "tests/common/headless_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::world::WriteInput("pic.bmp", data, size);
    // Pictures past 256 KB get the memory question (answered Cancel) instead of real
    // blocks, which keeps each run short: the device bitmap of a large 1-bit picture
    // takes 24 times its pixel block.
    win::memory::SetByteLimit(256u << 10);
    HPALETTE palette = 0;
    int x, y;
    HGLOBAL header = 0, pixels = 0;
    WORD header_bytes = 0;
    DWORD pixel_bytes = 0;
    HBITMAP bitmap = ReadBitmapFile(0, "", "pic.bmp", &palette, &x, &y, &header, &header_bytes,
                                    &pixels, &pixel_bytes);
    if (FindFreeSlot() != 0) __builtin_trap();
    if (header && win::memory::LockCount(header) != 0) __builtin_trap();
    if (pixels && win::memory::LockCount(pixels) != 0) __builtin_trap();
    if (pixels && GlobalSize(pixels) != pixel_bytes) __builtin_trap();
    if (bitmap) DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    FreeBlock(&header);
    FreeBlock(&pixels);
    if (win::memory::LiveBlocks() != 0) __builtin_trap();
    return 0;
}
