// Text with the system font: GNU Unifont's Japanese glyphs, 8 x 16 for single-byte and
// 16 x 16 for double-byte characters of code page 932.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/state.h"
#include "platform/kernel/codepage.h"

namespace win::gdi {

namespace {

constexpr int kCellHeight = 16;
constexpr int kNarrow = 8;
constexpr int kWide = 16;
constexpr int kAscent = 14;
// The last of the cell's 16 rows, counted from 0. DrawCell compares it with an unscaled glyph row,
// so at scale 2 the underline fills pixel rows 30 and 31.
constexpr int kUnderlineRow = 15;

// The glyphs of GNU Unifont's unifont_jp.hex that code page 932 can name, built into the
// program (tools/tables/make_tables.cpp) so that no text depends on a file at run time.
#include "glyph_table.inc"

}  // namespace

// Binary search, so kGlyphCodes must stay in ascending order, and kGlyphWidths and kGlyphBits must
// keep the same index order as the codes. Code point 0 stands for no character. A character
// without a glyph gives null and a width of 0, which DrawCell turns into a blank cell.
const std::uint8_t* GlyphOf(char32_t cp, int* width) {
    const char16_t* end = kGlyphCodes + kGlyphCount;
    const char16_t* it = std::lower_bound(kGlyphCodes, end, cp);
    if (cp == 0 || cp > 0xFFFF || it == end || *it != cp) {
        *width = 0;
        return nullptr;
    }
    std::size_t i = static_cast<std::size_t>(it - kGlyphCodes);
    *width = kGlyphWidths[i];
    return kGlyphBits[i];
}

const char* GlyphSource() {
    return kGlyphSource;
}

namespace {

struct Face {
    const char* name;
    BYTE family;
};
// The faces the layer offers; every one draws with the system font's glyphs.
constexpr Face kFaces[] = {{"System", FF_SWISS}, {"Terminal", FF_MODERN}};
// Keep these ascending and without gaps from 1: ResolveFont takes the last entry as its upper
// limit and accepts each whole number up to it, while EnumFonts takes the first as the size to
// list when no face is named.
constexpr int kSizes[] = {1, 2};  // scales: 16 and 32 pixels high

// Face names compare without regard to the case of ASCII letters, character by character.
bool SameFace(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    auto fold = [](unsigned char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    };
    while (*x && *y) {
        // A double-byte character is compared byte for byte, because its second byte can have the
        // value of an ASCII letter and folding it would make different characters equal.
        if (cp932::IsLeadByte(*x)) {
            if (x[0] != y[0] || x[1] != y[1]) return false;
            // A lead byte directly before the terminator: both names end here, and a step of two
            // would run past the terminator.
            if (!x[1]) return true;
            x += 2;
            y += 2;
            continue;
        }
        if (fold(*x) != fold(*y)) return false;
        ++x;
        ++y;
    }
    // Equal only if both names ended together, so "System" does not match "System2".
    return *x == *y;
}

// One character of a text: its bytes and its cell width in pixels.
struct Char {
    // The offset counts bytes in the original text, not characters. DrawRun uses it to index dx,
    // and BreakTextLines to report positions to its caller.
    std::size_t offset;
    int length;
    // A double-byte character has its lead byte in the high half: bytes 0x82 0xA0 give 0x82A0. A
    // single byte stands as it is, below 0x100.
    unsigned code;
    int width;
};

// Splits a text into characters. A lead byte at the end stands alone.
std::vector<Char> SplitText(const char* text, std::size_t length, int scale) {
    std::vector<Char> out;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length;) {
        // The second byte must lie inside the length and not be 0; otherwise the lead byte becomes
        // a narrow character of its own and the byte after it is looked at afresh.
        if (cp932::IsLeadByte(t[i]) && i + 1 < length && t[i + 1] != 0) {
            out.push_back({i, 2, static_cast<unsigned>(t[i] << 8 | t[i + 1]), kWide * scale});
            i += 2;
        } else {
            out.push_back({i, 1, t[i], kNarrow * scale});
            ++i;
        }
    }
    return out;
}

// Uses GetSelected, so a font deleted while still selected goes on drawing. A null context, or a
// handle that is no font, falls back to the stock system font, which must therefore exist before
// any text call: the result is dereferenced without a test. The reference is good only as long as
// the font object lives.
const FontObject& SelectedFont(const DcObject* dc) {
    const FontObject* f = dc ? GetSelected<FontObject>(dc->state.font) : nullptr;
    if (!f) f = GetSelected<FontObject>(State().stock[SYSTEM_FONT]);
    return *f;
}

// Draws one character cell at (x, y) (context coordinates), clipped to the target and,
// when given, to a rectangle in context coordinates.
void DrawCell(const Target& t, const FontObject& font, const Char& c, int x, int y,
              const RECT* clip, bool opaque, const std::uint8_t fg[3], const std::uint8_t bg[3],
              bool underline) {
    int s = font.scale;
    RECT cell{x, y, x + c.width, y + kCellHeight * s};
    if (clip) cell = Intersect(cell, *clip);
    if (IsEmpty(cell)) return;
    // Control codes get code point 0 and so no glyph. Their cell still takes its width, and is
    // painted with the background when opaque.
    char32_t cp = c.code < 0x20 ? 0 : cp932::ToUnicode(c.code);
    int glyph_width = 0;
    const std::uint8_t* bits = GlyphOf(cp, &glyph_width);
    RECT device{cell.left + t.origin.x, cell.top + t.origin.y, cell.right + t.origin.x,
                cell.bottom + t.origin.y};
    // The corner of the whole cell, taken before clipping. Glyph rows and columns are counted from
    // it, so a cell cut at its left or top shows the remaining part of the glyph and not a shifted
    // one.
    int ox = x + t.origin.x, oy = y + t.origin.y;
    int cell_columns = c.width / s;
    for (const RECT& cr : t.clip) {
        RECT area = Intersect(device, cr);
        if (IsEmpty(area)) continue;
        for (int sy = area.top; sy < area.bottom; ++sy) {
            int row = (sy - oy) / s;
            // The row's pixels as 16 bits, leftmost in bit 15, limited to the cell.
            unsigned ink = 0;
            if (bits) {
                // Each row is two bytes, and the mask drops the columns right of the glyph's own
                // width: a width of 8 keeps 0xFF00.
                ink = (bits[row * 2] << 8 | bits[row * 2 + 1]) & (0xFFFFu << (16 - glyph_width));
                // Bold is made by smearing each row one column to the right: 0x1800 becomes
                // 0x1C00. The cell width stays the same, so bold text measures like normal text.
                if (font.bold) ink |= ink >> 1;
                ink &= 0xFFFFu << (16 - std::min(cell_columns, 16));
            }
            // Set after the masks and outside the glyph test, so the line runs unbroken across the
            // cell, also under blanks and characters without a glyph. The pixel loop ends at the
            // cell's edge.
            if (underline && row == kUnderlineRow) ink = 0xFFFF;
            std::uint8_t* d = t.surface->Row(sy);
            // Glyph column col covers s screen columns; sub counts within it.
            int col = (area.left - ox) / s, sub = (area.left - ox) % s;
            std::uint8_t* p = d + static_cast<std::size_t>(area.left) * 3;
            for (int sx = area.left; sx < area.right; ++sx, p += 3) {
                bool on = (ink >> (15 - col)) & 1;
                // In transparent mode pixels without ink are left as they are on the surface.
                if (on || opaque) {
                    const std::uint8_t* c = on ? fg : bg;
                    p[0] = c[0];
                    p[1] = c[1];
                    p[2] = c[2];
                }
                // Moves to the next glyph column after s pixels. Clipping may begin inside a
                // column: at scale 2, an area starting 5 pixels into the cell begins with col 2
                // and sub 1, so column 2 gets one pixel there and column 3 the usual two.
                if (++sub == s) {
                    sub = 0;
                    ++col;
                }
            }
        }
        Touch(t, area);
    }
}

// Draws characters from (x, y); advances are the cell widths, or dx when given.
void DrawRun(const Target& t, const std::vector<Char>& chars, std::size_t from, std::size_t to,
             int x, int y, const RECT* clip, const int* dx,
             const std::vector<bool>* underlined = nullptr) {
    // Reads the font, colours and mode once for the run. t.dc must be set, so callers go on only
    // after MakeTarget has succeeded.
    const FontObject& font = SelectedFont(t.dc);
    std::uint8_t fg[3], bg[3];
    ColourToBgr(ResolveColour(t.dc, t.dc->state.text_colour), fg);
    ColourToBgr(ResolveColour(t.dc, t.dc->state.bk_colour), bg);
    bool opaque = t.dc->state.bk_mode == OPAQUE;
    bool underline_all = font.logfont.lfUnderline != 0;
    for (std::size_t i = from; i < to; ++i) {
        const Char& c = chars[i];
        bool underline = underline_all || (underlined && (*underlined)[i]);
        DrawCell(t, font, c, x, y, clip, opaque, fg, bg, underline);
        if (dx) {
            int advance = 0;
            // dx holds one distance per byte, so a double-byte character moves on by the sum of
            // its two: entries 8 and 8 advance 16 pixels.
            for (int b = 0; b < c.length; ++b) advance += dx[c.offset + b];
            x += advance;
        } else {
            x += c.width;
        }
    }
}

// A negative length means the text ends at its terminator. A null text counts as empty whatever
// the length.
std::size_t TextLength(LPCSTR text, int length) {
    if (!text) return 0;
    return length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
}

TEXTMETRIC MetricsOf(const FontObject& font) {
    int s = font.scale;
    TEXTMETRIC tm{};
    // A font from an added file reports the measures stored with it, while drawing and
    // GetTextExtentPoint go by font.scale.
    if (font.from_file) {
        const AddedFont& f = font.file_font;
        tm.tmHeight = f.height;
        tm.tmAscent = f.ascent;
        tm.tmDescent = f.height - f.ascent;
        tm.tmInternalLeading = f.internal_leading;
        tm.tmExternalLeading = f.external_leading;
        tm.tmAveCharWidth = f.average_width;
        tm.tmMaxCharWidth = f.max_width;
        tm.tmWeight = f.weight;
        tm.tmItalic = f.italic;
        tm.tmUnderlined = font.logfont.lfUnderline;
        tm.tmStruckOut = font.logfont.lfStrikeOut;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = 0x20;
        tm.tmBreakChar = 0x20;
        tm.tmPitchAndFamily = f.pitch_and_family;
        tm.tmCharSet = f.charset;
        tm.tmDigitizedAspectX = 96;
        tm.tmDigitizedAspectY = 96;
        return tm;
    }
    // Ascent and descent add up to the height: at scale 2 they are 28 and 4 of 32.
    tm.tmHeight = kCellHeight * s;
    tm.tmAscent = kAscent * s;
    tm.tmDescent = (kCellHeight - kAscent) * s;
    tm.tmAveCharWidth = kNarrow * s;
    tm.tmMaxCharWidth = kWide * s;
    tm.tmWeight = font.bold ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = font.logfont.lfItalic;
    tm.tmUnderlined = font.logfont.lfUnderline;
    tm.tmStruckOut = font.logfont.lfStrikeOut;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFC;
    tm.tmDefaultChar = 0x20;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = font.family;  // fixed pitch: the low bit stays clear
    tm.tmCharSet = SHIFTJIS_CHARSET;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    return tm;
}

// The height and face are chosen so that ResolveFont, given this LOGFONT, arrives at the same
// scale again: scale 2 gives a height of 32, and 32 / 16 is 2.
LOGFONT EnumLogFont(int face, int scale) {
    LOGFONT lf{};
    lf.lfHeight = kCellHeight * scale;
    lf.lfWidth = kNarrow * scale;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = 1;
    lf.lfClipPrecision = 2;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | kFaces[face].family;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kFaces[face].name);
    return lf;
}

}  // namespace

// Fills the derived fields from logfont, whose face name must already be terminated. Faces of
// added files are tried first and win over a built-in face of the same name. A negative height is
// taken by its absolute value.
void ResolveFont(FontObject* font) {
    int height = font->logfont.lfHeight < 0 ? -font->logfont.lfHeight : font->logfont.lfHeight;
    font->bold = font->logfont.lfWeight >= FW_BOLD;
    font->from_file = false;
    // The nearest size that is not larger than asked for, as raster fonts were chosen.
    const AddedFont* best = nullptr;
    for (const AddedFont& f : State().added_fonts) {
        if (!SameFace(font->logfont.lfFaceName, f.face.c_str())) continue;
        bool fits = height == 0 || f.height <= height;
        bool best_fits = best && (height == 0 || best->height <= height);
        // A size that fits beats one that does not; among fitting sizes the larger wins, among the
        // others the smaller. With 12, 16 and 24 on offer, a request for 18 ends at 16, and one
        // for 10 stays at 12. On equal heights the font added first is kept.
        if (!best || (fits && (!best_fits || f.height > best->height)) ||
            (!fits && !best_fits && f.height < best->height)) {
            best = &f;
        }
    }
    if (best) {
        font->from_file = true;
        // A copy, so the font keeps its metrics even if the list of added fonts changes later.
        font->file_font = *best;
        font->face = best->face;
        font->family = best->pitch_and_family & 0xF0;
        // The glyphs drawn are still the system font's, so the file's height is turned into a
        // whole enlargement: 24 gives 1, 32 gives 2.
        font->scale = std::max(1, best->height / kCellHeight);
        return;
    }
    // A name that matches no face, the empty one included, gets the first face in the table.
    int face = 0;
    for (int i = 0; i < static_cast<int>(std::size(kFaces)); ++i) {
        if (SameFace(font->logfont.lfFaceName, kFaces[i].name)) face = i;
    }
    font->face = kFaces[face].name;
    font->family = kFaces[face].family;
    // Rounds down and then limits: heights 12 and 31 give scale 1, 32 gives 2, and 100 is held at
    // 2.
    font->scale = std::clamp(height / kCellHeight, 1, kSizes[std::size(kSizes) - 1]);
}

void ResetFonts() {}

}  // namespace win::gdi

using namespace win::gdi;

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length) {
    Target t;
    // A negative length is refused here, so TextLength does not get to measure the string itself
    // as it does for DrawText. A null text draws nothing and still succeeds.
    if (!MakeTarget(hdc, &t) || length < 0) return FALSE;
    std::size_t n = TextLength(text, length);
    std::vector<Char> chars = SplitText(text, n, SelectedFont(t.dc).scale);
    DrawRun(t, chars, 0, chars.size(), x, y, nullptr, nullptr);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const int* dx) {
    Target t;
    if (!MakeTarget(hdc, &t)) return FALSE;
    // The rectangle is filled before the text is drawn, since it would otherwise cover it. This
    // depends on ETO_OPAQUE alone, not on the background mode.
    if (rect && (options & ETO_OPAQUE)) {
        HBRUSH brush = CreateSolidBrush(t.dc->state.bk_colour);
        FillWithBrush(t, *rect, brush, PATCOPY);
        DeleteObject(brush);
    }
    std::size_t n = text ? length : 0;
    std::vector<Char> chars = SplitText(text, n, SelectedFont(t.dc).scale);
    // Without ETO_CLIPPED the text may run outside the rectangle and is held only by the context's
    // own clip.
    DrawRun(t, chars, 0, chars.size(), x, y, rect && (options & ETO_CLIPPED) ? rect : nullptr, dx);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int length, SIZE* size) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || !size || length < 0) return FALSE;
    const FontObject& font = SelectedFont(dc);
    int width = 0;
    // The widths from SplitText already include the scale. Empty text has width 0 but still the
    // height of a line.
    for (const Char& c : SplitText(text, TextLength(text, length), font.scale)) width += c.width;
    *size = SIZE{width, kCellHeight * font.scale};
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int length) {
    SIZE size;
    if (!GetTextExtentPoint(hdc, text, length, &size)) return 0;
    // Width in the low word and height in the high word, each cut to 16 bits: a width of 70000
    // comes back as 4464. Failure gives 0.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || !metrics) return FALSE;
    *metrics = MetricsOf(SelectedFont(dc));
    return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || !face || size <= 0) return 0;
    // The face ResolveFont settled on, which may differ from the name the program asked for.
    const char* name = SelectedFont(dc).face.c_str();
    // Leaves room for the terminator, which the returned count leaves out: a size of 5 turns
    // "System" into "Syst" and returns 4.
    int n = std::min<int>(size - 1, static_cast<int>(std::strlen(name)));
    std::memcpy(face, name, static_cast<std::size_t>(n));
    face[n] = 0;
    return n;
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return 0;
    FontObject f;
    f.logfont = *font;
    // The program's array may be filled to its last byte; SameFace reads up to a terminator, so
    // one is set before ResolveFont runs.
    f.logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    ResolveFont(&f);
    auto object = std::make_unique<GdiObject>();
    object->body = f;
    return State().objects.Add(std::move(object));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strike_out, BYTE charset, BYTE out_precision,
                 BYTE clip_precision, BYTE quality, BYTE pitch_and_family, LPCSTR face) {
    LOGFONT lf{height,         width,     escapement,       orientation, weight,
               italic,         underline, strike_out,       charset,     out_precision,
               clip_precision, quality,   pitch_and_family, {}};
    if (face) std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return CreateFontIndirect(&lf);
}

// The whole list is built before the first callback, so a callback that adds or removes fonts does
// not disturb the loop over added_fonts. The result is that of the last callback, or 0 when one of
// them stopped the listing or nothing matched.
int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC callback, LPARAM data) {
    if (!Get<DcObject>(hdc) || !callback) return 0;
    std::vector<std::pair<LOGFONT, TEXTMETRIC>> fonts;
    for (int i = 0; i < static_cast<int>(std::size(kFaces)); ++i) {
        if (face && !SameFace(face, kFaces[i].name)) continue;
        for (int scale : kSizes) {
            LOGFONT lf = EnumLogFont(i, scale);
            FontObject f;
            f.logfont = lf;
            // Resolved as CreateFontIndirect would do it, so the metrics passed along are those of
            // the font a program gets when it creates one from this LOGFONT.
            ResolveFont(&f);
            fonts.push_back({lf, MetricsOf(f)});
            if (!face) break;  // without a face, one call per face
        }
    }
    for (const AddedFont& a : State().added_fonts) {
        if (face && !SameFace(face, a.face.c_str())) continue;
        // Each face once without a face, each of its heights once with one, whether the
        // layer has it already or another file gave it.
        bool listed = std::any_of(fonts.begin(), fonts.end(), [&](const auto& f) {
            return SameFace(f.first.lfFaceName, a.face.c_str()) &&
                   (!face || f.first.lfHeight == a.height);
        });
        if (listed) continue;
        LOGFONT lf{};
        lf.lfHeight = a.height;
        lf.lfWidth = a.average_width;
        lf.lfWeight = a.weight;
        lf.lfItalic = a.italic;
        lf.lfCharSet = a.charset;
        lf.lfOutPrecision = 1;
        lf.lfClipPrecision = 2;
        lf.lfQuality = DRAFT_QUALITY;
        // Bit 0 has opposite senses: in the file it marks variable pitch, while in a LOGFONT the
        // value 1 is FIXED_PITCH. So 0x21 becomes 0x22 and 0x30 becomes 0x31.
        lf.lfPitchAndFamily =
            static_cast<BYTE>(((a.pitch_and_family & 1) ? VARIABLE_PITCH : FIXED_PITCH) |
                              (a.pitch_and_family & 0xF0));
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", a.face.c_str());
        FontObject f;
        f.logfont = lf;
        ResolveFont(&f);
        fonts.push_back({lf, MetricsOf(f)});
    }
    int result = 0;
    for (const auto& [lf, tm] : fonts) {
        result = callback(&lf, &tm, RASTER_FONTTYPE, data);
        if (result == 0) return 0;
    }
    return result;
}

namespace win::gdi {

namespace {

// Characters that do not begin a line when text is broken into lines: closing
// brackets, Japanese punctuation, the prolonged sound mark and small kana.
bool MayNotStartLine(unsigned code) {
    static constexpr unsigned kCodes[] = {
        0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x815B,
        0x8166, 0x8168, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178,
        0x817A, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5,
        0x82EC, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387,
        0x838E, 0xA1,   0xA3,   0xA4,   0xA5,   0xDE,   0xDF,   ')',    ']',    '}',
        ',',    '.',    '!',    '?',    ':',    ';'};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// A unit of layout. A carriage return with its line feed, or an ampersand with the character it
// marks, makes one item, so item indices do not match those of the characters.
struct Item {
    Char c;
    bool underline = false;
    bool tab = false;
    bool newline = false;
    bool space = false;
    bool wide = false;
};

// Indices into the items, end not included. The newline that ended a line and the spaces skipped
// at a wrap belong to no line and are not drawn. The width leaves out trailing spaces, so they do
// not shift centred or right-aligned text.
struct Line {
    std::size_t begin;
    std::size_t end;
    int width;
};

// The width of an item at pixel x of its line.
int Advance(const Item& item, int x, int tab_width) {
    // A tab runs to the next stop beyond x: with stops every 64 pixels, a tab at 20 is 44 wide and
    // one at exactly 64 is another 64. tab_width must not be 0.
    return item.tab ? (x / tab_width + 1) * tab_width - x : item.c.width;
}

int LineWidth(const std::vector<Item>& items, std::size_t begin, std::size_t end, int tab_width) {
    while (end > begin && items[end - 1].space) --end;
    int x = 0;
    for (std::size_t i = begin; i < end; ++i) x += Advance(items[i], x, tab_width);
    return x;
}

// Lines: broken at line ends, and (for a width of 0 or more) before a word that would
// pass that width; a single word wider than the width keeps its own line.
std::vector<Line> BreakItems(const std::vector<Item>& items, int box_width, int tab_width) {
    bool wrap = box_width >= 0;
    std::vector<Line> lines;
    std::size_t start = 0;
    // Runs once more when start equals the item count, so empty text gives one empty line, and
    // text ending in a newline gives an empty last line.
    while (start <= items.size()) {
        int x = 0;
        std::size_t k = start, opportunity = start;
        // The end of the items is assumed until a newline or a wrap is found; a next beyond the
        // item count ends the outer loop.
        std::size_t end = items.size(), next = items.size() + 1;
        for (; k < items.size(); ++k) {
            const Item& item = items[k];
            if (item.newline) {
                end = k;
                next = k + 1;
                break;
            }
            // A line may break before a space and on either side of a double-byte character, but
            // not after a space, so a run of spaces offers just its first one. A character that
            // may not begin a line takes the one before it along to the next line.
            bool may_break = k > start && (item.space || item.wide || items[k - 1].wide) &&
                             !MayNotStartLine(item.c.code) && !items[k - 1].space;
            if (may_break) opportunity = k;
            int w = Advance(item, x, tab_width);
            // Spaces may hang over the edge without causing a break. Needing an opportunity past
            // start makes each line consume at least one item, so the loop ends. With a width of
            // 40 and 8-pixel cells, "ab cdef" overflows at "e": the line ends before the space
            // with width 16, and the next starts at "c".
            if (wrap && x + w > box_width && k > start && !item.space && opportunity > start) {
                end = opportunity;
                next = opportunity;
                while (next < items.size() && items[next].space) ++next;
                break;
            }
            x += w;
        }
        lines.push_back({start, end, LineWidth(items, start, end, tab_width)});
        if (next > items.size()) break;
        start = next;
    }
    return lines;
}

}  // namespace

std::vector<TextLine> BreakTextLines(HDC hdc, const char* text, std::size_t length, int width) {
    Target t;
    // Without a usable context the text is measured with the stock system font.
    const FontObject& font = SelectedFont(MakeTarget(hdc, &t) ? t.dc : nullptr);
    std::vector<Char> chars = SplitText(text, text ? length : 0, font.scale);
    std::vector<Item> items;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Item item;
        item.c = chars[i];
        unsigned code = item.c.code;
        if (code == '\r' || code == '\n') {
            if (code == '\r' && i + 1 < chars.size() && chars[i + 1].code == '\n') ++i;
            item.newline = true;
        }
        item.space = code == ' ';
        item.wide = item.c.length == 2;
        items.push_back(item);
    }
    std::vector<TextLine> out;
    // A negative width is raised to 0, because BreakItems would take it as no wrapping; at 0 the
    // text breaks at each opportunity. Tabs are not marked as such here and count as ordinary
    // narrow cells.
    for (const Line& line : BreakItems(items, std::max(width, 0), kNarrow * font.scale * 8)) {
        std::size_t end = line.end;
        while (end > line.begin && items[end - 1].space) --end;
        // The empty line after a final newline has no item to point at, so it begins and ends at
        // the length of the text.
        std::size_t begin = line.begin < items.size() ? items[line.begin].c.offset : length;
        std::size_t stop = begin;
        if (end > line.begin) stop = items[end - 1].c.offset + items[end - 1].c.length;
        out.push_back({begin, stop, line.width});
    }
    return out;
}

}  // namespace win::gdi

int DrawText(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format) {
    Target t;
    if (!MakeTarget(hdc, &t) || !rect) return 0;
    const FontObject& font = SelectedFont(t.dc);
    int line_height = kCellHeight * font.scale;
    // With DT_TABSTOP the high byte is the tab size, not flags.
    int tab_chars = 8;
    UINT flags = format;
    if (format & DT_TABSTOP) {
        tab_chars = (format >> 8) & 0xFF;
        if (tab_chars == 0) tab_chars = 8;
        // Keeps the flags of the low byte. DT_NOCLIP, DT_CALCRECT and DT_NOPREFIX lie in the byte
        // that now holds the tab size, so they have no effect together with DT_TABSTOP.
        flags &= 0xFF;
    }
    int tab_width = tab_chars * kNarrow * font.scale;
    bool single = flags & DT_SINGLELINE;
    std::vector<Char> chars = SplitText(text, TextLength(text, length), font.scale);
    std::vector<Item> items;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Item item;
        item.c = chars[i];
        unsigned code = item.c.code;
        // An ampersand is left out and underlines the next character: "&File" shows "File" with
        // its F underlined, and "a&&b" shows "a&b" without a line. One at the very end of the text
        // is dropped.
        if (code == '&' && !(flags & DT_NOPREFIX)) {
            if (i + 1 >= chars.size()) break;
            ++i;
            item.c = chars[i];
            item.underline = item.c.code != '&';
            code = item.c.code;
        } else if ((code == '\r' || code == '\n') && !single) {
            if (code == '\r' && i + 1 < chars.size() && chars[i + 1].code == '\n') ++i;
            item.newline = true;
        } else if (code == '\t' && (flags & DT_EXPANDTABS)) {
            item.tab = true;
        }
        item.space = code == ' ';
        item.wide = item.c.length == 2;
        items.push_back(item);
    }
    int box_width = rect->right - rect->left;
    bool wrap = (flags & DT_WORDBREAK) && !single;
    // -1 turns wrapping off. A rectangle whose right lies left of its left has the same effect,
    // since its width is negative.
    std::vector<Line> lines = BreakItems(items, wrap ? box_width : -1, tab_width);
    int total = static_cast<int>(lines.size()) * line_height;
    // Measures without drawing. One line sets the right edge to its exact width, inwards or
    // outwards; several lines can only push it outwards. The bottom is set in both cases.
    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        if (lines.size() == 1) {
            rect->right = rect->left + widest;
        } else {
            rect->right = std::max(rect->right, rect->left + widest);
        }
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    // Vertical placement works for single-line text only. In a rectangle 40 high, a 16-pixel line
    // starts 12 below the top.
    if (single && (flags & DT_VCENTER)) {
        y = rect->top + (rect->bottom - rect->top - line_height) / 2;
    } else if (single && (flags & DT_BOTTOM)) {
        y = rect->bottom - line_height;
    }
    const RECT* clip = (flags & DT_NOCLIP) ? nullptr : rect;
    std::uint8_t fg[3], bg[3];
    ColourToBgr(ResolveColour(t.dc, t.dc->state.text_colour), fg);
    ColourToBgr(ResolveColour(t.dc, t.dc->state.bk_colour), bg);
    bool opaque = t.dc->state.bk_mode == OPAQUE;
    HBRUSH bk_brush = opaque ? CreateSolidBrush(t.dc->state.bk_colour) : 0;
    for (const Line& line : lines) {
        int x = rect->left;
        if (flags & DT_CENTER) {
            // A line wider than the box gets a negative shift and sticks out on both sides: 140 in
            // a box of 100 starts 20 to the left.
            x = rect->left + (box_width - line.width) / 2;
        } else if (flags & DT_RIGHT) {
            x = rect->right - line.width;
        }
        // Counted from the start of the line and not from the rectangle, so tab stops fall where
        // LineWidth measured them, also in centred and right-aligned lines.
        int pos = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            int w = Advance(item, pos, tab_width);
            if (item.tab) {
                // Characters paint their own background in DrawCell, but a tab has no cell, so its
                // gap is filled here. The clip is applied by hand because FillWithBrush knows just
                // the context's clip.
                if (opaque) {
                    RECT gap{x + pos, y, x + pos + w, y + line_height};
                    if (clip) gap = Intersect(gap, *clip);
                    if (!IsEmpty(gap)) FillWithBrush(t, gap, bk_brush, PATCOPY);
                }
            } else {
                DrawCell(t, font, item.c, x + pos, y, clip, opaque, fg, bg,
                         item.underline || font.logfont.lfUnderline);
            }
            pos += w;
        }
        y += line_height;
    }
    if (bk_brush) DeleteObject(bk_brush);
    return total;
}
