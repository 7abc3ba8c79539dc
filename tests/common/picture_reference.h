// A plain, byte-at-a-time reading of BMP and CS files, written from the format alone
// and sharing nothing with the program's reader, to check it against: the picture as
// 24-bit rows (blue, green, red; bottom row first, rows padded to 4 bytes), which is
// what GetDIBits gives of the device bitmap the reader makes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace test::reference {

using Bytes = std::vector<std::uint8_t>;

inline unsigned U16(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
inline std::uint32_t U32(const Bytes& b, std::size_t at) {
    return U16(b, at) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

// The run-table code, one byte at a time. Stops at the end marker, at the end of
// the stream, when out_size bytes are written, or at an index outside the table
// (then *bad_index is set).
inline Bytes RunTable(const Bytes& packed, const Bytes& values, std::size_t out_size,
                      bool* bad_index = nullptr) {
    Bytes out;
    std::size_t in = 0;
    if (bad_index) *bad_index = false;
    auto put = [&](std::uint8_t b) {
        if (out.size() < out_size) out.push_back(b);
    };
    while (in < packed.size()) {
        std::uint8_t c = packed[in];
        in = in + 1;
        if (c == 0 || out.size() == out_size) break;
        if (c >= 0x80) {
            for (int k = 0; k < 4 * (c - 0x80); ++k) {
                if (in >= packed.size()) return out;
                put(packed[in]);
                in = in + 1;
            }
            continue;
        }
        int index = c % 16, count = c / 16;
        if (index == 15) {
            if (in >= packed.size()) return out;
            index = packed[in];
            in = in + 1;
        }
        if (count == 7) {
            if (in >= packed.size()) return out;
            count = packed[in];
            in = in + 1;
        }
        if (static_cast<std::size_t>(index) * 4 + 4 > values.size()) {
            if (bad_index) *bad_index = true;
            return out;
        }
        for (int n = 0; n < count; ++n) {
            for (int k = 0; k < 4; ++k) put(values[index * 4 + k]);
        }
    }
    return out;
}

// LZSS with a 4096-byte ring whose positions 0 to 4077 start at 0 and 4078 to 4095
// hold ring_top.
inline Bytes Lzss(const Bytes& packed, std::size_t out_size,
                  const std::array<std::uint8_t, 18>& ring_top = {}) {
    std::array<std::uint8_t, 4096> ring{};
    for (int k = 0; k < 18; ++k) ring[4078 + k] = ring_top[k];
    int r = 4078;
    Bytes out;
    std::size_t in = 0;
    auto put = [&](std::uint8_t b) {
        out.push_back(b);
        ring[r] = b;
        r = (r + 1) % 4096;
    };
    while (out.size() < out_size) {
        if (in >= packed.size()) break;
        std::uint8_t flags = packed[in++];
        for (int bit = 0; bit < 8 && out.size() < out_size; ++bit) {
            if ((flags >> bit) & 1) {
                if (in >= packed.size()) return out;
                put(packed[in++]);
            } else {
                if (in + 1 >= packed.size()) return out;
                int position = packed[in] + (packed[in + 1] / 16) * 256;
                int length = packed[in + 1] % 16 + 3;
                in += 2;
                for (int k = 0; k < length && out.size() < out_size; ++k) {
                    put(ring[(position + k) % 4096]);
                }
            }
        }
    }
    return out;
}

struct Decoded {
    int width = 0;
    int height = 0;
    int x = 0;  // placement point
    int y = 0;
    Bytes rows;  // 24-bit, bottom row first, padded to 4 bytes
};

// The picture of a well-formed BMP or CS file of 1, 4, 8 or 24 bits per pixel; nullopt
// for anything else. ring_top is the LZSS ring's top that a previous decode left.
inline std::optional<Decoded> Decode(const Bytes& file,
                                     const std::array<std::uint8_t, 18>& ring_top = {}) {
    if (file.size() < 2) return std::nullopt;
    bool cs = file[0] == 'C' && file[1] == 'S';
    if (!cs && !(file[0] == 'B' && file[1] == 'M')) return std::nullopt;
    std::size_t info = cs ? 62 : 14;
    if (file.size() < info + 12) return std::nullopt;
    Decoded d;
    if (cs) {
        d.x = static_cast<std::int16_t>(U16(file, 18));
        d.y = static_cast<std::int16_t>(U16(file, 20));
    }
    bool core = U32(file, info) == 12;
    int bits;
    std::size_t entries, entry_size, table_at;
    if (core) {
        d.width = static_cast<int>(U16(file, info + 4));
        d.height = static_cast<int>(U16(file, info + 6));
        bits = static_cast<int>(U16(file, info + 10));
        entries = bits <= 8 ? std::size_t{1} << bits : 0;
        entry_size = 3;
        table_at = info + 12;
    } else {
        d.width = static_cast<int>(U32(file, info + 4));
        d.height = static_cast<int>(U32(file, info + 8));
        bits = static_cast<int>(U16(file, info + 14));
        std::uint32_t used = U32(file, info + 32);
        entries = bits > 8 ? 0 : used != 0 ? used : std::size_t{1} << bits;
        entry_size = 4;
        table_at = info + 40;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
    // Indices with no entry in the table show black.
    std::array<std::array<std::uint8_t, 3>, 256> table{};
    for (std::size_t i = 0; i < entries && i < 256; ++i) {
        for (int k = 0; k < 3; ++k) table[i][k] = file[table_at + i * entry_size + k];
    }
    std::size_t stride = (static_cast<std::size_t>(bits) * d.width + 31) / 32 * 4;
    std::size_t size = stride * d.height;
    std::size_t data_at = table_at + entries * entry_size;
    Bytes pixels;
    unsigned method = cs ? U16(file, 2) : 0;
    if (method == 0) {
        if (file.size() < data_at + size) return std::nullopt;
        pixels.assign(file.begin() + data_at, file.begin() + data_at + size);
    } else {
        int value_bytes = static_cast<std::int16_t>(U16(file, 4));
        if (value_bytes < 0) value_bytes = 0;
        std::size_t packed_size = U32(file, 6);
        Bytes values(file.begin() + data_at, file.begin() + data_at + value_bytes);
        Bytes packed(file.begin() + data_at + value_bytes,
                     file.begin() + data_at + value_bytes + packed_size);
        pixels = method == 1 ? RunTable(packed, values, size) : Lzss(packed, size, ring_top);
        pixels.resize(size, 0);  // what a short stream never wrote is 0
    }
    std::size_t out_stride = (24 * static_cast<std::size_t>(d.width) + 31) / 32 * 4;
    d.rows.assign(out_stride * d.height, 0);
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const std::uint8_t* row = pixels.data() + y * stride;
            std::uint8_t* to = d.rows.data() + y * out_stride + x * 3;
            if (bits == 24) {
                for (int k = 0; k < 3; ++k) to[k] = row[x * 3 + k];
                continue;
            }
            int per_byte = 8 / bits;
            int shift = 8 - bits * (x % per_byte + 1);
            int index = (row[x / per_byte] >> shift) & ((1 << bits) - 1);
            for (int k = 0; k < 3; ++k) to[k] = table[index][k];
        }
    }
    return d;
}

}  // namespace test::reference
