// The table of open files: 30 slots, each one open file with its length, position and,
// for text, a read buffer holding a window of the file; byte reads and writes, a seek,
// and the line and word readers that play lists and scripts are read with.
#pragma once

#include <cstdint>

#include "win/windows.h"

inline constexpr int kFileSlots = 30;
// The text buffers handed to ReadLine and ReadWord hold this many bytes; the readers
// store at most one less and the terminator.
inline constexpr int kTextLineSize = 145;
// Buffer sizes the program opens text files with, and the least the readers take.
inline constexpr WORD kTextBufferBytes = 65534;
inline constexpr WORD kMinTextBufferBytes = 1000;

struct FileSlot {
    std::int16_t handle = -1;  // -1: free
    OFSTRUCT open_record{};
    LONG length = 0;
    LONG position = 0;
    WORD record_size = 0;
    LONG record_index = 0;
    HGLOBAL buffer = 0;
    WORD buffer_size = 0;
    LONG window_start = -1;  // file offsets of the first and last buffered byte
    LONG window_end = -1;
    WORD mode = 0;
};

extern FileSlot FileTable[kFileSlots];

void InitFileTable();
// The lowest free slot, or -1.
int FindFreeSlot();
// 0 opened, 1 failed.
int OpenSlot(HWND owner, LPCSTR path, UINT mode, int slot, WORD record_size, WORD buffer_size);
int CloseSlot(int slot);
void CloseAllSlots();
LONG SlotLength(int slot);
// 0, or 1 when refused or the new position is negative.
int SeekSlot(int slot, LONG offset);
// Bytes read (1 to count), 0 at the end of the file, -1 on an error.
int ReadSlot(HWND owner, int slot, void* destination, UINT count);
// count, or -1.
int WriteSlot(HWND owner, int slot, const void* source, UINT count);
// Bytes consumed (at least 1), 0 at the end of the file, -1 on an error. text holds
// kTextLineSize bytes.
int ReadLine(HWND owner, int slot, LPSTR text);
// The word's length, 0 at the end of the file or for an empty quoted word, -1 on an
// error. text holds kTextLineSize bytes.
int ReadWord(HWND owner, int slot, LPSTR text);
// 0 when the file was deleted, 1 when not.
int DeleteNamedFile(LPCSTR path);
