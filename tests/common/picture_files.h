// Picture files made for tests: BMP and CS files with either header kind, and the two
// packing methods of CS files, so that the reader can be checked against files whose
// every byte the test chose. Header-only, so that benchmarks and fuzz targets can
// make their inputs the same way.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

namespace test::pictures {

using Bytes = std::vector<std::uint8_t>;

// Row stride of the pixel block as the reader sizes it: bit counts above 8 take 24.
inline std::size_t Stride(int bits, long long width) {
    long long b = bits > 8 ? 24 : bits;
    return static_cast<std::size_t>((b * width + 31) / 32 * 4);
}

struct Picture {
    int bits = 8;  // the bit count written in the header
    int width = 1;
    int height = 1;
    bool core = false;  // 12-byte header
    // The colour table as written (blue, green, red); its size is the file's business:
    // the reader takes biClrUsed, or 2 to the power of the bit count.
    std::vector<std::array<std::uint8_t, 3>> colours;
    std::uint32_t clr_used = 0;  // biClrUsed of a 40-byte header
    Bytes pixels;                // the pixel block: rows bottom first, each Stride() bytes
    std::size_t PixelSize() const { return Stride(bits, width) * height; }
};

inline void Put16(Bytes* b, unsigned v) {
    b->push_back(static_cast<std::uint8_t>(v));
    b->push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes* b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void Set16(Bytes* b, std::size_t at, unsigned v) {
    (*b)[at] = static_cast<std::uint8_t>(v);
    (*b)[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Set32(Bytes* b, std::size_t at, std::uint32_t v) {
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}

// The bitmap header and colour table.
inline Bytes InfoBytes(const Picture& p) {
    Bytes b;
    if (p.core) {
        Put32(&b, 12);
        Put16(&b, static_cast<unsigned>(p.width));
        Put16(&b, static_cast<unsigned>(p.height));
        Put16(&b, 1);
        Put16(&b, static_cast<unsigned>(p.bits));
        for (const auto& c : p.colours) b.insert(b.end(), c.begin(), c.end());
        return b;
    }
    Put32(&b, 40);
    Put32(&b, static_cast<std::uint32_t>(p.width));
    Put32(&b, static_cast<std::uint32_t>(p.height));
    Put16(&b, 1);
    Put16(&b, static_cast<unsigned>(p.bits));
    Put32(&b, 0);  // biCompression
    Put32(&b, static_cast<std::uint32_t>(p.PixelSize()));
    Put32(&b, 2835);
    Put32(&b, 2835);
    Put32(&b, p.clr_used);
    Put32(&b, 0);
    for (const auto& c : p.colours) {
        b.insert(b.end(), c.begin(), c.end());
        b.push_back(0);
    }
    return b;
}

inline Bytes FileHeader(std::size_t file_size, std::size_t offset_bits) {
    Bytes b;
    Put16(&b, 0x4D42);
    Put32(&b, static_cast<std::uint32_t>(file_size));
    Put32(&b, 0);
    Put32(&b, static_cast<std::uint32_t>(offset_bits));
    return b;
}

inline Bytes BmpFile(const Picture& p) {
    Bytes info = InfoBytes(p);
    Bytes b = FileHeader(14 + info.size() + p.pixels.size(), 14 + info.size());
    b.insert(b.end(), info.begin(), info.end());
    b.insert(b.end(), p.pixels.begin(), p.pixels.end());
    return b;
}

struct CsLayout {
    int method = 0;
    int x = 0;  // placement point
    int y = 0;
    Bytes values;  // the value table (methods other than 0)
    Bytes packed;  // the packed stream (methods other than 0)
    // Overrides of the header fields, for refusal cases.
    std::optional<int> value_table_size;
    std::optional<std::uint32_t> packed_size;
    std::optional<std::uint32_t> file_size;
};

inline Bytes CsFile(const Picture& p, const CsLayout& cs) {
    Bytes info = InfoBytes(p);
    Bytes b(48, 0);
    b[0] = 'C';
    b[1] = 'S';
    Set16(&b, 2, static_cast<unsigned>(cs.method));
    Set16(&b, 4,
          static_cast<unsigned>(cs.value_table_size.value_or(static_cast<int>(cs.values.size()))));
    Set32(&b, 6, cs.packed_size.value_or(static_cast<std::uint32_t>(cs.packed.size())));
    Set16(&b, 18, static_cast<unsigned>(cs.x));
    Set16(&b, 20, static_cast<unsigned>(cs.y));
    Bytes fh = FileHeader(14 + info.size() + p.PixelSize(), 14 + info.size());
    b.insert(b.end(), fh.begin(), fh.end());
    b.insert(b.end(), info.begin(), info.end());
    if (cs.method == 0) {
        b.insert(b.end(), p.pixels.begin(), p.pixels.end());
    } else {
        b.insert(b.end(), cs.values.begin(), cs.values.end());
        b.insert(b.end(), cs.packed.begin(), cs.packed.end());
    }
    Set32(&b, 14, cs.file_size.value_or(static_cast<std::uint32_t>(b.size())));
    return b;
}

// A 24-bit picture of one colour.
inline Picture SolidPicture(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Picture p;
    p.bits = 24;
    p.width = width;
    p.height = height;
    p.pixels.assign(p.PixelSize(), 0);
    std::size_t stride = Stride(24, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p.pixels[y * stride + x * 3];
            px[0] = b;
            px[1] = g;
            px[2] = r;
        }
    }
    return p;
}

// A picture of random colours and pixels that repeat in runs (so both packing methods
// have something to find), with some indices beyond a short table.
inline Picture MakePicture(int bits, int width, int height, bool core, int colour_count,
                           unsigned seed) {
    std::mt19937 rng(seed);
    Picture p;
    p.bits = bits;
    p.width = width;
    p.height = height;
    p.core = core;
    if (bits <= 8) {
        for (int i = 0; i < colour_count; ++i) {
            p.colours.push_back({static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                 static_cast<std::uint8_t>(rng())});
        }
        if (!core && colour_count != (1 << bits))
            p.clr_used = static_cast<std::uint32_t>(colour_count);
    }
    p.pixels.resize(p.PixelSize());
    std::size_t i = 0;
    while (i < p.pixels.size()) {
        std::size_t run = 1 + rng() % 40;
        bool repeat = rng() % 3 != 0;
        std::uint8_t unit[4] = {static_cast<std::uint8_t>(rng() % 7 * 37),
                                static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(0),
                                static_cast<std::uint8_t>(rng() % 5)};
        for (std::size_t k = 0; k < run * 4 && i < p.pixels.size(); ++k, ++i) {
            p.pixels[i] = repeat ? unit[k % 4] : static_cast<std::uint8_t>(rng() % 11 * 23);
        }
    }
    return p;
}

// ---- Method 1: the run-table code ----

// Which control-byte forms a stream holds.
struct RunTableForms {
    int literal = 0;       // 0x80 | N
    int short_repeat = 0;  // index and count in the control byte
    int index_byte = 0;    // index 15: the index follows
    int count_byte = 0;    // count 7: the count follows
    int both_bytes = 0;    // 0x7F: index, then count
    int empty_repeat = 0;  // count 0
};

inline void EmitRepeat(Bytes* out, int index, int count, RunTableForms* forms) {
    bool index_byte = index >= 15, count_byte = count >= 7;
    std::uint8_t c =
        static_cast<std::uint8_t>(((count_byte ? 7 : count) << 4) | (index_byte ? 15 : index));
    out->push_back(c);
    if (index_byte) out->push_back(static_cast<std::uint8_t>(index));
    if (count_byte) out->push_back(static_cast<std::uint8_t>(count));
    if (count == 0) ++forms->empty_repeat;
    if (index_byte && count_byte) {
        ++forms->both_bytes;
    } else if (index_byte) {
        ++forms->index_byte;
    } else if (count_byte) {
        ++forms->count_byte;
    } else {
        ++forms->short_repeat;
    }
}

// Packs data (a multiple of 4 bytes) with a table of the most frequent units, and ends
// with the control byte 0 unless told not to. With empty_repeats the stream starts with
// a repeat of count 0 in each form that can carry one.
inline Bytes EncodeRunTable(const Bytes& data, Bytes* values, RunTableForms* forms,
                            bool end_marker = true, bool empty_repeats = true) {
    RunTableForms unused;
    if (!forms) forms = &unused;
    auto unit_at = [&](std::size_t i) {
        std::uint32_t u;
        std::memcpy(&u, data.data() + i * 4, 4);
        return u;
    };
    std::size_t units = data.size() / 4;
    std::unordered_map<std::uint32_t, std::size_t> frequency;
    for (std::size_t i = 0; i < units; ++i) ++frequency[unit_at(i)];
    std::vector<std::pair<std::size_t, std::uint32_t>> order;
    for (auto [u, n] : frequency) order.push_back({n, u});
    std::sort(order.begin(), order.end(), [](auto a, auto b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::unordered_map<std::uint32_t, int> index_of;
    values->clear();
    for (std::size_t k = 0; k < order.size() && k < 256; ++k) {
        index_of[order[k].second] = static_cast<int>(k);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&order[k].second);
        values->insert(values->end(), p, p + 4);
    }
    Bytes out;
    int table_size = static_cast<int>(index_of.size());
    if (empty_repeats && table_size > 16) {
        EmitRepeat(&out, 1, 0, forms);   // 0x01
        EmitRepeat(&out, 16, 0, forms);  // 0x0F, 16
        out.push_back(0x70);             // 0x70, 0: the count byte says 0
        out.push_back(0);
        ++forms->count_byte;
        ++forms->empty_repeat;
        out.push_back(0x7F);  // 0x7F, 16, 0
        out.push_back(16);
        out.push_back(0);
        ++forms->both_bytes;
        ++forms->empty_repeat;
    }
    std::size_t literal_start = 0, literal_count = 0;
    auto flush = [&] {
        while (literal_count > 0) {
            std::size_t n = std::min<std::size_t>(literal_count, 127);
            out.push_back(static_cast<std::uint8_t>(0x80 | n));
            out.insert(out.end(), data.begin() + literal_start * 4,
                       data.begin() + (literal_start + n) * 4);
            ++forms->literal;
            literal_start += n;
            literal_count -= n;
        }
    };
    std::size_t i = 0;
    while (i < units) {
        std::uint32_t u = unit_at(i);
        std::size_t run = 1;
        while (i + run < units && unit_at(i + run) == u) ++run;
        auto it = index_of.find(u);
        if (it != index_of.end() && (run >= 2 || it->second < 15)) {
            flush();
            for (std::size_t left = run; left > 0;) {
                int n = static_cast<int>(std::min<std::size_t>(left, 255));
                EmitRepeat(&out, it->second, n, forms);
                left -= n;
            }
            i += run;
            literal_start = i;
        } else {
            if (literal_count == 0) literal_start = i;
            literal_count += run;
            i += run;
        }
    }
    flush();
    if (end_marker) out.push_back(0);
    return out;
}

// ---- Method 2: LZSS ----

struct LzssForms {
    int literal = 0;
    int match = 0;
    int zero_ring_match = 0;    // copies from the zero-filled part of a fresh ring
    int overlapping_match = 0;  // copies bytes that it writes itself
};

// Packs data for a decoder whose ring holds zeros in positions 0 to 4077 (what lies
// above is never used). Greedy longest matches of 3 to 18 bytes.
inline Bytes EncodeLzss(const Bytes& data, LzssForms* forms = nullptr) {
    LzssForms unused;
    if (!forms) forms = &unused;
    constexpr std::size_t kStart = 4078;
    Bytes out;
    std::size_t flag_at = 0;
    int bit = 8;
    auto begin_item = [&](bool literal) {
        if (bit == 8) {
            flag_at = out.size();
            out.push_back(0);
            bit = 0;
        }
        if (literal) out[flag_at] = static_cast<std::uint8_t>(out[flag_at] | (1 << bit));
        ++bit;
    };
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> chains;
    auto key = [&](std::size_t i) {
        return data[i] | (data[i + 1] << 8) | (static_cast<std::uint32_t>(data[i + 2]) << 16);
    };
    std::size_t i = 0, indexed = 0;
    while (i < data.size()) {
        std::size_t best_len = 0, best_pos = 0;
        bool from_zero = false;
        std::size_t max_len = std::min<std::size_t>(18, data.size() - i);
        if (max_len >= 3) {
            // Zeros of the fresh ring: position p is still zero while fewer than p + 18
            // bytes have been written.
            if (i < kStart) {
                std::size_t p = i < 18 ? 0 : 4060;
                std::size_t n = 0;
                while (n < max_len && data[i + n] == 0) ++n;
                if (n >= 3) {
                    best_len = n;
                    best_pos = p;
                    from_zero = true;
                }
            }
            auto it = chains.find(key(i));
            if (it != chains.end()) {
                const auto& chain = it->second;
                int tries = 0;
                for (auto c = chain.rbegin(); c != chain.rend() && tries < 48; ++c, ++tries) {
                    std::size_t j = *c;
                    if (i - j + 18 > 4096) break;
                    std::size_t n = 0;
                    while (n < max_len && data[j + n] == data[i + n]) ++n;
                    if (n > best_len) {
                        best_len = n;
                        best_pos = (kStart + j) & 0xFFF;
                        from_zero = false;
                        if (n == max_len) break;
                    }
                }
            }
        }
        if (best_len >= 3) {
            begin_item(false);
            out.push_back(static_cast<std::uint8_t>(best_pos & 0xFF));
            out.push_back(static_cast<std::uint8_t>(((best_pos >> 4) & 0xF0) | (best_len - 3)));
            ++forms->match;
            if (from_zero) ++forms->zero_ring_match;
            std::size_t ring_i = (kStart + i) & 0xFFF;
            std::size_t distance = (ring_i - best_pos) & 0xFFF;
            if (!from_zero && distance < best_len) ++forms->overlapping_match;
        } else {
            best_len = 1;
            begin_item(true);
            out.push_back(data[i]);
            ++forms->literal;
        }
        i += best_len;
        for (; indexed < i && indexed + 2 < data.size(); ++indexed) {
            chains[key(indexed)].push_back(indexed);
        }
    }
    return out;
}

}  // namespace test::pictures
