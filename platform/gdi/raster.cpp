// Raster operations: BitBlt, StretchBlt, PatBlt and the fills beneath the drawing calls.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/state.h"

namespace win::gdi {

namespace {

// Bit (P << 2 | S << 1 | D) of the operation's index is the result for those inputs.
inline std::uint8_t Rop3(std::uint8_t index, std::uint8_t p, std::uint8_t s, std::uint8_t d) {
    std::uint8_t r = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((index >> bit) & 1) {
            r |= static_cast<std::uint8_t>(((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) &
                                           ((bit & 1) ? d : ~d));
        }
    }
    return r;
}

// One row of n bytes: d = op(p, s, d).
void ApplyRow(std::uint8_t index, std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* p,
              std::size_t n) {
    switch (index) {
        case 0xCC:
            std::memmove(d, s, n);
            return;
        case 0xF0:
            std::memcpy(d, p, n);
            return;
        case 0x00:
            std::memset(d, 0, n);
            return;
        case 0xFF:
            std::memset(d, 0xFF, n);
            return;
        case 0x88:
            for (std::size_t i = 0; i < n; ++i) d[i] &= s[i];
            return;
        case 0xEE:
            for (std::size_t i = 0; i < n; ++i) d[i] |= s[i];
            return;
        case 0x66:
            for (std::size_t i = 0; i < n; ++i) d[i] ^= s[i];
            return;
        case 0x33:
            for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(~s[i]);
            return;
        case 0x5A:
            for (std::size_t i = 0; i < n; ++i) d[i] ^= p[i];
            return;
        case 0x55:
            for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(~d[i]);
            return;
        case 0xAA:
            return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        d[i] = Rop3(index, p ? p[i] : 0, s ? s[i] : 0, d[i]);
    }
}

// The pattern for one row of the destination, starting at surface column x.
void PatternRow(const Target& target, const Pattern& pattern, int x, int y, int width,
                std::vector<std::uint8_t>* out) {
    POINT org = target.dc ? target.dc->state.brush_org : POINT{0, 0};
    int py = ((y - target.origin.y - org.y) % 8 + 8) % 8;
    int px = ((x - target.origin.x - org.x) % 8 + 8) % 8;
    out->resize(static_cast<std::size_t>(width) * 3);
    const std::uint8_t* row = &pattern[py * 8 * 3];
    std::uint8_t* o = out->data();
    for (int i = 0; i < width; ++i) {
        std::memcpy(o + i * 3, row + ((px + i) & 7) * 3, 3);
    }
}

}  // namespace

bool RopUsesSource(DWORD rop) {
    std::uint8_t i = static_cast<std::uint8_t>(rop >> 16);
    return (((i >> 2) ^ i) & 0x33) != 0;
}

bool RopUsesPattern(DWORD rop) {
    std::uint8_t i = static_cast<std::uint8_t>(rop >> 16);
    return (((i >> 4) ^ i) & 0x0F) != 0;
}

void RopRect(const Target& target, const RECT& dest, const Surface* source, int source_x,
             int source_y, const Pattern* pattern, DWORD rop) {
    if (IsEmpty(dest)) return;
    std::uint8_t index = static_cast<std::uint8_t>(rop >> 16);
    int width = dest.right - dest.left;
    std::size_t n = static_cast<std::size_t>(width) * 3;
    Surface* surface = target.surface;
    auto source_row = [&](int row) -> const std::uint8_t* {
        if (!source) return nullptr;
        return source->Row(source_y + (row - dest.top)) + static_cast<std::size_t>(source_x) * 3;
    };
    if (!pattern) {
        // Most blits: no pattern rows to make.
        for (int row = dest.top; row < dest.bottom; ++row) {
            ApplyRow(index, surface->Row(row) + static_cast<std::size_t>(dest.left) * 3,
                     source_row(row), nullptr, n);
        }
        Touch(target, dest);
        return;
    }
    // The pattern repeats every 8 rows: each of its rows is spread out once.
    std::vector<std::uint8_t> pattern_rows[8];
    for (int row = dest.top; row < dest.bottom; ++row) {
        std::vector<std::uint8_t>& pattern_row = pattern_rows[(row - dest.top) % 8];
        if (row - dest.top < 8) PatternRow(target, *pattern, dest.left, row, width, &pattern_row);
        ApplyRow(index, surface->Row(row) + static_cast<std::size_t>(dest.left) * 3,
                 source_row(row), pattern_row.data(), n);
    }
    Touch(target, dest);
}

void FillWithBrush(const Target& target, RECT r, HBRUSH brush, DWORD rop) {
    Pattern pattern;
    bool uses_pattern = RopUsesPattern(rop);
    if (uses_pattern && !BrushPattern(target.dc, brush, &pattern)) return;
    RECT device{r.left + target.origin.x, r.top + target.origin.y, r.right + target.origin.x,
                r.bottom + target.origin.y};
    for (const RECT& c : target.clip) {
        RECT i = Intersect(device, c);
        if (!IsEmpty(i)) RopRect(target, i, nullptr, 0, 0, uses_pattern ? &pattern : nullptr, rop);
    }
}

void PlotPen(const Target& target, int sx, int sy, const std::uint8_t bgr[3], int rop2) {
    for (const RECT& c : target.clip) {
        if (sx >= c.left && sx < c.right && sy >= c.top && sy < c.bottom) {
            std::uint8_t* d = target.surface->Row(sy) + static_cast<std::size_t>(sx) * 3;
            if (rop2 == R2_COPYPEN) {
                std::memcpy(d, bgr, 3);
            } else {
                // Bit (P << 1 | D) of (rop2 - 1) is the result for those inputs.
                int table = rop2 - 1;
                for (int i = 0; i < 3; ++i) {
                    std::uint8_t r = 0;
                    for (int bit = 0; bit < 4; ++bit) {
                        if ((table >> bit) & 1) {
                            r |= static_cast<std::uint8_t>(((bit & 2) ? bgr[i] : ~bgr[i]) &
                                                           ((bit & 1) ? d[i] : ~d[i]));
                        }
                    }
                    d[i] = r;
                }
            }
            Touch(target, RECT{sx, sy, sx + 1, sy + 1});
            return;
        }
    }
}

namespace {

// Source pixels of a context: its surface and where its (0, 0) lies (its clip does not
// matter, so none is made).
bool SourceOf(HDC hdc, const Surface** surface, POINT* origin) {
    const DcObject* dc = Get<DcObject>(hdc);
    const Surface* pixels = dc ? DCSurface(hdc) : nullptr;
    if (!pixels) return false;
    *surface = pixels;
    *origin = dc->origin;
    return true;
}

// A copy of part of a surface, for a source that overlaps its destination.
Surface Copy(const Surface& from, const RECT& r) {
    Surface out(r.right - r.left, r.bottom - r.top);
    if (out.width() != r.right - r.left || out.height() != r.bottom - r.top) return Surface();
    for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(out.Row(y - r.top), from.Row(y) + static_cast<std::size_t>(r.left) * 3,
                    out.stride());
    }
    return out;
}

}  // namespace

}  // namespace win::gdi

using namespace win::gdi;

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    Target t;
    if (!MakeTarget(hdc, &t)) return FALSE;
    if (RopUsesSource(rop)) return FALSE;
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    FillWithBrush(t, RECT{x, y, x + width, y + height}, t.dc->state.brush, rop);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop) {
    if (!RopUsesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
    Target t;
    const Surface* src = nullptr;
    POINT src_origin;
    if (!MakeTarget(dest, &t) || !SourceOf(source, &src, &src_origin)) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    // Surface coordinates of both rectangles; the source limits the destination.
    int dx = x + t.origin.x, dy = y + t.origin.y;
    int sx = source_x + src_origin.x, sy = source_y + src_origin.y;
    RECT dest_rect{dx, dy, dx + width, dy + height};
    RECT src_bounds{dx - sx, dy - sy, dx - sx + src->width(), dy - sy + src->height()};
    dest_rect = Intersect(dest_rect, src_bounds);
    if (IsEmpty(dest_rect)) return TRUE;
    Pattern pattern;
    bool uses_pattern = RopUsesPattern(rop);
    if (uses_pattern && !BrushPattern(t.dc, t.dc->state.brush, &pattern)) {
        BrushPattern(t.dc, GetStockObject(BLACK_BRUSH), &pattern);
    }
    // A source within the destination surface is copied first: the clip's pieces would
    // otherwise overwrite what later pieces still read.
    Surface temp;
    int shift_x = sx - dx, shift_y = sy - dy;
    if (src == t.surface) {
        RECT from{dest_rect.left + shift_x, dest_rect.top + shift_y, dest_rect.right + shift_x,
                  dest_rect.bottom + shift_y};
        temp = Copy(*src, from);
        if (temp.width() == 0) return FALSE;  // no memory for the copy
        src = &temp;
        shift_x = -dest_rect.left;
        shift_y = -dest_rect.top;
    }
    for (const RECT& c : t.clip) {
        RECT i = Intersect(dest_rect, c);
        if (IsEmpty(i)) continue;
        RopRect(t, i, src, i.left + shift_x, i.top + shift_y, uses_pattern ? &pattern : nullptr,
                rop);
    }
    return TRUE;
}

namespace {

// For each destination index, the span of source indices it takes: one pixel when
// enlarging or deleting, all that fall on it when shrinking with AND or OR.
struct Axis {
    std::vector<int> lo;
    std::vector<int> hi;  // exclusive
};

// A destination extent that is negative runs leftwards (upwards) from its start, so its
// index i counts from that end; a negative source extent reads the source the same way.
Axis MapAxis(int dest_extent, int source_extent, bool dest_mirror, bool source_mirror,
             bool combine) {
    Axis a;
    a.lo.resize(static_cast<std::size_t>(dest_extent));
    a.hi.resize(static_cast<std::size_t>(dest_extent));
    for (int k = 0; k < dest_extent; ++k) {
        long long i = dest_mirror ? dest_extent - 1 - k : k;
        long long lo = i * source_extent / dest_extent;
        long long hi = lo + 1;
        if (combine && source_extent > dest_extent) {
            hi = std::max((i + 1) * source_extent / dest_extent, lo + 1);
        }
        if (source_mirror) {
            long long mlo = source_extent - hi;
            hi = source_extent - lo;
            lo = mlo;
        }
        a.lo[k] = static_cast<int>(lo);
        a.hi[k] = static_cast<int>(hi);
    }
    return a;
}

void Normalise(int* pos, int* extent, bool* mirror) {
    if (*extent < 0) {
        *pos = *pos + *extent + 1;
        *extent = -*extent;
        *mirror = !*mirror;
    }
}

}  // namespace

namespace {

#if defined(__x86_64__)
// Each of count source pixels twice, four at a time with byte shuffles, where the
// processor has them; returns how many source pixels it did (it stops where a 16-byte
// read would pass the last pixel).
[[gnu::target("ssse3")]] int Zoom2Shuffled(const std::uint8_t* q, std::uint8_t* o, int count) {
    const __m128i first = _mm_setr_epi8(0, 1, 2, 0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8, 6);
    const __m128i second =
        _mm_setr_epi8(7, 8, 9, 10, 11, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1);
    int k = 0;
    for (; k + 6 <= count; k += 4, q += 12, o += 24) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, first));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16), _mm_shuffle_epi8(v, second));
    }
    return k;
}

// Sixteen bytes from low and sixteen from high, as one 32-byte value.
[[gnu::target("avx2")]] __m256i Lanes(const std::uint8_t* low, const std::uint8_t* high) {
    return _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)));
}

// The same sixteen pixels at a time, as three 32-byte stores: where the output stays in
// the cache, the number of stores is what limits a zoom.
[[gnu::target("avx2")]] int Zoom2Avx2(const std::uint8_t* q, std::uint8_t* o, int count) {
    // Eight pixels make 48 output bytes, three lanes of 16 from loads at 0, 7 and 15.
    const __m128i at0 = _mm_setr_epi8(0, 1, 2, 0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8, 6);
    const __m128i at7 = _mm_setr_epi8(0, 1, 2, 3, 4, 2, 3, 4, 5, 6, 7, 5, 6, 7, 8, 9);
    const __m128i at15 = _mm_setr_epi8(2, 0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8, 6, 7, 8);
    const __m256i first = _mm256_setr_m128i(at0, at7);
    const __m256i second = _mm256_setr_m128i(at15, at0);
    const __m256i third = _mm256_setr_m128i(at7, at15);
    int k = 0;
    // The last load reads 55 bytes into a group of 48: three more pixels must follow.
    for (; k + 19 <= count; k += 16, q += 48, o += 96) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                            _mm256_shuffle_epi8(Lanes(q, q + 7), first));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32),
                            _mm256_shuffle_epi8(Lanes(q + 15, q + 24), second));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64),
                            _mm256_shuffle_epi8(Lanes(q + 31, q + 39), third));
    }
    return k;
}
#endif

int Zoom2Wide(const std::uint8_t* q, std::uint8_t* o, int count) {
    int done = 0;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (wide) done = Zoom2Avx2(q, o, count);
    if (shuffles) done += Zoom2Shuffled(q + 3 * done, o + 6 * done, count - done);
#endif
    (void)q;
    (void)o;
    (void)count;
    return done;
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x,
                int source_y, int source_width, int source_height, DWORD rop) {
    if (!RopUsesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
    Target t;
    const Surface* src = nullptr;
    POINT src_origin;
    if (!MakeTarget(dest, &t) || !SourceOf(source, &src, &src_origin)) return FALSE;
    if (width == 0 || height == 0 || source_width == 0 || source_height == 0) return TRUE;
    bool mirror_x = false, mirror_y = false, source_mirror_x = false, source_mirror_y = false;
    Normalise(&x, &width, &mirror_x);
    Normalise(&y, &height, &mirror_y);
    Normalise(&source_x, &source_width, &source_mirror_x);
    Normalise(&source_y, &source_height, &source_mirror_y);
    int mode = t.dc->state.stretch_mode;
    bool combine = mode != COLORONCOLOR;
    Axis cols = MapAxis(width, source_width, mirror_x, source_mirror_x, combine);
    Axis rows = MapAxis(height, source_height, mirror_y, source_mirror_y, combine);
    int sx0 = source_x + src_origin.x, sy0 = source_y + src_origin.y;
    // Destination pixels whose source lies outside the source surface stay as they are;
    // the mapping is monotonic, so the ones kept form one interval on each axis.
    auto valid = [](const Axis& a, int base, int limit, int* first, int* last) {
        *first = 0;
        *last = static_cast<int>(a.lo.size());
        auto ok = [&](int i) { return base + a.lo[i] >= 0 && base + a.hi[i] <= limit; };
        while (*first < *last && !ok(*first)) ++*first;
        while (*last > *first && !ok(*last - 1)) --*last;
    };
    int c0, c1, r0, r1;
    valid(cols, sx0, src->width(), &c0, &c1);
    valid(rows, sy0, src->height(), &r0, &r1);
    int dx = x + t.origin.x, dy = y + t.origin.y;
    RECT dest_rect{dx + c0, dy + r0, dx + c1, dy + r1};
    if (IsEmpty(dest_rect)) return TRUE;
    Surface temp;
    if (src == t.surface) {
        temp = Copy(*src, RECT{0, 0, src->width(), src->height()});
        if (temp.width() == 0) return FALSE;
        src = &temp;
    }
    Pattern pattern;
    bool uses_pattern = RopUsesPattern(rop);
    if (uses_pattern && !BrushPattern(t.dc, t.dc->state.brush, &pattern)) {
        BrushPattern(t.dc, GetStockObject(BLACK_BRUSH), &pattern);
    }
    std::uint8_t index = static_cast<std::uint8_t>(rop >> 16);
    std::vector<std::uint8_t> mapped(static_cast<std::size_t>(width) * 3);
    std::vector<std::uint8_t> combined(static_cast<std::size_t>(width) * 3);
    bool combine_columns = combine && source_width > width;
    int factor =
        !mirror_x && !source_mirror_x && width % source_width == 0 ? width / source_width : 0;
    std::vector<std::uint8_t> pattern_row;
    for (const RECT& c : t.clip) {
        RECT piece = Intersect(dest_rect, c);
        if (IsEmpty(piece)) continue;
        int i0 = piece.left - dx, i1 = piece.right - dx;
        std::size_t n = static_cast<std::size_t>(i1 - i0) * 3;
        int built_lo = -1, built_hi = -1;
        // A plain copy of one source row a row is made in the destination row itself, and
        // the rows that repeat it copy that row.
        bool direct = index == 0xCC && !combine;
        const std::uint8_t* built = combined.data();
        for (int row = piece.top; row < piece.bottom; ++row) {
            int j = row - dy;
            std::uint8_t* d = t.surface->Row(row) + static_cast<std::size_t>(piece.left) * 3;
            if (rows.lo[j] != built_lo || rows.hi[j] != built_hi) {
                built_lo = rows.lo[j];
                built_hi = rows.hi[j];
                built = direct ? d : combined.data();
                for (int sr = built_lo; sr < built_hi; ++sr) {
                    const std::uint8_t* s = src->Row(sy0 + sr) + static_cast<std::size_t>(sx0) * 3;
                    std::uint8_t* m =
                        sr == built_lo ? (direct ? d : combined.data()) : mapped.data();
                    if (factor == 2 && i0 % 2 == 0 && i1 % 2 == 0) {
                        // Zoom: each source pixel twice; two of them from one eight-byte
                        // read while a third follows, as twelve bytes in two moves.
                        static_assert(std::endian::native == std::endian::little);
                        const std::uint8_t* q = s + static_cast<std::size_t>(i0 / 2) * 3;
                        std::uint8_t* o = m;
                        int i = i0;
                        int done = Zoom2Wide(q, o, (i1 - i0) / 2);
                        i += 2 * done;
                        q += 3 * done;
                        o += 6 * done;
                        for (; i + 6 <= i1; i += 4, q += 6, o += 12) {
                            std::uint64_t v;
                            std::memcpy(&v, q, 8);
                            std::uint64_t p0 = v & 0xFFFFFF, p1 = v >> 24 & 0xFFFFFF;
                            std::uint64_t low = p0 | p0 << 24 | p1 << 48;
                            auto high = static_cast<std::uint32_t>(p1 >> 16 | p1 << 8);
                            std::memcpy(o, &low, 8);
                            std::memcpy(o + 8, &high, 4);
                        }
                        for (; i < i1; i += 2, q += 3, o += 6) {
                            std::uint8_t b = q[0], g = q[1], r = q[2];
                            o[0] = b;
                            o[1] = g;
                            o[2] = r;
                            o[3] = b;
                            o[4] = g;
                            o[5] = r;
                        }
                    } else if (factor > 0) {
                        // Whole-number enlargement: each source pixel repeats factor times.
                        const std::uint8_t* q = s + static_cast<std::size_t>(i0 / factor) * 3;
                        int repeat = i0 % factor;
                        std::uint8_t* o = m;
                        for (int i = i0; i < i1; ++i, o += 3) {
                            o[0] = q[0];
                            o[1] = q[1];
                            o[2] = q[2];
                            if (++repeat == factor) {
                                repeat = 0;
                                q += 3;
                            }
                        }
                    } else if (!combine_columns) {
                        for (int i = i0; i < i1; ++i) {
                            std::memcpy(m + static_cast<std::size_t>(i - i0) * 3,
                                        s + static_cast<std::size_t>(cols.lo[i]) * 3, 3);
                        }
                    } else {
                        for (int i = i0; i < i1; ++i) {
                            std::uint8_t* o = m + static_cast<std::size_t>(i - i0) * 3;
                            std::memcpy(o, s + static_cast<std::size_t>(cols.lo[i]) * 3, 3);
                            for (int k = cols.lo[i] + 1; k < cols.hi[i]; ++k) {
                                const std::uint8_t* q = s + static_cast<std::size_t>(k) * 3;
                                for (int b = 0; b < 3; ++b) {
                                    o[b] = mode == BLACKONWHITE ? (o[b] & q[b]) : (o[b] | q[b]);
                                }
                            }
                        }
                    }
                    if (sr != built_lo) {
                        for (std::size_t b = 0; b < n; ++b) {
                            combined[b] = mode == BLACKONWHITE ? (combined[b] & mapped[b])
                                                               : (combined[b] | mapped[b]);
                        }
                    }
                }
            }
            if (direct) {
                if (built != d) std::memcpy(d, built, n);
                continue;
            }
            const std::uint8_t* p = nullptr;
            if (uses_pattern) {
                PatternRow(t, pattern, piece.left, row, i1 - i0, &pattern_row);
                p = pattern_row.data();
            }
            ApplyRow(index, d, combined.data(), p, n);
        }
        Touch(t, piece);
    }
    return TRUE;
}
