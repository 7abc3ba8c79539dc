// ReadBitmapFile over any file: no crash, no read or write outside its blocks, nothing
// left open or locked, and no refusal without a word to the user.
#include <cstdint>

#include "image/bitmap_reader.h"
#include "platform/kernel/memory_faults.h"
#include "platform/user/user_backend.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "tests/common/headless_world.h"

namespace {

// Every message box shown, the reader's messages and the memory question alike.
class Boxes : public win::user::Observer {
  public:
    void MessageBoxClosed(std::string_view, std::string_view, UINT, int) override { ++shown; }
    int shown = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::world::WriteInput("pic.bmp", data, size);
    // Packed pictures may be far larger than their files: up to 32 MB they are made, so
    // that large device bitmaps are reached; past it they get the memory question.
    win::memory::SetByteLimit(32u << 20);
    static Boxes boxes;
    static bool observing = false;
    if (!observing) win::user::AddObserver(&boxes);
    observing = true;
    boxes.shown = 0;
    HPALETTE palette = 0;
    int x, y;
    HGLOBAL header = 0, pixels = 0;
    WORD header_bytes = 0;
    DWORD pixel_bytes = 0;
    HBITMAP bitmap = ReadBitmapFile(0, "", "pic.bmp", &palette, &x, &y, &header, &header_bytes,
                                    &pixels, &pixel_bytes);
    if (FindFreeSlot() != 0) __builtin_trap();
    if (!bitmap && boxes.shown == 0) __builtin_trap();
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
