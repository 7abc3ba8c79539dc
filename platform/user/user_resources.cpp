// Bitmaps, cursors and icons from the program's resources: one cursor or icon handle for
// each name, while the resource exists; a new bitmap for every LoadBitmap.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"
#include "win/kernel.h"

namespace win::user {

namespace {

// The form in which CursorObject::name is stored and compared: "Arrow" and "ARROW" both give
// "ARROW", number 5 gives "#5". Letters outside a to z stay as they are.
std::string Key(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    std::string k = name;
    for (char& c : k) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return k;
}

// The resource's bytes, copied out of its block.
std::vector<std::uint8_t> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    std::vector<std::uint8_t> out;
    HRSRC found = name ? FindResource(instance, name, type) : 0;
    if (!found) return out;
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* p = static_cast<const std::uint8_t*>(LockResource(loaded));
    // The copy must come before the unlock and free below. A missing resource leaves the result
    // empty, which the callers catch by its size.
    if (p) out.assign(p, p + SizeofResource(instance, found));
    if (loaded) {
        UnlockResource(loaded);
        FreeResource(loaded);
    }
    return out;
}

std::uint32_t Read32(const std::uint8_t* p) {
    // Low byte first; the top byte is widened to unsigned so that shifting it cannot reach an
    // int's sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// An icon or cursor image as the resource compiler writes it (a BITMAPINFOHEADER of
// twice the height, the colour table, the colour rows and the 1-bit mask rows, each
// from the bottom); nullopt when the bytes do not hold one.
std::optional<gdi::IconPicture> DecodeIconImage(const std::uint8_t* p, std::size_t size) {
    // The header's fields are read only once 40 bytes are known to be there.
    if (size < 40 || Read32(p) != 40) return std::nullopt;
    auto width = static_cast<std::int32_t>(Read32(p + 4));
    auto height2 = static_cast<std::int32_t>(Read32(p + 8));
    unsigned bits = p[14] | p[15] << 8;
    std::uint32_t colours = Read32(p + 32);
    if (bits != 1 && bits != 4 && bits != 8) return std::nullopt;
    // Zero means a full table: 16 colours at 4 bits.
    if (colours == 0) colours = 1u << bits;
    // The stored height counts colour and mask rows together, so it must be even. These limits
    // also keep the size sums below small.
    if (width <= 0 || width > 256 || height2 <= 0 || height2 > 512 || height2 % 2 ||
        colours > (1u << bits)) {
        return std::nullopt;
    }
    int height = height2 / 2;
    // Rows are padded to 4 bytes: 32 pixels at 4 bits take 16 bytes, and 4 in the mask.
    std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    std::size_t mask_stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    std::size_t table = 40 + 4 * static_cast<std::size_t>(colours);
    std::size_t mask = table + stride * height;
    // For 32 by 32 at 4 bits with 16 colours, the colour rows start at 104, the mask at 616, and
    // 744 bytes are needed.
    if (size < mask + mask_stride * height) return std::nullopt;
    gdi::IconPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colour.resize(static_cast<std::size_t>(width) * height);
    picture.mask.resize(picture.colour.size());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = p + table + stride * (height - 1 - y);
        const std::uint8_t* mask_row = p + mask + mask_stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::size_t bit = static_cast<std::size_t>(x) * bits;
            // The leftmost pixel is in the high bits: at 4 bits, x = 3 starts at bit 12 and takes
            // the low half of row[1].
            unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            // An index beyond a shortened table takes its last colour, which keeps the read inside
            // the table.
            const std::uint8_t* q = p + 40 + 4 * std::min<std::uint32_t>(index, colours - 1);
            std::size_t i = static_cast<std::size_t>(y) * width + x;
            picture.colour[i] = RGB(q[2], q[1], q[0]);
            picture.mask[i] = (mask_row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return picture;
}

std::optional<gdi::IconPicture> ResourcePicture(HINSTANCE instance, LPCSTR name, bool icon) {
    std::vector<std::uint8_t> bytes = ResourceBytes(instance, name, icon ? RT_ICON : RT_CURSOR);
    // A cursor has its hot spot, two 16-bit numbers, before the image; an icon starts with the
    // image at once.
    std::size_t skip = icon ? 0 : 4;
    // Without this check the unsigned subtraction below would wrap round.
    if (bytes.size() < skip) return std::nullopt;
    auto picture = DecodeIconImage(bytes.data() + skip, bytes.size() - skip);
    if (picture && !icon) {
        picture->hot_spot = POINT{bytes[0] | bytes[1] << 8, bytes[2] | bytes[3] << 8};
    }
    return picture;
}

}  // namespace

HANDLE LoadResourceCursor(HINSTANCE instance, LPCSTR name, bool icon) {
    // Looked up before the table is searched, so a handle made earlier is not given out once the
    // resource can no longer be found.
    if (!name || !FindResource(instance, name, icon ? RT_ICON : RT_CURSOR)) return 0;
    std::string key = Key(name);
    HANDLE found = 0;
    UserObjects().ForEach([&](HANDLE h, UserObject& o) {
        auto* c = dynamic_cast<CursorObject*>(&o);
        // The kind is part of the match, since a cursor and an icon may share a name; the system's
        // own objects are passed over.
        if (c && !c->standard && c->instance == instance && c->icon == icon && c->name == key) {
            found = h;
        }
    });
    if (found) return found;
    auto c = std::make_unique<CursorObject>();
    c->instance = instance;
    c->name = key;
    c->icon = icon;
    // An image that cannot be decoded still gets a handle, only without a picture.
    c->picture = ResourcePicture(instance, name, icon);
    return UserObjects().Add(std::move(c));
}

}  // namespace win::user

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (!instance) return 0;
    std::vector<std::uint8_t> bytes = win::user::ResourceBytes(instance, name, RT_BITMAP);
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.biSize != sizeof header || header.biBitCount > 8 || header.biBitCount == 0) {
        return 0;
    }
    // Computed before the width, height and colour count are checked; nothing is read or copied
    // with these values until the test below has passed.
    std::size_t colours = header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount;
    std::size_t offset = sizeof header + 4 * colours;
    std::size_t stride =
        (static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    if (header.biWidth <= 0 || header.biHeight <= 0 || colours > 256 ||
        bytes.size() < offset + stride * static_cast<std::size_t>(header.biHeight)) {
        return 0;
    }
    // The header and table copied into an aligned BITMAPINFO.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    // At most 256 colours were let through, so this copy fits; entries a shorter table does not
    // fill stay zero.
    std::memcpy(info.data(), bytes.data(), offset);
    auto* bitmap_info = reinterpret_cast<const BITMAPINFO*>(info.data());
    return CreateDIBitmap(0, &bitmap_info->bmiHeader, CBM_INIT, bytes.data() + offset, bitmap_info,
                          DIB_RGB_COLORS);
}
