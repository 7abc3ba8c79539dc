// Font files made for tests: one raster FONT resource of a face and height in an
// executable image, as the tools of the time made them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "win/gdi.h"

namespace test::fonts {

inline void Put16(std::vector<std::uint8_t>& d, std::size_t at, unsigned v) {
    d[at] = static_cast<std::uint8_t>(v);
    d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    Put16(d, at, v & 0xFFFF);
    Put16(d, at + 2, v >> 16);
}

// An executable header, a resource table with one FONT resource, and the font's header
// with its face name (code page 932 bytes), fixed pitch, code page 932 characters.
inline std::vector<std::uint8_t> FontFile(const std::string& face, int height) {
    std::vector<std::uint8_t> d(0x200, 0);
    d[0] = 'M';
    d[1] = 'Z';
    Put32(d, 0x3C, 0x40);
    d[0x40] = 'N';
    d[0x41] = 'E';
    Put16(d, 0x40 + 0x24, 0x40);  // resource table at 0x80
    Put16(d, 0x80, 4);            // offsets in 16-byte units
    Put16(d, 0x82, 0x8008);       // FONT
    Put16(d, 0x84, 1);
    Put16(d, 0x8A, 0x10);  // at 0x100
    Put16(d, 0x8C, 0x10);  // 256 bytes
    Put16(d, 0x96, 0);     // end of types
    std::size_t f = 0x100;
    Put16(d, f + 0, 0x200);
    Put16(d, f + 74, static_cast<unsigned>(height - 2));  // ascent
    d[f + 80] = 0;
    Put16(d, f + 83, 400);
    d[f + 85] = SHIFTJIS_CHARSET;
    Put16(d, f + 88, static_cast<unsigned>(height));
    d[f + 90] = FF_MODERN;  // fixed pitch
    Put16(d, f + 91, 6);
    Put16(d, f + 93, 12);
    Put32(d, f + 105, 200);
    std::memcpy(&d[f + 200], face.data(), face.size());
    return d;
}

}  // namespace test::fonts
