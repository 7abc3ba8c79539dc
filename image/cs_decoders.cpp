#include "image/cs_decoders.h"

#include <algorithm>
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
        for (DWORD k = 0; k < units; ++k, at += 4) std::memcpy(out + at, value, 4);
        if (units < static_cast<DWORD>(count) && at < out_size) {
            // The output ends inside a unit: its first bytes still go in.
            std::memcpy(out + at, value, out_size - at);
            at = out_size;
        }
    }
    *written = at;
    return result;
}

DWORD DecodeLzss(const BYTE* packed, DWORD packed_size, BYTE* out, DWORD out_size) {
    std::memset(LzssRing, 0, kLzssRingStart);
    unsigned r = kLzssRingStart;
    DWORD in = 0, at = 0;
    unsigned flags = 0;  // the flag byte's bits still to use, above a marker bit 0x100
    while (at < out_size) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (in == packed_size) break;
            flags = packed[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in == packed_size) break;
            BYTE b = packed[in++];
            out[at++] = b;
            LzssRing[r] = b;
            r = (r + 1) & 0xFFF;
            continue;
        }
        if (packed_size - in < 2) break;
        unsigned low = packed[in], high = packed[in + 1];
        in += 2;
        unsigned position = low | ((high & 0xF0) << 4);
        DWORD length = std::min<DWORD>((high & 0x0F) + 3, out_size - at);
        unsigned distance = (r - position) & 0xFFF;
        if (position + length <= kLzssRingSize && r + length <= kLzssRingSize &&
            distance >= length && kLzssRingSize - distance >= length) {
            // Neither end wraps and the copy does not read what it writes: whole runs.
            std::memcpy(out + at, LzssRing + position, length);
            std::memcpy(LzssRing + r, out + at, length);
            at += length;
            r = (r + length) & 0xFFF;
            continue;
        }
        for (DWORD k = 0; k < length; ++k) {
            BYTE b = LzssRing[(position + k) & 0xFFF];
            out[at++] = b;
            LzssRing[r] = b;
            r = (r + 1) & 0xFFF;
        }
    }
    return at;
}
