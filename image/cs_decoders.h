// The two packing methods of CS pictures, unpacked from a packed block into a pixel
// block. Both stop at whichever end comes first, the packed data's or the output's,
// so no stream can write past the pixel block or read past its own data.
#pragma once

#include "win/windows.h"

// The ring of the LZSS method: kept for the program's whole run, because a decode
// leaves its last 18 bytes for the next one to find.
inline constexpr int kLzssRingSize = 4096;
inline constexpr int kLzssRingStart = 4078;
extern BYTE LzssRing[kLzssRingSize];

// What the run-table decoder met.
enum class RunTableResult {
    kEnded,      // the control byte 0
    kExhausted,  // the packed data or the output ran out first
    kBadIndex,   // a repeat named an entry beyond the value table
};

// Method 1: control bytes over 4-byte units. values holds value_count 4-byte entries.
// *written receives the number of output bytes written.
RunTableResult DecodeRunTable(const BYTE* packed, DWORD packed_size, const BYTE* values,
                              int value_count, BYTE* out, DWORD out_size, DWORD* written);

// Told now and then, while a decode runs, that the output's first done bytes are final.
using LzssProgress = void (*)(void* context, DWORD done);

// Method 2: LZSS over LzssRing; returns the number of output bytes written. progress,
// when given, hears of the bytes made as they come, about every kLzssProgressBytes.
inline constexpr DWORD kLzssProgressBytes = 32 * 1024;
DWORD DecodeLzss(const BYTE* packed, DWORD packed_size, BYTE* out, DWORD out_size,
                 LzssProgress progress = nullptr, void* context = nullptr);

// Clears the ring, as at the program's start (between tests).
void ResetLzssRing();
