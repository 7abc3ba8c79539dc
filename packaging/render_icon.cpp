// mirevo-icon SIZE OUT.png: the program's icon "ICON_1" as a PNG of SIZE x SIZE pixels
// (a whole multiple of the icon's own size, each pixel a square block so it stays crisp),
// transparent where the icon leaves the screen as it is. The desktop's icons come from it.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kernel/tasks.h"
#include "win/kernel.h"
#include "win/windows.h"

namespace {

// Builds the value byte by byte, lowest first, so neither the host's byte order nor the alignment
// of p matters. The top byte is cast before its shift because, as an int, 0x80 or more would run
// into the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The icon's pixels as RGBA, top row first; empty when the resource is not a proper icon.
std::vector<std::uint8_t> IconPixels(int* width, int* height) {
    HINSTANCE instance = win::tasks::ProgramInstance();
    HRSRC found = FindResource(instance, "ICON_1", RT_ICON);
    HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
    const auto* data = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    DWORD size = found ? SizeofResource(instance, found) : 0;
    if (!data || size < 40 || U32(data) != 40) return {};
    // An icon's header counts the colour rows and the mask rows together, so a 32x32 icon states a
    // height of 64 and is halved here.
    int w = static_cast<int>(U32(data + 4)), h = static_cast<int>(U32(data + 8)) / 2;
    int bits = data[14];
    std::uint32_t colours = U32(data + 32);
    if (w <= 0 || h <= 0 || w > 256 || h > 256 || (bits != 1 && bits != 4 && bits != 8)) return {};
    // A count of zero stands for the full palette of the depth: 16 entries at 4 bits.
    if (colours == 0) colours = 1u << bits;
    // Rows are padded to whole 32-bit words. At 32 pixels and 4 bits, (128 + 31) / 32 * 4 gives 16
    // bytes; the one-bit mask of the same width takes 4.
    std::size_t stride = (static_cast<std::size_t>(bits) * w + 31) / 32 * 4;
    std::size_t mask_stride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
    const std::uint8_t* table = data + 40;
    const std::uint8_t* rows = table + 4 * colours;
    const std::uint8_t* mask = rows + stride * h;
    if (mask + mask_stride * h > data + size) return {};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Both bitmaps are stored bottom row first, so output row 0 reads stored row h - 1.
        const std::uint8_t* row = rows + stride * (h - 1 - y);
        const std::uint8_t* mrow = mask + mask_stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            int per_byte = 8 / bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1
            // by 0.
            int shift = (per_byte - 1 - x % per_byte) * bits;
            std::uint32_t index = (row[x / per_byte] >> shift) & ((1u << bits) - 1);
            bool clear = (mrow[x / 8] >> (7 - x % 8)) & 1;
            std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            if (clear || index >= colours) continue;  // transparent black
            // Palette entries are stored blue, green, red, so the order is turned round for RGBA.
            out[0] = table[4 * index + 2];
            out[1] = table[4 * index + 1];
            out[2] = table[4 * index];
            out[3] = 255;
        }
    }
    *width = w;
    *height = h;
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    int size = argc == 3 ? std::atoi(argv[1]) : 0;
    int w = 0, h = 0;
    // The icon is read before SIZE is judged, since both the check and the usage line need its
    // width.
    std::vector<std::uint8_t> icon = IconPixels(&w, &h);
    if (icon.empty()) {
        std::fputs("mirevo-icon: ICON_1 is missing or malformed\n", stderr);
        return 1;
    }
    if (size <= 0 || w != h || size % w != 0) {
        std::fprintf(stderr, "usage: mirevo-icon SIZE OUT.png (SIZE a multiple of %d)\n", w);
        return 2;
    }
    int k = size / w;
    std::vector<std::uint8_t> big(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by k repeats each source pixel in a k x k block: with k = 2, output pixel
            // (5, 3) copies icon pixel (2, 1).
            std::memcpy(&big[(static_cast<std::size_t>(y) * size + x) * 4],
                        &icon[(static_cast<std::size_t>(y / k) * w + x / k) * 4], 4);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[2], 0, big.data(), 0, nullptr)) {
        std::fprintf(stderr, "mirevo-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
