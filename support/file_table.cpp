/*
 * Keeps open files in a fixed table and runs reads, writes and seeks against a position held in
 * each slot. OpenSlot must succeed before a slot is used, and CloseSlot makes it free again. A
 * slot opened with a buffer is read through a window of the file: ReadSlot, ReadLine and ReadWord
 * serve bytes from it and refill it from the position when it does not cover what they need. The
 * two text readers share BeginText, which locks the buffer, and EndText, which unlocks it and
 * moves the position on.
 */
#include "support/file_table.h"

#include <cstring>

#include "support/memory_blocks.h"

FileSlot FileTable[kFileSlots];

namespace {

constexpr BYTE kCarriageReturn = 13;
constexpr BYTE kLineFeed = 10;
// A read that stops this close to the end of the buffer refills it from the position
// next time, so that lines and words shorter than this never cross the buffer's end.
constexpr LONG kRefillMargin = 500;
constexpr int kTextMax = kTextLineSize - 1;

FileSlot* OpenSlotAt(int slot) {
    // The range is tested first, so a bad index never reaches the table. A null result covers both
    // a bad index and a free slot.
    if (slot < 0 || slot >= kFileSlots || FileTable[slot].handle == -1) return nullptr;
    return &FileTable[slot];
}

bool Creating(const FileSlot& s) {
    return (s.mode & OF_CREATE) != 0;
}

bool ReadOnly(const FileSlot& s) {
    // OF_READ is 0 and has no bit to test, so read-only shows as the absence of the other modes.
    return (s.mode & (OF_CREATE | OF_WRITE | OF_READWRITE)) == 0;
}

void UpdateRecordIndex(FileSlot* s) {
    // Whole records before the position: position 250 with records of 100 bytes gives 2.
    s->record_index = s->position / s->record_size;
}

// A text read under way: the slot, its locked buffer, the scan's start and the last
// valid buffer index.
struct TextScan {
    FileSlot* slot = nullptr;
    BYTE* buffer = nullptr;
    LONG start = 0;
    LONG last = 0;
};

// Checks the slot, locks its buffer and fills the window when the position lies outside
// it. 1 ready, 0 end of the file, -1 an error.
int BeginText(HWND owner, int slot, TextScan* scan) {
    FileSlot* s = OpenSlotAt(slot);
    if (!s || !ReadOnly(*s) || s->buffer == 0 || s->buffer_size < kMinTextBufferBytes) return -1;
    auto* buffer = static_cast<BYTE*>(LockBlock(owner, s->buffer));
    if (!buffer) return -1;
    // A position just past window_end counts as outside, so reading on from a used-up window
    // refills it; at the end of the file that read returns 0.
    if (s->window_end == -1 || s->position < s->window_start || s->position > s->window_end) {
        LONG at = _llseek(s->handle, s->position, 0);
        int n = at < 0 ? -1 : _lread(s->handle, buffer, s->buffer_size);
        if (n <= 0) {
            s->window_start = s->window_end = -1;
            UnlockBlock(s->buffer);
            return n;
        }
        s->position = at;
        s->window_start = at;
        // The end is inclusive: 1000 bytes read at offset 2000 give a window of 2000 to 2999.
        s->window_end = at + n - 1;
    }
    // From here the buffer stays locked, so a caller that gets 1 must finish with EndText; the
    // other results leave nothing locked.
    scan->slot = s;
    scan->buffer = buffer;
    scan->start = s->position - s->window_start;
    scan->last = s->window_end - s->window_start;
    return 1;
}

void EndText(const TextScan& scan, LONG stopped_at, LONG consumed) {
    FileSlot* s = scan.slot;
    UnlockBlock(s->buffer);
    // Dropping the window makes the next BeginText read again from the new position. With a buffer
    // of 1000 bytes this happens once a scan stops beyond index 500.
    if (stopped_at > static_cast<LONG>(s->buffer_size) - kRefillMargin) {
        s->window_start = s->window_end = -1;
    }
    s->position += consumed;
    UpdateRecordIndex(s);
}

// Ends a text of n bytes, cut back so that it does not end inside a double-byte
// character when it was cut at the buffer's limit.
void EndString(LPSTR text, int n, bool cut) {
    if (cut) {
        int k = 0;
        while (k < n) {
            int size = IsDBCSLeadByte(static_cast<BYTE>(text[k])) ? 2 : 1;
            // A lead byte in the last place has lost its trail byte and is dropped: with n = 144
            // and a lead byte at index 143, the text ends at 143.
            if (k + size > n) break;
            k += size;
        }
        n = k;
    }
    text[n] = 0;
}

}  // namespace

// Only resets the entries; it closes no handle and frees no buffer, so files still open must go
// through CloseAllSlots first.
void InitFileTable() {
    for (FileSlot& s : FileTable) s = FileSlot{};
}

int FindFreeSlot() {
    for (int i = 0; i < kFileSlots; ++i) {
        if (FileTable[i].handle == -1) return i;
    }
    return -1;
}

int OpenSlot(HWND owner, LPCSTR path, UINT mode, int slot, WORD record_size, WORD buffer_size) {
    if (slot < 0 || slot >= kFileSlots || FileTable[slot].handle != -1) return 1;
    // A record size of 0 would divide by zero in every position update.
    if (record_size == 0) return 1;
    // A buffer size of 0 is accepted and means unbuffered reads straight from the handle.
    if (buffer_size != 0 && buffer_size < 2u * record_size) return 1;
    FileSlot& s = FileTable[slot];
    HFILE file = OpenFile(path, &s.open_record, mode);
    if (file == HFILE_ERROR) return 1;
    s.handle = static_cast<std::int16_t>(file);
    // Seeking to the end returns the length. A file opened with plain OF_WRITE stays there, so its
    // writes append; other modes go back to the start.
    s.length = _llseek(file, 0, 2);
    s.position = s.length;
    if (mode != OF_WRITE) s.position = _llseek(file, 0, 0);
    s.record_size = record_size;
    UpdateRecordIndex(&s);
    s.buffer = 0;
    s.buffer_size = buffer_size;
    s.window_start = s.window_end = -1;
    s.mode = static_cast<WORD>(mode);
    if (buffer_size != 0) {
        s.buffer = AllocBlock(owner, buffer_size);
        if (s.buffer == 0) {
            // CloseSlot closes the handle and resets the entry; with buffer still 0 it skips the
            // free.
            CloseSlot(slot);
            return 1;
        }
    }
    return 0;
}

int CloseSlot(int slot) {
    FileSlot* s = OpenSlotAt(slot);
    // Closing a free slot does nothing, which lets CloseAllSlots run over the whole table.
    if (!s) return 0;
    if (s->buffer != 0) FreeBlock(&s->buffer);
    _lclose(s->handle);
    *s = FileSlot{};
    return 0;
}

void CloseAllSlots() {
    for (int i = 0; i < kFileSlots; ++i) CloseSlot(i);
}

LONG SlotLength(int slot) {
    FileSlot* s = OpenSlotAt(slot);
    return s ? s->length : 0;
}

int SeekSlot(int slot, LONG offset) {
    FileSlot* s = OpenSlotAt(slot);
    if (!s || Creating(*s)) return 1;
    // With a buffer only the position is recorded, and the handle moves at the next refill.
    // Without one the handle must move now, because ReadSlot reads from wherever it stands.
    s->position = s->buffer != 0 ? offset : _llseek(s->handle, offset, 0);
    UpdateRecordIndex(s);
    return s->position < 0 ? 1 : 0;
}

int ReadSlot(HWND owner, int slot, void* destination, UINT count) {
    FileSlot* s = OpenSlotAt(slot);
    if (!s || Creating(*s) || s->position < 0) return -1;
    if (s->position >= s->length) return 0;
    if (s->buffer == 0) {
        int n = _lread(s->handle, destination, count);
        if (n == -1) return -1;
        s->position += n;
        UpdateRecordIndex(s);
        return n;
    }
    LONG n = count;
    if (n > s->length - s->position) n = s->length - s->position;
    if (n == 0) return 0;
    auto* buffer = static_cast<BYTE*>(LockBlock(owner, s->buffer));
    if (!buffer) return -1;
    // The window must hold the whole request, not just its first byte; otherwise it is refilled to
    // begin at the position.
    if (s->window_end == -1 || s->position < s->window_start ||
        s->position + n - 1 > s->window_end) {
        LONG at = _llseek(s->handle, s->position, 0);
        int got = at < 0 ? -1 : _lread(s->handle, buffer, s->buffer_size);
        if (got <= 0) {
            s->window_start = s->window_end = -1;
            UnlockBlock(s->buffer);
            return got;
        }
        s->window_start = at;
        s->window_end = at + got - 1;
        // A request larger than the buffer comes back short: 3000 bytes through a 1000-byte buffer
        // return at most 1000, so callers must go by the result.
        if (n > got) n = got;
    }
    std::memcpy(destination, buffer + (s->position - s->window_start), static_cast<size_t>(n));
    UnlockBlock(s->buffer);
    s->position += n;
    UpdateRecordIndex(s);
    return static_cast<int>(n);
}

int WriteSlot(HWND owner, int slot, const void* source, UINT count) {
    (void)owner;
    FileSlot* s = OpenSlotAt(slot);
    if (!s || ReadOnly(*s) || s->position < 0) return -1;
    // A partial write, as on a full disk, counts as an error too.
    if (_lwrite(s->handle, source, count) != static_cast<int>(count)) return -1;
    s->position += count;
    UpdateRecordIndex(s);
    return static_cast<int>(count);
}

int ReadLine(HWND owner, int slot, LPSTR text) {
    text[0] = 0;
    TextScan scan;
    int ready = BeginText(owner, slot, &scan);
    if (ready != 1) return ready;
    const BYTE* b = scan.buffer;
    LONG j = scan.start;
    int n = 0;
    bool cut = false;
    // A bare line feed ends a line as carriage return and line feed do, so files with
    // either line end read alike.
    while (j <= scan.last && b[j] != kCarriageReturn && b[j] != kLineFeed) {
        // Bytes beyond the text's limit are skipped but still scanned, so the next call starts at
        // the next line and not in the rest of this one.
        if (n < kTextMax) {
            text[n++] = static_cast<char>(b[j]);
        } else {
            cut = true;
        }
        ++j;
    }
    EndString(text, n, cut);
    LONG consumed = j - scan.start;
    // The line end counts as consumed: "ab" with carriage return and line feed gives 4, and an
    // empty line gives 2, which keeps it apart from the 0 at the end of the file.
    if (j <= scan.last) consumed += b[j] == kCarriageReturn ? 2 : 1;
    EndText(scan, j, consumed);
    return static_cast<int>(consumed);
}

int ReadWord(HWND owner, int slot, LPSTR text) {
    text[0] = 0;
    for (;;) {
        TextScan scan;
        int ready = BeginText(owner, slot, &scan);
        if (ready != 1) return ready;
        const BYTE* b = scan.buffer;
        LONG j = scan.start;
        while (j <= scan.last) {
            BYTE c = b[j];
            if (c == ' ' || c == '\t' || c == ',' || c == kLineFeed) {
                ++j;
            } else if (c == '"') {
                ++j;
                break;
            } else if (c == kCarriageReturn && j < scan.last && b[j + 1] == kLineFeed) {
                j += 2;
            } else {
                break;
            }
        }
        if (j > scan.last) {
            // Moves the position past the separators and unlocks the buffer before the next pass
            // locks it again. Each pass consumes at least one byte, so the loop ends.
            EndText(scan, j, j - scan.start);
            // Separators up to the end of a full window: go on in the next one.
            if (scan.slot->position < scan.slot->length) continue;
            text[0] = 0;
            return 0;
        }
        // The loop above stops just after an opening quote, so the byte before the word tells
        // whether blanks and commas belong to it.
        bool quoted = j > 0 && b[j - 1] == '"';
        LONG k = j;
        int n = 0;
        bool cut = false;
        while (k <= scan.last) {
            BYTE c = b[k];
            if (c == '"' || c == kCarriageReturn || c == kLineFeed) break;
            if (!quoted && (c == ' ' || c == ',' || c == '\t')) break;
            if (n < kTextMax) {
                text[n++] = static_cast<char>(c);
            } else {
                cut = true;
            }
            ++k;
        }
        EndString(text, n, cut);
        LONG consumed = k - scan.start;
        // The delimiter is consumed with the word. For "a b" in quotes that is 5 bytes, and the
        // closing quote is not met again as an opening one.
        if (k <= scan.last) consumed += b[k] == kCarriageReturn ? 2 : 1;
        EndText(scan, k, consumed);
        // Unlike ReadLine, this returns the stored length, not the bytes consumed.
        return lstrlen(text);
    }
}

int DeleteNamedFile(LPCSTR path) {
    OFSTRUCT of;
    return OpenFile(path, &of, OF_DELETE) == HFILE_ERROR ? 1 : 0;
}
