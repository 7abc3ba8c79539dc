// ReadLine and ReadWord over any text, with buffers small enough that short inputs
// cross windows: texts stay within 145 bytes, every call consumes, nothing stays open.
#include <cstdint>
#include <cstring>

#include "platform/kernel/memory_faults.h"
#include "support/file_table.h"
#include "tests/common/headless_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the reader and the buffer size.
    bool words = data[0] & 1;
    WORD buffer = static_cast<WORD>(kMinTextBufferBytes + (data[1] * 16) % 3000);
    test::world::WriteInput("text.txt", data + 2, size - 2);
    int slot = FindFreeSlot();
    if (OpenSlot(0, "text.txt", OF_READ, slot, 1, buffer) != 0) __builtin_trap();
    char text[kTextLineSize + 8];
    for (std::size_t calls = 0; calls <= size; ++calls) {
        std::memset(text, 0x55, sizeof text);
        LONG before = FileTable[slot].position;
        int n = words ? ReadWord(0, slot, text) : ReadLine(0, slot, text);
        if (n < 0) __builtin_trap();  // a plain file never fails
        if (std::memchr(text, 0, kTextLineSize) == nullptr && n > 0) __builtin_trap();
        if (text[kTextLineSize] != 0x55) __builtin_trap();
        if (words && n != static_cast<int>(std::strlen(text))) __builtin_trap();
        if (FileTable[slot].position < before) __builtin_trap();
        if (FileTable[slot].position >= SlotLength(slot) && n == 0) break;
        if (!words && n == 0) break;
    }
    CloseSlot(slot);
    if (win::memory::LiveBlocks() != 0) __builtin_trap();
    return 0;
}
