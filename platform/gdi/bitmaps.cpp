// Device bitmaps and their conversion from and to device-independent bitmaps.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/state.h"

namespace win::gdi {

namespace {

// Larger bitmaps are refused rather than risk running out of memory.
constexpr long long kMaxPixels = 64ll * 1024 * 1024;
// The side limit alone would still allow about a thousand million pixels, so kMaxPixels bounds the
// area as well: 8192 x 8192 just fits, 8193 x 8192 does not.
constexpr int kMaxSide = 32767;

// The sides are tested before the product, and && stops at the first failure, so the
// multiplication cannot overflow. Zero and negative sizes are refused, and with them DIBs whose
// negative height means rows from the top.
bool SizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

// How a new bitmap's pixels begin.
enum class Start {
    kBlack,
    kWrittenNow,         // the caller writes every pixel at once
    kBlankUntilWritten,  // black, cleared only where no SetDIBits from the bottom wrote
};

// Returns 0 when the size is refused or the surface cannot be had. With a start other than kBlack
// the pixels are not to be relied on until they are written or Pixels() has cleared them.
HBITMAP AddBitmap(int width, int height, Start start = Start::kBlack) {
    if (!SizeAllowed(width, height)) return 0;
    BitmapObject b;
    if (!(start == Start::kBlack ? b.surface.Resize(width, height)
                                 : b.surface.ResizeForOverwrite(width, height))) {
        return 0;
    }
    // From here filled counts the rows written so far from the bottom up; a negative value means
    // that no row is waiting to be cleared.
    if (start == Start::kBlankUntilWritten) b.filled = 0;
    auto object = std::make_unique<GdiObject>();
    object->body = std::move(b);
    return State().objects.Add(std::move(object));
}

// Bytes in a DIB row, rounded up to a multiple of 4: 5 pixels of 24 bits are 120 bits, (120 + 31)
// / 32 = 4 words, so 16 bytes.
std::size_t DibStride(long long width, int bits) {
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// A DIB's layout, read from its header and colour table.
struct DibLayout {
    int width = 0;
    int height = 0;
    int bits = 0;
    DWORD compression = BI_RGB;
    std::size_t stride = 0;
    std::size_t available = 0;  // bytes of the pixel block that may be read
    // Colours of the indices 0 .. 255, blue-green-red; those beyond the table are black.
    std::array<std::array<std::uint8_t, 3>, 256> table{};
};

// Checks the header, then fills *out with sizes, stride and colours; on false *out may be half
// filled. Both header kinds end in the same checks, so the code after this need not know which one
// it was. dc matters only for DIB_PAL_COLORS and may be null, which makes those colours black.
bool ReadLayout(const BITMAPINFO* info, UINT usage, const DcObject* dc, DibLayout* out) {
    if (!info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const std::uint8_t* colours;
    long long width, height;
    bool core = h.biSize == sizeof(BITMAPCOREHEADER);
    // The older core header is followed by three-byte colours, the newer ones by four-byte
    // colours.
    std::size_t entry_size = core ? 3 : 4;
    DWORD used = 0;
    if (core) {
        const auto* c = reinterpret_cast<const BITMAPCOREHEADER*>(info);
        width = c->bcWidth;
        height = c->bcHeight;
        out->bits = c->bcBitCount;
        out->compression = BI_RGB;
        colours = reinterpret_cast<const std::uint8_t*>(info) + sizeof(BITMAPCOREHEADER);
    } else if (h.biSize >= sizeof(BITMAPINFOHEADER)) {
        width = h.biWidth;
        height = h.biHeight;
        out->bits = h.biBitCount;
        out->compression = h.biCompression;
        used = h.biClrUsed;
        // The table begins after biSize bytes, not after the size of the struct, so longer headers
        // are stepped over as well.
        colours = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
    } else {
        return false;
    }
    switch (out->bits) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return false;
    }
    // A run-length code goes only with its own depth: RLE8 with 8 bits, RLE4 with 4.
    bool rle_ok = (out->compression == BI_RLE8 && out->bits == 8) ||
                  (out->compression == BI_RLE4 && out->bits == 4);
    if (out->compression != BI_RGB && !rle_ok) return false;
    if (!SizeAllowed(width, height)) return false;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->stride = DibStride(width, out->bits);
    std::size_t plain = out->stride * static_cast<std::size_t>(height);
    // A size given in the header wins over the computed one. A run-length coded block has no size
    // that follows from its dimensions, and a short plain block tells StoreRows where to stop
    // reading.
    out->available = !core && h.biSizeImage != 0 ? h.biSizeImage : plain;
    if (out->bits <= 8) {
        std::size_t full = std::size_t{1} << out->bits;
        // Zero used colours means a full table, and a larger count than the depth can index is
        // cut: 300 at 4 bits becomes 16.
        std::size_t count = used == 0 ? full : std::min<std::size_t>(used, full);
        const PaletteObject* palette = dc ? GetSelected<PaletteObject>(dc->state.palette) : nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            auto& entry = out->table[i];
            // Here the table holds 16-bit indices into the context's palette instead of colours.
            // They are read with memcpy because the address need not be aligned, and an index past
            // the palette gives black.
            if (usage == DIB_PAL_COLORS) {
                WORD index;
                std::memcpy(&index, colours + i * 2, 2);
                PALETTEENTRY e{0, 0, 0, 0};
                if (palette && index < palette->entries.size()) e = palette->entries[index];
                entry = {e.peBlue, e.peGreen, e.peRed};
            } else {
                const std::uint8_t* q = colours + i * entry_size;
                entry = {q[0], q[1], q[2]};
            }
        }
    }
    return true;
}

// Unpacks a run-length coded DIB into one index per pixel, rows from the bottom; reads
// no further than the available bytes and writes nothing outside the bitmap.
void DecodeRle(const DibLayout& dib, const std::uint8_t* bits, std::vector<std::uint8_t>* out) {
    // The whole picture begins as index 0, which is what pixels jumped over or never reached keep.
    out->assign(static_cast<std::size_t>(dib.width) * dib.height, 0);
    bool four = dib.compression == BI_RLE4;
    std::size_t pos = 0, n = dib.available;
    long long x = 0, y = 0;
    // A pixel outside the picture is dropped but x still moves on, so an overlong run does not
    // wrap into the next row.
    auto put = [&](std::uint8_t v) {
        if (x < dib.width && y < dib.height) {
            (*out)[static_cast<std::size_t>(y) * dib.width + static_cast<std::size_t>(x)] = v;
        }
        ++x;
    };
    while (pos + 1 < n && y < dib.height) {
        std::uint8_t count = bits[pos], value = bits[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                // In 4-bit runs the two halves of the byte take turns, the high one first: count 3
                // with value 0x5A gives 5, 10, 5.
                put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            }
            continue;
        }
        // A count of zero is an escape: value 0 ends the row, 1 ends the picture, 2 moves right
        // and up by the next two bytes, and 3 or more announces that many literal pixels.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (pos + 1 >= n) break;
            x += bits[pos];
            y += bits[pos + 1];
            pos += 2;
        } else {
            std::size_t bytes = four ? (value + 1) / 2 : value;
            // A literal run that is cut short ends the decoding before any of its pixels is
            // stored.
            if (pos + bytes > n) break;
            for (int i = 0; i < value; ++i) {
                std::uint8_t b = bits[pos + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            // Literal runs are padded to an even number of bytes: 5 pixels of 4 bits take 3 bytes,
            // and the position moves by 4.
            pos += (bytes + 1) & ~std::size_t{1};
        }
    }
}

// Surfaces larger than this are written around the cache: a picture of many megabytes
// does not stay there anyway, and a store that misses it otherwise first reads the line
// it is about to fill.
constexpr std::size_t kStreamFromBytes = std::size_t{16} << 20;

// Copies n bytes to a surface row, around the cache when stream is set.
void PutRow(std::uint8_t* d, const std::uint8_t* s, std::size_t n, bool stream) {
#if defined(__x86_64__)
    if (stream) {
        // _mm_stream_si128 needs a destination on a 16-byte boundary, so the bytes up to it are
        // copied first. An address ending in 5 needs 11 of them; the outer % 16 makes it 0 where
        // the row is aligned already.
        std::size_t head = std::min(n, (16 - reinterpret_cast<std::uintptr_t>(d) % 16) % 16);
        std::memcpy(d, s, head);
        d += head;
        s += head;
        n -= head;
        for (; n >= 16; n -= 16, d += 16, s += 16) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(d),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        }
    }
#else
    (void)stream;
#endif
    // The last bytes, fewer than 16, after streaming; the whole row otherwise.
    std::memcpy(d, s, n);
}

// Writes n pixels of 8-bit indices as their colours (in the low three bytes of each
// entry), around the cache when stream is set.
void PutIndexedRow(std::uint8_t* d, const std::uint8_t* idx, int n, const std::uint64_t* colour,
                   bool stream) {
    int x = 0;
    auto one = [&] {
        std::memcpy(d, &colour[idx[x]], 3);
        ++x;
        d += 3;
    };
    // Eight pixels as three 8-byte words.
    auto eight = [&](std::uint64_t* q) {
        const std::uint8_t* i = idx + x;
        // Pixels 2 and 5 lie across the edges of the words. Pixel 2 has two bytes in q[0] and its
        // third in q[1]; pixel 5 has one byte in q[1] and two in q[2]. The parts are joined with
        // |, so the bytes of a colour above its low three must be zero.
        std::uint64_t c2 = colour[i[2]], c5 = colour[i[5]];
        q[0] = colour[i[0]] | colour[i[1]] << 24 | c2 << 48;
        q[1] = c2 >> 16 | colour[i[3]] << 8 | colour[i[4]] << 32 | c5 << 56;
        q[2] = c5 >> 8 | colour[i[6]] << 16 | colour[i[7]] << 40;
    };
#if defined(__x86_64__)
    if (stream) {
        // Words around the cache go whole to aligned places, which a row reaches within
        // seven pixels: 3 and 8 have no common factor.
        while (x < n && reinterpret_cast<std::uintptr_t>(d) % 8 != 0) one();
        // 24 is a multiple of 8, so the destination stays aligned from one group to the next.
        for (; x + 8 <= n; x += 8, d += 24) {
            std::uint64_t q[3];
            eight(q);
            auto* to = reinterpret_cast<long long*>(d);
            _mm_stream_si64(to, static_cast<long long>(q[0]));
            _mm_stream_si64(to + 1, static_cast<long long>(q[1]));
            _mm_stream_si64(to + 2, static_cast<long long>(q[2]));
        }
    }
#else
    (void)stream;
#endif
    // Takes the entire row when not streaming; after streaming fewer than eight pixels are left,
    // and the loop below finishes them.
    for (; x + 8 <= n; x += 8, d += 24) {
        std::uint64_t q[3];
        eight(q);
        std::memcpy(d, q, 24);
    }
    while (x < n) one();
}

// Writes DIB rows [first, first + count) (counted from the bottom; bits holds row
// `first` first) into the surface, bottoms aligned.
void StoreRows(const DibLayout& dib, const std::uint8_t* bits, int first, int count, Surface* s) {
    std::vector<std::uint8_t> rle;
    if (dib.compression != BI_RGB) DecodeRle(dib, bits, &rle);
    int width = std::min(dib.width, s->width());
    // The colours as numbers, so that eight pixels' 24 bytes go in three moves.
    static_assert(std::endian::native == std::endian::little);
    // Filled only for depths with a colour table, which are the ones that use indexed().
    std::uint64_t colour[256];
    if (dib.bits <= 8) {
        for (int i = 0; i < 256; ++i) {
            const auto& c = dib.table[i];
            colour[i] = c[0] | c[1] << 8 | static_cast<std::uint64_t>(c[2]) << 16;
        }
    }
    // The size of the whole surface decides, not that of the rows written now: 2400 x 2400 pixels,
    // over 17 million bytes, are streamed, while 1920 x 1080, about 6 million, are not.
    bool stream = s->stride() * static_cast<std::size_t>(s->height()) >= kStreamFromBytes;
    auto indexed = [&](std::uint8_t* d, const std::uint8_t* idx, int n) {
        PutIndexedRow(d, idx, n, colour, stream);
    };
    for (int k = 0; k < count; ++k) {
        int r = first + k;
        // DIB rows count from the bottom and surface rows from the top: in a surface 100 high, row
        // 0 goes to y 99. Rows of a taller DIB that would land above the top are skipped.
        int y = s->height() - 1 - r;
        if (y < 0 || y >= s->height()) continue;
        std::uint8_t* d = s->Row(y);
        if (dib.compression != BI_RGB) {
            // The decoded picture is indexed by the row in the DIB, r, while plain bits begin with
            // row `first` and are indexed by k.
            const std::uint8_t* idx = rle.data() + static_cast<std::size_t>(r) * dib.width;
            indexed(d, idx, width);
            continue;
        }
        std::size_t offset = static_cast<std::size_t>(k) * dib.stride;
        if (offset >= dib.available) {
            std::memset(d, 0, static_cast<std::size_t>(width) * 3);
            continue;
        }
        const std::uint8_t* src = bits + offset;
        // Pixels past the end of the block stay black.
        std::size_t have = std::min(dib.stride, dib.available - offset);
        // Only pixels that are there in full count: 10 bytes left at 24 bits are 80 / 24 = 3
        // pixels. The minimum with width also keeps the row's padding from being taken for pixels.
        int n = static_cast<int>(std::min<std::size_t>(width, have * 8 / dib.bits));
        switch (dib.bits) {
            case 24:
                PutRow(d, src, static_cast<std::size_t>(n) * 3, stream);
                break;
            case 32:
                for (int x = 0; x < n; ++x) std::memcpy(d + x * 3, src + x * 4, 3);
                break;
            case 16:
                for (int x = 0; x < n; ++x) {
                    unsigned v = src[x * 2] | (src[x * 2 + 1] << 8);
                    // Five bits for each colour, the top bit ignored. Repeating the high bits at
                    // the low end spreads 0 .. 31 over 0 .. 255: 31 becomes 248 | 7 = 255 and 16
                    // becomes 128 | 4 = 132.
                    unsigned r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
                    d[x * 3] = static_cast<std::uint8_t>(b5 << 3 | b5 >> 2);
                    d[x * 3 + 1] = static_cast<std::uint8_t>(g5 << 3 | g5 >> 2);
                    d[x * 3 + 2] = static_cast<std::uint8_t>(r5 << 3 | r5 >> 2);
                }
                break;
            case 8:
                indexed(d, src, n);
                break;
            case 4:
                for (int x = 0; x < n; ++x) {
                    std::uint8_t b = src[x / 2];
                    std::memcpy(d + x * 3, dib.table[(x & 1) ? (b & 0x0F) : (b >> 4)].data(), 3);
                }
                break;
            case 1:
                for (int x = 0; x < n; ++x) {
                    // The leftmost pixel is in the highest bit of its byte.
                    int bit = (src[x / 8] >> (7 - (x & 7))) & 1;
                    std::memcpy(d + x * 3, dib.table[bit].data(), 3);
                }
                break;
        }
        if (n < width) {
            std::memset(d + n * 3, 0, static_cast<std::size_t>(width - n) * 3);
        }
    }
#if defined(__x86_64__)
    // The stores around the cache are seen by every later read, of any thread.
    if (stream) _mm_sfence();
#endif
}

// The colour table GetDIBits gives for 1, 4 and 8 bits: the context's palette when the
// program selected one, else the display's standard colours.
std::vector<RGBQUAD> OutputTable(const DcObject* dc, int bits) {
    std::size_t full = std::size_t{1} << bits;
    std::vector<RGBQUAD> table(full, RGBQUAD{0, 0, 0, 0});
    const PaletteObject* palette = dc ? GetSelected<PaletteObject>(dc->state.palette) : nullptr;
    // The stock palette does not count as the program's own choice. Entries that a chosen palette
    // does not have stay black.
    bool own = palette && dc->state.palette != State().stock[DEFAULT_PALETTE];
    if (own) {
        for (std::size_t i = 0; i < full && i < palette->entries.size(); ++i) {
            const PALETTEENTRY& e = palette->entries[i];
            table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
        return table;
    }
    if (bits == 1) {
        // Index 0 is black already from the table's construction.
        table[1] = RGBQUAD{255, 255, 255, 0};
        return table;
    }
    const PaletteObject* standard = GetSelected<PaletteObject>(State().stock[DEFAULT_PALETTE]);
    for (std::size_t i = 0; i < 16; ++i) {
        const PALETTEENTRY& e = standard->entries[i];
        table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    if (bits == 8) {
        std::size_t i = 16;
        // A cube of six steps for each colour fills 16 .. 231, blue changing fastest: the index is
        // 16 + 36r + 6g + b, so full red is 196. The step of 51 makes the sixth level exactly 255.
        for (int r = 0; r < 6; ++r) {
            for (int g = 0; g < 6; ++g) {
                for (int b = 0; b < 6; ++b) {
                    table[i++] = RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51),
                                         static_cast<BYTE>(r * 51), 0};
                }
            }
        }
        // The last 24 entries are greys from 8 to 238 in steps of 10, between the black and white
        // that the cube already has.
        for (int k = 0; i < 256; ++i, ++k) {
            BYTE v = static_cast<BYTE>(8 + k * 10);
            table[i] = RGBQUAD{v, v, v, 0};
        }
    }
    return table;
}

// Finds the table entry with the smallest squared distance to a colour and remembers the answer,
// so a colour that comes again does not search up to 256 entries. The table is held by reference:
// it must outlive this object and not change, or the remembered answers go stale.
class NearestIndex {
  public:
    explicit NearestIndex(const std::vector<RGBQUAD>& table) : table_(table) {}
    std::uint8_t operator()(const std::uint8_t* bgr) {
        std::uint32_t key = bgr[0] | (bgr[1] << 8) | (bgr[2] << 16);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        std::uint8_t best = 0;
        long best_d = -1;
        for (std::size_t i = 0; i < table_.size(); ++i) {
            long db = table_[i].rgbBlue - bgr[0], dg = table_[i].rgbGreen - bgr[1],
                 dr = table_[i].rgbRed - bgr[2];
            long d = db * db + dg * dg + dr * dr;
            // A negative best_d marks that nothing has been compared yet. The strict comparison
            // gives a tie to the lower index.
            if (best_d < 0 || d < best_d) {
                best_d = d;
                best = static_cast<std::uint8_t>(i);
            }
        }
        cache_[key] = best;
        return best;
    }

  private:
    const std::vector<RGBQUAD>& table_;
    std::unordered_map<std::uint32_t, std::uint8_t> cache_;
};

}  // namespace

// Settles a bitmap that was made without its pixels: the rows above those already written are
// cleared, once. With height 100 and filled 30 these are rows 0 .. 69. Code that reads pixels or
// writes them at random has to come through here; using surface directly is right only where the
// raw rows are overwritten.
Surface& BitmapObject::Pixels() {
    if (filled >= 0) {
        int blank = surface.height() - filled;  // the top rows
        if (blank > 0) std::memset(surface.data(), 0, surface.stride() * blank);
        filled = -1;
    }
    return surface;
}

}  // namespace win::gdi

using namespace win::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    if (planes != 1) return 0;
    // The depth matters only for reading bits; without them it is not checked, since AddBitmap
    // makes the same kind of surface for any depth.
    if (bits && bits_per_pixel != 1 && bits_per_pixel != 24) return 0;
    HBITMAP h = AddBitmap(width, height);
    if (!h || !bits) return h;
    Surface& s = Get<BitmapObject>(h)->surface;
    const auto* src = static_cast<const std::uint8_t*>(bits);
    // These rows are padded to 2 bytes, not to 4 as in a DIB, and the top row comes first: 10
    // pixels of one bit take 25 / 16 * 2 = 2 bytes.
    std::size_t stride = (static_cast<std::size_t>(width) * bits_per_pixel + 15) / 16 * 2;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = src + stride * y;
        std::uint8_t* d = s.Row(y);
        if (bits_per_pixel == 24) {
            std::memcpy(d, row, s.stride());
        } else {
            for (int x = 0; x < width; ++x) {
                // A set bit becomes white and a clear one black, by giving the three colour bytes
                // the same value.
                std::memset(d + x * 3, ((row[x / 8] >> (7 - (x & 7))) & 1) ? 0xFF : 0x00, 3);
            }
        }
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return 0;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (!Get<DcObject>(hdc)) return 0;
    return AddBitmap(width, height);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header) return 0;
    const DcObject* dc = Get<DcObject>(hdc);
    DibLayout dib;
    // When pixels are given, info describes them, and the new bitmap takes its size from there
    // too, not from header.
    const BITMAPINFO* layout_info =
        (init & CBM_INIT) && info ? info : reinterpret_cast<const BITMAPINFO*>(header);
    if (!ReadLayout(layout_info, usage, dc, &dib)) return 0;
    bool fill = (init & CBM_INIT) && bits;
    // The surface gets exactly the DIB's size, so StoreRows from row 0 over its full height writes
    // each pixel and clearing first would be wasted. Without pixels, the clearing is put off until
    // it is known what SetDIBits leaves unwritten.
    HBITMAP h =
        AddBitmap(dib.width, dib.height, fill ? Start::kWrittenNow : Start::kBlankUntilWritten);
    if (!h || !fill) return h;
    StoreRows(dib, static_cast<const std::uint8_t*>(bits), 0, dib.height,
              &Get<BitmapObject>(h)->surface);
    return h;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    BitmapObject* b = Get<BitmapObject>(bitmap);
    DibLayout dib;
    if (!b || !bits || !ReadLayout(info, usage, Get<DcObject>(hdc), &dib)) return 0;
    if (start >= static_cast<UINT>(dib.height)) return 0;
    // Taking start from the height, rather than adding it to lines, cannot overflow even when
    // lines is the largest UINT.
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(dib.height) - start));
    // A run-length code can only be read from its beginning, so start and lines are set aside, the
    // whole picture is stored and its full height is returned.
    if (dib.compression != BI_RGB) {
        start = 0;
        count = dib.height;
    } else {
        dib.available = std::min(dib.available, dib.stride * static_cast<std::size_t>(count));
    }
    // Rows that go on from the bottom of a bitmap made without its pixels, whole rows
    // wide, are written over its raw bytes: a picture made band by band is written once.
    int height = b->surface.height();
    // With height 100, bands of 30 rows at 0, 30 and 60 move filled to 30, 60 and 90. A band that
    // starts elsewhere, or is narrower than the bitmap and would leave raw columns at the right,
    // goes through Pixels(), which clears the rest first and ends this way of filling.
    bool goes_on = b->filled >= 0 && static_cast<int>(start) == b->filled &&
                   dib.compression == BI_RGB && dib.width >= b->surface.width();
    StoreRows(dib, static_cast<const std::uint8_t*>(bits), static_cast<int>(start), count,
              goes_on ? &b->surface : &b->Pixels());
    if (goes_on) {
        b->filled = std::min(height, b->filled + count);
        // Complete: nothing is left to clear, so later calls of Pixels() have no work.
        if (b->filled == height) b->filled = -1;
    }
    return count;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
    BitmapObject* b = Get<BitmapObject>(bitmap);
    const DcObject* dc = Get<DcObject>(hdc);
    // Unlike SetDIBits, this needs a valid context and refuses the core header.
    if (!b || !dc || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const Surface& s = b->Pixels();
    // Without a buffer this is a question about the format. A bit count of 0 asks for the bitmap's
    // own size and depth; otherwise the caller's size and depth stay and only the compression and
    // the image size are worked out.
    if (!bits) {
        if (h.biBitCount == 0) {
            h.biWidth = s.width();
            h.biHeight = s.height();
            h.biPlanes = 1;
            h.biBitCount = 24;
        }
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) *
                                           static_cast<std::size_t>(std::max<LONG>(h.biHeight, 0)));
        return s.height();
    }
    int out_bits = h.biBitCount;
    if (out_bits != 1 && out_bits != 4 && out_bits != 8 && out_bits != 16 && out_bits != 24 &&
        out_bits != 32) {
        return 0;
    }
    if (h.biWidth <= 0 || h.biHeight <= 0 || !SizeAllowed(h.biWidth, h.biHeight)) return 0;
    int width = static_cast<int>(h.biWidth), height = static_cast<int>(h.biHeight);
    std::size_t stride = DibStride(width, out_bits);
    // Header and colour table are written before start is checked, so they are filled in even when
    // no row is returned.
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(height));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    std::vector<RGBQUAD> table;
    if (out_bits <= 8) {
        table = OutputTable(dc, out_bits);
        // The caller must leave room for the full table behind the header: at 8 bits 1024 bytes of
        // colours, or 512 of indices.
        auto* colours = reinterpret_cast<std::uint8_t*>(info) + h.biSize;
        if (usage == DIB_PAL_COLORS) {
            for (std::size_t i = 0; i < table.size(); ++i) {
                WORD index = static_cast<WORD>(i);
                std::memcpy(colours + i * 2, &index, 2);
            }
        } else {
            std::memcpy(colours, table.data(), table.size() * sizeof(RGBQUAD));
        }
    }
    if (start >= static_cast<UINT>(height)) return 0;
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start));
    // For 16 bits and more the table is empty and nearest is not called.
    NearestIndex nearest(table);
    auto* out = static_cast<std::uint8_t*>(bits);
    int copy_width = std::min(width, s.width());
    for (int k = 0; k < count; ++k) {
        int r = static_cast<int>(start) + k;
        std::uint8_t* d = out + stride * static_cast<std::size_t>(k);
        // The cleared row supplies the padding, the columns beyond the bitmap and the fourth byte
        // of 32-bit pixels, and the 4-bit and 1-bit cases need it because they put their pixels in
        // with |=.
        std::memset(d, 0, stride);
        int y = s.height() - 1 - r;
        // A row above the bitmap's top stays zero but still counts in the result.
        if (y < 0) continue;
        const std::uint8_t* src = s.Row(y);
        switch (out_bits) {
            case 24:
                std::memcpy(d, src, static_cast<std::size_t>(copy_width) * 3);
                break;
            case 32:
                for (int x = 0; x < copy_width; ++x) std::memcpy(d + x * 4, src + x * 3, 3);
                break;
            case 16:
                for (int x = 0; x < copy_width; ++x) {
                    const std::uint8_t* p = src + x * 3;
                    // The low three bits of each colour are dropped, blue going lowest and red
                    // highest: pure red, 255, becomes 31 << 10 = 0x7C00, stored low byte first.
                    unsigned v = (p[0] >> 3) | ((p[1] >> 3) << 5) | ((p[2] >> 3) << 10);
                    d[x * 2] = static_cast<std::uint8_t>(v);
                    d[x * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
                }
                break;
            case 8:
                for (int x = 0; x < copy_width; ++x) d[x] = nearest(src + x * 3);
                break;
            case 4:
                for (int x = 0; x < copy_width; ++x) {
                    d[x / 2] |=
                        static_cast<std::uint8_t>(nearest(src + x * 3) << ((x & 1) ? 0 : 4));
                }
                break;
            case 1:
                for (int x = 0; x < copy_width; ++x) {
                    d[x / 8] |= static_cast<std::uint8_t>(nearest(src + x * 3) << (7 - (x & 7)));
                }
                break;
        }
    }
    return count;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
    BitmapObject* b = Get<BitmapObject>(bitmap);
    if (!b || !bits || count <= 0) return 0;
    const Surface& s = b->Pixels();
    // Rows go out from the top, padded to an even length: a row of 15 bytes takes 16, the last one
    // zero. Pixels() comes first so that rows not yet written read as black.
    std::size_t stride = (s.stride() + 1) & ~std::size_t{1};
    std::size_t total = std::min<std::size_t>(static_cast<std::size_t>(count),
                                              stride * static_cast<std::size_t>(s.height()));
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::size_t done = 0; done < total;) {
        std::size_t y = done / stride, x = done % stride;
        // Goes at most to the end of the current row, so a count that ends in the middle of a row
        // is served exactly.
        std::size_t n = std::min(total - done, stride - x);
        for (std::size_t i = 0; i < n; ++i) {
            out[done + i] = x + i < s.stride() ? s.Row(static_cast<int>(y))[x + i] : 0;
        }
        done += n;
    }
    return static_cast<LONG>(total);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    BitmapObject* b = Get<BitmapObject>(bitmap);
    if (!b || !bits) return 0;
    // As the bytes may cover only part of the bitmap, the rows still waiting are cleared first and
    // what count does not reach keeps a known value.
    Surface& s = b->Pixels();
    std::size_t stride = (s.stride() + 1) & ~std::size_t{1};
    std::size_t total = std::min<std::size_t>(count, stride * static_cast<std::size_t>(s.height()));
    const auto* in = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < total; ++i) {
        std::size_t y = i / stride, x = i % stride;
        // The padding byte of a row is passed over but counts in the result, which matches the
        // layout GetBitmapBits gives.
        if (x < s.stride()) s.Row(static_cast<int>(y))[x] = in[i];
    }
    return static_cast<LONG>(total);
}
