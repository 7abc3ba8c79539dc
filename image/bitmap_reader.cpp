#include "image/bitmap_reader.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/messages.h"
#include "image/cs_decoders.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "support/text_utilities.h"

namespace {

// Messages of the string table.
constexpr UINT kNotFound = 69;
constexpr UINT kEmpty = 73;
constexpr UINT kReadFailed = 75;
constexpr UINT kEndedEarly = 77;
constexpr UINT kNotBitmap = 81;
constexpr UINT kCannotShow = 82;
constexpr UINT kUnknownMethod = 84;

constexpr WORD kBmpMagic = 0x4D42;
constexpr WORD kCsMagic = 0x5343;
constexpr LONG kCsHeaderBytes = 48;
constexpr UINT kLargestRead = 0xFFFE;
constexpr int kMaxColours = 256;
constexpr int kMaxValueTableBytes = 4 * kMaxColours;
// The largest device bitmap the display makes.
constexpr LONG kMaxSide = 32767;
constexpr long long kMaxPixels = 64ll << 20;

WORD Word(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}
DWORD Dword(const BYTE* p) {
    return Word(p) | (static_cast<DWORD>(Word(p + 2)) << 16);
}

// One call's work: the open slot, the owner's device context and every block it holds,
// given back on every road out.
class Reading {
  public:
    Reading(HWND owner, LPCSTR path, HGLOBAL* header_block, HGLOBAL* pixel_block)
        : owner_(owner), path_(path), header_block_(header_block), pixel_block_(pixel_block) {}
    ~Reading() {
        if (bitmap_ != 0) DeleteObject(bitmap_);
        ReleaseContext();
        // The pixel block is had without its fill: what the file did not give is 0.
        if (pixels_) std::memset(pixels_ + pixels_written_, 0, pixel_size_ - pixels_written_);
        UnlockBlock(*header_block_);
        UnlockBlock(*pixel_block_);
        FreeBlock(&work_block_);
        FreeBlock(&palette_block_);
        FreeBlock(&packed_block_);
        if (slot_ != -1) CloseSlot(slot_);
    }

    HBITMAP Fail(UINT message) {
        ReleaseContext();
        ShowMessageArg(owner_, message, path_, 1, MB_ICONEXCLAMATION);
        return 0;
    }

    // Reads exactly count bytes, calling got(bytes so far) after each piece; 0 when they
    // were read, else the message to show.
    template <typename Got>
    UINT ReadExact(void* to, DWORD count, Got got) {
        auto* at = static_cast<BYTE*>(to);
        DWORD done = 0;
        while (done < count) {
            DWORD left = count - done;
            UINT piece = left > kLargestRead ? kLargestRead : static_cast<UINT>(left);
            int n = ReadSlot(owner_, slot_, at + done, piece);
            if (n == -1) return kReadFailed;
            if (n == 0) return kEndedEarly;
            done += static_cast<DWORD>(n);
            got(done);
        }
        return 0;
    }
    UINT ReadExact(void* to, DWORD count) {
        return ReadExact(to, count, [](DWORD) {});
    }

    LONG BytesLeft() const { return SlotLength(slot_) - FileTable[slot_].position; }

    void ReleaseContext() {
        if (dc_ == 0) return;
        if (palette_selected_) SelectPalette(dc_, old_palette_, FALSE);
        ReleaseDC(owner_, dc_);
        dc_ = 0;
    }

    // The bitmap, no longer the reading's to delete.
    HBITMAP Keep() { return std::exchange(bitmap_, 0); }

    HWND owner_;
    LPCSTR path_;
    HGLOBAL* header_block_;  // the caller's, unlocked at the end
    HGLOBAL* pixel_block_;
    int slot_ = -1;
    HGLOBAL work_block_ = 0;
    HGLOBAL palette_block_ = 0;
    HGLOBAL packed_block_ = 0;
    BYTE* pixels_ = nullptr;  // the locked pixel block
    DWORD pixel_size_ = 0;
    DWORD pixels_written_ = 0;
    HDC dc_ = 0;
    bool palette_selected_ = false;
    HPALETTE old_palette_ = 0;
    HBITMAP bitmap_ = 0;
};

// The bitmap header as read, and what the reader makes of it.
struct Layout {
    bool core = false;
    int bits = 0;          // as in the header
    int colours = 0;       // colour-table entries in the file
    DWORD pixel_size = 0;  // stride x height
};

bool IsShownBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// 0 when the header (40 bytes, or 12 of a core header) can be shown, else message 82.
UINT CheckHeader(const BYTE* h, Layout* out) {
    LONG width, height;
    int bits;
    if (Dword(h) == 40) {
        width = static_cast<LONG>(Dword(h + 4));
        height = static_cast<LONG>(Dword(h + 8));
        bits = Word(h + 14);
        // Only biClrUsed's low 16 bits count; above 8 bits the field is not used.
        DWORD used = Dword(h + 32) & 0xFFFF;
        DWORD compression = Dword(h + 16);
        if (!IsShownBitCount(bits) || (bits <= 8 && used > kMaxColours)) return kCannotShow;
        // Run-length codes are for 4 and 8 bits only; any other code has no decoder.
        bool run_length =
            (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
        if (compression != BI_RGB && !run_length) return kCannotShow;
        out->colours = bits > 8 ? 0 : used != 0 ? static_cast<int>(used) : 1 << bits;
    } else {
        out->core = true;
        width = Word(h + 4);
        height = Word(h + 6);
        bits = Word(h + 10);
        if (!IsShownBitCount(bits) || bits == 32) return kCannotShow;
        out->colours = bits > 8 ? 0 : 1 << bits;
    }
    out->bits = bits;
    // Pictures without pixels, and sizes past 32 bits, are refused: neither has a block.
    if (width <= 0 || height <= 0) return kCannotShow;
    // Nor pictures larger than a device bitmap may be: they are refused before their
    // pixels are read, not after.
    if (width > kMaxSide || height > kMaxSide ||
        static_cast<long long>(width) * height > kMaxPixels) {
        return kCannotShow;
    }
    unsigned long long row_bits = static_cast<unsigned long long>(bits > 8 ? 24 : bits) * width;
    unsigned long long size = (row_bits + 31) / 32 * 4 * static_cast<unsigned long long>(height);
    if (size > 0xFFFFFFFFull) return kCannotShow;
    out->pixel_size = static_cast<DWORD>(size);
    return 0;
}

// A core header and its three-byte colour entries as a 40-byte header and RGBQUADs.
void ConvertCoreHeader(const BYTE* core, const Layout& layout, BITMAPINFOHEADER* header) {
    std::memset(header, 0, kHeaderBlockBytes);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = Word(core + 4);
    header->biHeight = Word(core + 6);
    header->biPlanes = Word(core + 8);
    header->biBitCount = Word(core + 10);
    header->biCompression = BI_RGB;
    auto* table = reinterpret_cast<RGBQUAD*>(header + 1);
    for (int i = 0; i < layout.colours; ++i) {
        const BYTE* e = core + 12 + 3 * i;
        table[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
}

// Rows are handed over in pieces this large: fewer wake-ups, still in the cache.
constexpr DWORD kAsidePieceBytes = 256u * 1024;

// DecodeLzss, telling got(done) of the final bytes on the calling thread: the bitmap
// belongs to it, so only the decode goes to another thread.
template <typename Got>
DWORD DecodeLzssAlongside(const BYTE* packed, DWORD packed_size, BYTE* out, DWORD out_size,
                          Got& got) {
    auto on_this_thread = [&] {
        return DecodeLzss(
            packed, packed_size, out, out_size,
            [](void* context, DWORD done) { (*static_cast<Got*>(context))(done); }, &got);
    };
    if (out_size < kDecodeAsideBytes) return on_this_thread();

    struct Shared {
        std::mutex lock;
        std::condition_variable moved;
        DWORD done = 0;
        bool finished = false;
        DWORD told = 0;  // the decoding thread's own
    } shared;
    DWORD written = 0;
    auto decode = [&] {
        written = DecodeLzss(
            packed, packed_size, out, out_size,
            [](void* context, DWORD done) {
                auto* s = static_cast<Shared*>(context);
                if (done - s->told < kAsidePieceBytes) return;
                s->told = done;
                {
                    std::lock_guard<std::mutex> hold(s->lock);
                    s->done = done;
                }
                s->moved.notify_one();
            },
            &shared);
        {
            std::lock_guard<std::mutex> hold(shared.lock);
            shared.finished = true;
        }
        shared.moved.notify_one();
    };
    std::thread decoder;
    try {
        decoder = std::thread(decode);
    } catch (const std::system_error&) {
        return on_this_thread();  // no thread to be had: one after the other
    }
    DWORD given = 0;
    std::unique_lock<std::mutex> hold(shared.lock);
    for (;;) {
        shared.moved.wait(hold, [&] { return shared.finished || shared.done != given; });
        DWORD done = shared.done;
        bool finished = shared.finished;
        hold.unlock();
        if (done != given) {
            got(done);
            given = done;
        }
        if (finished) break;
        hold.lock();
    }
    decoder.join();
    return written;
}

}  // namespace

HBITMAP ReadBitmapFile(HWND owner, LPCSTR directory, LPCSTR name, HPALETTE* palette, int* x, int* y,
                       HGLOBAL* header_block, WORD* header_bytes, HGLOBAL* pixel_block,
                       DWORD* pixel_bytes) {
    *x = 0;
    *y = 0;
    char path[kPathBufferSize];
    LPCSTR joined = JoinText(directory, name);
    bool fits = lstrlen(joined) < kPathBufferSize;
    lstrcpy(path, fits ? joined : LeftText(joined, kPathBufferSize - 1));
    Reading r(owner, path, header_block, pixel_block);

    int slot = FindFreeSlot();
    if (!fits || slot == -1 || OpenSlot(owner, path, OF_READ, slot, 1, 0) != 0) {
        return r.Fail(kNotFound);
    }
    r.slot_ = slot;
    if (SlotLength(slot) == 0) return r.Fail(kEmpty);

    BYTE first[kCsHeaderBytes] = {};
    int n = ReadSlot(owner, slot, first, sizeof first);
    if (n == -1) return r.Fail(kReadFailed);
    if (n == 0) return r.Fail(kEndedEarly);
    LONG info_at;
    WORD magic = n >= 2 ? Word(first) : 0;
    if (magic == kBmpMagic) {
        if (SeekSlot(slot, 0) != 0) return r.Fail(kEndedEarly);
        info_at = sizeof(BITMAPFILEHEADER);
    } else if (magic == kCsMagic) {
        if (n < kCsHeaderBytes) return r.Fail(kEndedEarly);
        if (static_cast<LONG>(Dword(first + 14)) != SlotLength(slot)) return r.Fail(kNotBitmap);
        *x = static_cast<std::int16_t>(Word(first + 18));
        *y = static_cast<std::int16_t>(Word(first + 20));
        info_at = kCsHeaderBytes + sizeof(BITMAPFILEHEADER);
    } else {
        return r.Fail(kNotBitmap);
    }
    int method = Word(first + 2);
    int value_bytes = static_cast<std::int16_t>(Word(first + 4));
    DWORD packed_size = Dword(first + 6);
    bool packed = magic == kCsMagic && method != 0;

    BYTE file_header[sizeof(BITMAPFILEHEADER)];
    if (UINT m = r.ReadExact(file_header, sizeof file_header)) return r.Fail(m);

    // 40 bytes of header; a core header's file may end before them.
    BYTE info[sizeof(BITMAPINFOHEADER)] = {};
    n = ReadSlot(owner, slot, info, sizeof info);
    if (n == -1) return r.Fail(kReadFailed);
    if (n < 4) return r.Fail(kEndedEarly);
    DWORD header_size = Dword(info);
    if (header_size != sizeof(BITMAPINFOHEADER) && header_size != sizeof(BITMAPCOREHEADER)) {
        return r.Fail(kCannotShow);
    }
    if (header_size == sizeof(BITMAPINFOHEADER) && n < static_cast<int>(sizeof info)) {
        return r.Fail(kEndedEarly);
    }
    if (header_size == sizeof(BITMAPCOREHEADER)) {
        if (SeekSlot(slot, info_at) != 0) return 0;
        std::memset(info, 0, sizeof info);
        if (UINT m = r.ReadExact(info, sizeof(BITMAPCOREHEADER))) return r.Fail(m);
    }
    Layout layout;
    if (UINT m = CheckHeader(info, &layout)) return r.Fail(m);

    FreeBlock(header_block);
    FreeBlock(pixel_block);
    *header_bytes = 0;
    *pixel_bytes = 0;
    *header_block = AllocBlock(owner, kHeaderBlockBytes);
    if (*header_block == 0) return 0;
    auto* header = static_cast<BITMAPINFOHEADER*>(LockBlock(owner, *header_block));
    if (!header) return 0;
    BYTE* core = nullptr;
    if (layout.core) {
        r.work_block_ = AllocBlock(owner, kHeaderBlockBytes);
        if (r.work_block_ == 0) return 0;
        core = static_cast<BYTE*>(LockBlock(owner, r.work_block_));
        if (!core) return 0;
    }

    if (SeekSlot(slot, info_at) != 0) return 0;
    WORD table_bytes = static_cast<WORD>(layout.colours * (layout.core ? 3 : 4));
    *header_bytes = static_cast<WORD>(header_size + table_bytes);
    if (UINT m = r.ReadExact(layout.core ? static_cast<void*>(core) : header, *header_bytes)) {
        return r.Fail(m);
    }
    if (layout.core) ConvertCoreHeader(core, layout, header);
    // The bitmap is made from this header: its table is the one counted above.
    if (!layout.core && layout.bits <= 8) header->biClrUsed &= 0xFFFF;
    header->biSizeImage = layout.pixel_size;
    *pixel_bytes = layout.pixel_size;

    if (*palette != 0) DeleteObject(*palette);
    *palette = 0;
    if (layout.colours > 0) {
        DWORD size = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (layout.colours - 1);
        r.palette_block_ = AllocBlock(owner, size);
        if (r.palette_block_ == 0) return 0;
        auto* logical = static_cast<LOGPALETTE*>(LockBlock(owner, r.palette_block_));
        if (!logical) return 0;
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(layout.colours);
        const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
        for (int i = 0; i < layout.colours; ++i) {
            logical->palPalEntry[i] =
                PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, PC_NOCOLLAPSE};
        }
        *palette = CreatePalette(logical);
    }

    // Data that the file cannot hold ends early: no block is asked for it.
    if (!packed && layout.pixel_size > static_cast<DWORD>(r.BytesLeft())) {
        return r.Fail(kEndedEarly);
    }
    *pixel_block = AllocBlockForOverwrite(owner, layout.pixel_size);
    if (*pixel_block == 0) return 0;
    auto* pixels = static_cast<BYTE*>(LockBlock(owner, *pixel_block));
    if (!pixels) {
        // Nothing may be handed back that holds another block's bytes.
        FreeBlock(pixel_block);
        return 0;
    }
    r.pixels_ = pixels;
    r.pixel_size_ = layout.pixel_size;

    // The owner's context with the palette realised, and the header settled to match:
    // before plain pixels are read, so that their rows can go to the bitmap as they come.
    auto realise = [&] {
        r.dc_ = GetDC(owner);
        if (*palette == 0) return;
        r.old_palette_ = SelectPalette(r.dc_, *palette, FALSE);
        r.palette_selected_ = true;
        if (RealizePalette(r.dc_) == 0 && header->biClrUsed != 0) {
            // The header describes a full table: the entries the file did not give are 0.
            DWORD used = header->biClrUsed;
            header->biClrUsed = 0;
            header->biClrImportant = 0;
            auto* table = reinterpret_cast<RGBQUAD*>(header + 1);
            for (DWORD i = used; i < (1u << layout.bits); ++i) table[i] = RGBQUAD{0, 0, 0, 0};
        }
    };
    const auto* dib = reinterpret_cast<const BITMAPINFO*>(header);

    // Rows handed over while they are still in the cache are not fetched from memory a
    // second time. Layouts the bitmap cannot take row by row (run-length codes, 16 and 32
    // bits read with 24-bit rows) are made whole at the end.
    bool by_rows = header->biCompression == BI_RGB &&
                   (layout.bits == 1 || layout.bits == 4 || layout.bits == 8 || layout.bits == 24);
    DWORD stride = layout.pixel_size / static_cast<DWORD>(header->biHeight);
    UINT rows_given = 0;
    auto got = [&](DWORD done) {
        r.pixels_written_ = done;
        UINT rows = static_cast<UINT>(done / stride);
        if (r.bitmap_ == 0 || rows == rows_given) return;
        SetDIBits(r.dc_, r.bitmap_, rows_given, rows - rows_given,
                  pixels + std::size_t{rows_given} * stride, dib, DIB_RGB_COLORS);
        rows_given = rows;
    };
    auto bitmap_by_rows = [&] {
        realise();
        if (by_rows) r.bitmap_ = CreateDIBitmap(r.dc_, header, 0, nullptr, nullptr, 0);
    };

    if (!packed) {
        bitmap_by_rows();
        if (UINT m = r.ReadExact(pixels, layout.pixel_size, got)) return r.Fail(m);
    } else {
        BYTE values[kMaxValueTableBytes];
        if (value_bytes > kMaxValueTableBytes) return r.Fail(kCannotShow);
        if (value_bytes > 0) {
            if (UINT m = r.ReadExact(values, static_cast<DWORD>(value_bytes))) return r.Fail(m);
        }
        int value_count = value_bytes > 0 ? value_bytes / 4 : 0;
        if (packed_size > static_cast<DWORD>(r.BytesLeft())) return r.Fail(kEndedEarly);
        BYTE* stream = nullptr;
        if (packed_size > 0) {
            r.packed_block_ = AllocBlock(owner, packed_size);
            if (r.packed_block_ == 0) return 0;
            stream = static_cast<BYTE*>(LockBlock(owner, r.packed_block_));
            if (!stream) return 0;
            if (UINT m = r.ReadExact(stream, packed_size)) return r.Fail(m);
        }
        DWORD written = 0;
        if (method == 1) {
            if (DecodeRunTable(stream, packed_size, values, value_count, pixels, layout.pixel_size,
                               &written) == RunTableResult::kBadIndex) {
                return r.Fail(kCannotShow);
            }
            realise();
        } else if (method == 2) {
            bitmap_by_rows();
            written = DecodeLzssAlongside(stream, packed_size, pixels, layout.pixel_size, got);
        } else {
            return r.Fail(kUnknownMethod);
        }
        // No pixel that the stream did not write keeps the block's old bytes.
        std::memset(pixels + written, 0, layout.pixel_size - written);
        FreeBlock(&r.packed_block_);
        got(layout.pixel_size);
    }

    if (r.bitmap_ == 0) {
        r.bitmap_ = CreateDIBitmap(r.dc_, header, CBM_INIT, pixels, dib, DIB_RGB_COLORS);
    }
    return r.Keep();
}
