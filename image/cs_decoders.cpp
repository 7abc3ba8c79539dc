#include "image/cs_decoders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

BYTE LzssRing[kLzssRingSize];

void ResetLzssRing() {
    std::memset(LzssRing, 0, sizeof LzssRing);
}

RunTableResult DecodeRunTable(const BYTE* packed, DWORD packed_size, const BYTE* values,
                              int value_count, BYTE* out, DWORD out_size, DWORD* written) {
    DWORD in = 0, at = 0;
    RunTableResult result = RunTableResult::kExhausted;
    while (in < packed_size) {
        BYTE c = packed[in++];
        if (c == 0) {
            result = RunTableResult::kEnded;
            break;
        }
        if (at == out_size) break;
        if (c & 0x80) {
            DWORD want = 4u * (c & 0x7F);
            DWORD n = std::min({want, packed_size - in, out_size - at});
            std::memcpy(out + at, packed + in, n);
            in += n;
            at += n;
            if (n < want) break;
            continue;
        }
        int index = c & 0x0F;
        int count = (c & 0x70) >> 4;
        if (index == 0x0F) {
            if (in == packed_size) break;
            index = packed[in++];
        }
        if (count == 7) {
            if (in == packed_size) break;
            count = packed[in++];
        }
        if (index >= value_count) {
            result = RunTableResult::kBadIndex;
            break;
        }
        const BYTE* value = values + 4 * index;
        DWORD units = std::min<DWORD>(count, (out_size - at) / 4);
        // Two units at a time.
        std::uint32_t unit;
        std::memcpy(&unit, value, 4);
        std::uint64_t pair = unit | static_cast<std::uint64_t>(unit) << 32;
        DWORD k = 0;
        for (; k + 2 <= units; k += 2, at += 8) std::memcpy(out + at, &pair, 8);
        if (k < units) {
            std::memcpy(out + at, &unit, 4);
            at += 4;
        }
        if (units < static_cast<DWORD>(count) && at < out_size) {
            // The output ends inside a unit: its first bytes still go in.
            std::memcpy(out + at, value, out_size - at);
            at = out_size;
        }
    }
    *written = at;
    return result;
}

namespace {

// j % d for the distances 1 to 7 and the offsets of a match.
constexpr auto kPhase = [] {
    std::array<std::array<std::uint8_t, 19>, 8> t{};
    for (int d = 1; d < 8; ++d) {
        for (int j = 0; j < 19; ++j) t[d][j] = static_cast<std::uint8_t>(j % d);
    }
    return t;
}();

// Copies a match of length bytes (at most 18) from distance bytes back in the output, as
// byte after byte would: a copy that reaches into what it writes repeats its first
// distance bytes. Writes nothing past the match's end. Inlined: it is the hot loop's body.
[[gnu::always_inline]] inline void CopyMatch(BYTE* to, DWORD distance, DWORD length) {
    const BYTE* from = to - distance;
    if (length < 8) {
        if (distance >= 4 && length >= 4) {
            // Two four-byte moves, the second ending at the match's end.
            std::memcpy(to, from, 4);
            std::memcpy(to + length - 4, from + length - 4, 4);
            return;
        }
        for (DWORD k = 0; k < length; ++k) to[k] = from[k];
        return;
    }
    if (distance >= 8) {
        // Eight bytes at a time read only bytes already final; the last eight end exactly
        // at the match's end, going over some of the bytes just written with the same.
        std::memcpy(to, from, 8);
        if (length > 16) std::memcpy(to + 8, from + 8, 8);
        std::memcpy(to + length - 8, from + length - 8, 8);
        return;
    }
    // A repeat of the distance's bytes: sixteen of them in turn, from which eight start
    // at any phase.
    BYTE pattern[16];
    std::uint64_t v;
    if (distance == 1 || distance == 2 || distance == 4) {
        // Each width read as itself: bytes gathered in memory would wait to be read back.
        auto read = [](const BYTE* p, auto unit) {
            std::memcpy(&unit, p, sizeof unit);
            return static_cast<std::uint64_t>(unit);
        };
        v = distance == 1   ? from[0] * 0x0101010101010101ull
            : distance == 2 ? read(from, std::uint16_t{}) * 0x0001000100010001ull
                            : read(from, std::uint32_t{}) * 0x0000000100000001ull;
        std::memcpy(pattern, &v, 8);
        std::memcpy(pattern + 8, &v, 8);
    } else {
        for (DWORD k = 0; k < 16; ++k) pattern[k] = from[kPhase[distance][k]];
    }
    const auto& phase = kPhase[distance];
    std::memcpy(to, pattern, 8);
    if (length > 16) std::memcpy(to + 8, pattern + phase[8], 8);
    std::memcpy(to + length - 8, pattern + phase[length - 8], 8);
}

}  // namespace

DWORD DecodeLzss(const BYTE* packed, DWORD packed_size, BYTE* out, DWORD out_size,
                 LzssProgress progress, void* context) {
    std::memset(LzssRing, 0, kLzssRingStart);
    unsigned r = kLzssRingStart;
    DWORD in = 0, at = 0;
    unsigned flags = 0;  // the flag byte's bits still to use, above a marker bit 0x100
    // Until a whole ring of bytes is out, matches may read the ring's zeros and what the
    // last decode left there: output and ring are both written.
    while (at < out_size && at < static_cast<DWORD>(kLzssRingSize)) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (in == packed_size) return at;
            flags = packed[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in == packed_size) return at;
            BYTE b = packed[in++];
            out[at++] = b;
            LzssRing[r] = b;
            r = (r + 1) & 0xFFF;
            continue;
        }
        if (packed_size - in < 2) return at;
        unsigned low = packed[in], high = packed[in + 1];
        in += 2;
        unsigned position = low | ((high & 0xF0) << 4);
        DWORD length = std::min<DWORD>((high & 0x0F) + 3, out_size - at);
        for (DWORD k = 0; k < length; ++k) {
            BYTE b = LzssRing[(position + k) & 0xFFF];
            out[at++] = b;
            LzssRing[r] = b;
            r = (r + 1) & 0xFFF;
        }
    }
    if (at < static_cast<DWORD>(kLzssRingSize)) return at;

    // From here the ring is the output's last 4096 bytes: ring position p is the byte
    // (r - p) & 0xFFF back (4096 back when that is 0), with r the position of at.
    auto distance_of = [&](unsigned position) {
        unsigned d = ((kLzssRingStart + at) - position) & 0xFFF;
        return d == 0 ? static_cast<DWORD>(kLzssRingSize) : d;
    };
    // A flag byte's eight items read at most 16 bytes and write at most 8 x 18.
    constexpr DWORD kMostIn = 17, kMostOut = 8 * 18;
    // Bytes before at are never written again: a match writes from at onwards only.
    DWORD report_at = progress ? at + kLzssProgressBytes : out_size;
    while (at < out_size) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (packed_size - in >= kMostIn && out_size - at >= kMostOut) {
                if (at >= report_at) {
                    progress(context, at);
                    report_at = at + kLzssProgressBytes;
                }
                // A whole flag byte with room for all it can say: no end to check.
                unsigned f = packed[in++];
                if (f == 0xFF) {
                    std::memcpy(out + at, packed + in, 8);
                    in += 8;
                    at += 8;
                    continue;
                }
                for (int bit = 0; bit < 8; ++bit, f >>= 1) {
                    if (f & 1) {
                        out[at++] = packed[in++];
                        continue;
                    }
                    unsigned low = packed[in], high = packed[in + 1];
                    in += 2;
                    DWORD length = (high & 0x0F) + 3;
                    CopyMatch(out + at, distance_of(low | ((high & 0xF0) << 4)), length);
                    at += length;
                }
                continue;
            }
            if (in == packed_size) break;
            flags = packed[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in == packed_size) break;
            out[at++] = packed[in++];
            continue;
        }
        if (packed_size - in < 2) break;
        unsigned low = packed[in], high = packed[in + 1];
        in += 2;
        DWORD length = std::min<DWORD>((high & 0x0F) + 3, out_size - at);
        CopyMatch(out + at, distance_of(low | ((high & 0xF0) << 4)), length);
        at += length;
    }
    // The ring made whole again for the next decode: the last 4096 bytes, in place.
    unsigned first = (kLzssRingStart + at) & 0xFFF;  // where the oldest of them goes
    const BYTE* last = out + at - kLzssRingSize;
    std::memcpy(LzssRing + first, last, kLzssRingSize - first);
    std::memcpy(LzssRing, last + (kLzssRingSize - first), first);
    return at;
}
