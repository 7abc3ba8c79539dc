// The objects of GDI and the one state object that holds them (private to platform/gdi).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/handle_table.h"

namespace win::gdi {

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

// 8 x 8 pixels, blue-green-red, rows from the top.
using Pattern = std::array<std::uint8_t, 8 * 8 * 3>;

struct BrushObject {
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    int hatch = 0;
    Pattern pattern{};  // BS_PATTERN only
};

// A raster font of a file added with AddFontResource.
struct AddedFont {
    std::string host_path;
    std::string face;
    int height = 0;
    int ascent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int average_width = 0;
    int max_width = 0;
    int weight = FW_NORMAL;
    BYTE italic = 0;
    BYTE charset = 0;
    BYTE pitch_and_family = 0;  // as in the file: bit 0 set for variable pitch
};

struct FontObject {
    LOGFONT logfont{};
    std::string face;  // the face it got
    BYTE family = FF_SWISS;
    int scale = 1;  // whole-number enlargement of the 8 x 16 / 16 x 16 glyphs it draws with
    bool bold = false;
    bool from_file = false;  // the face of an added font file, whose metrics follow
    AddedFont file_font;
};

struct PaletteObject {
    std::vector<PALETTEENTRY> entries;
};

struct BitmapObject {
    // The pixels, each one as drawn or black: rows of a bitmap made without its pixels
    // that no one has written yet are cleared first.
    Surface& Pixels();

    // Raw: rows above the bottom `filled` ones may hold a former bitmap's bytes. Only
    // the size may be read from it, and SetDIBits that goes on from the bottom writes it.
    Surface surface;
    // Rows from the bottom written since the bitmap was made without its pixels; -1 once
    // every row holds what it shows.
    int filled = -1;
    HDC selected_in = 0;
};

// What SaveDC keeps: the selected objects and the modes.
struct DcState {
    HGDIOBJ pen = 0;
    HGDIOBJ brush = 0;
    HGDIOBJ font = 0;
    HGDIOBJ bitmap = 0;  // memory contexts only
    HGDIOBJ palette = 0;
    COLORREF bk_colour = RGB(255, 255, 255);
    COLORREF text_colour = RGB(0, 0, 0);
    int bk_mode = OPAQUE;
    int stretch_mode = BLACKONWHITE;
    int rop2 = R2_COPYPEN;
    int poly_fill = ALTERNATE;
    POINT brush_org = {0, 0};
    POINT position = {0, 0};
    // Clipping set by the program, in the context's coordinates; none when not set.
    bool has_clip = false;
    std::vector<RECT> clip;
};

// A field added here is also cleared in KeepSpareDc, which keeps deleted contexts.
struct DcObject {
    bool screen = false;        // over the framebuffer (else over its selected bitmap)
    POINT origin = {0, 0};      // surface position of the context's (0, 0)
    std::vector<RECT> visible;  // screen contexts: surface coordinates, disjoint
    bool whole_screen = false;  // CreateDC("Display"): all of the screen, whatever its size
    HWND owner = 0;
    DcState state;
    std::vector<DcState> saved;
};

struct GdiObject {
    bool stock = false;
    bool deleted = false;  // DeleteObject was called while it was selected
    int refs = 0;          // selections in contexts and saved context states
    std::variant<PenObject, BrushObject, FontObject, PaletteObject, BitmapObject, DcObject> body;
};

struct GdiState {
    HandleTable<GdiObject> objects{HandleKind::kGdi};
    Surface screen{kDefaultScreenWidth, kDefaultScreenHeight};
    std::vector<RECT> changes;
    std::array<HGDIOBJ, 17> stock{};
    HBITMAP default_bitmap = 0;
    std::vector<AddedFont> added_fonts;
    // Objects of deleted contexts, their lists cleared but keeping their room: a context
    // made for one drawing and deleted costs no allocation.
    std::vector<std::unique_ptr<GdiObject>> spare_dcs;
};

GdiState& State();

// The live object of h with body T, or null (deleted objects are not live).
template <typename T>
T* Get(HANDLE h) {
    GdiObject* object = State().objects.Get(h);
    if (!object || object->deleted) return nullptr;
    return std::get_if<T>(&object->body);
}
// The same, deleted-but-selected objects included (for drawing with what is selected).
template <typename T>
T* GetSelected(HANDLE h) {
    GdiObject* object = State().objects.Get(h);
    if (!object) return nullptr;
    return std::get_if<T>(&object->body);
}

// Takes and drops a reference; dropping the last one of a deleted object frees it.
void AddRef(HGDIOBJ h);
void Release(HGDIOBJ h);

// ---- Drawing targets --------------------------------------------------------------

// A few rectangles held in place, more on the heap: a drawing's clip is made for each
// call and is seldom more than one or two rectangles.
class ClipRects {
  public:
    void push_back(const RECT& r) {
        if (size_ < kInline) {
            inline_[size_++] = r;
            return;
        }
        if (size_ == kInline) heap_.assign(inline_.begin(), inline_.end());
        heap_.push_back(r);
        ++size_;
    }
    void clear() {
        size_ = 0;
        heap_.clear();
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    RECT* begin() { return size_ <= kInline ? inline_.data() : heap_.data(); }
    RECT* end() { return begin() + size_; }
    const RECT* begin() const { return size_ <= kInline ? inline_.data() : heap_.data(); }
    const RECT* end() const { return begin() + size_; }

  private:
    static constexpr std::size_t kInline = 8;
    std::array<RECT, kInline> inline_;
    std::vector<RECT> heap_;
    std::size_t size_ = 0;
};

// Where a context draws: its surface, the clip in surface coordinates (disjoint
// rectangles inside the surface) and its origin.
struct Target {
    Surface* surface = nullptr;
    bool screen = false;
    POINT origin = {0, 0};
    ClipRects clip;
    DcObject* dc = nullptr;
};

bool MakeTarget(HDC hdc, Target* target);
// Records a written rectangle (surface coordinates) of the screen.
void Touch(const Target& target, const RECT& r);

// Rectangle helpers.
inline bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
RECT Intersect(const RECT& a, const RECT& b);
// The parts of a not covered by b (at most four).
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>* out);
// Makes a list of rectangles disjoint (same union, empty ones left out) into out, which
// keeps its room.
void Disjoint(const std::vector<RECT>& rects, std::vector<RECT>* out);

// The colour a COLORREF means in a context (palette indices through its palette).
COLORREF ResolveColour(const DcObject* dc, COLORREF colour);

// The brush's pattern for drawing in a context: solid brushes repeat one colour,
// hatched ones combine their colour with the background colour. False for the null
// brush or a handle that is not a brush.
bool BrushPattern(const DcObject* dc, HBRUSH brush, Pattern* pattern);

// Applies a ternary raster operation to part of a target. source may be null when the
// operation does not read it; pattern may be null when it does not read the pattern.
// dest is in surface coordinates, already clipped; source_x, source_y the source pixel
// for dest's top-left.
void RopRect(const Target& target, const RECT& dest, const Surface* source, int source_x,
             int source_y, const Pattern* pattern, DWORD rop);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);

// Fills a rectangle given in the context's coordinates with a brush and a raster
// operation, clipped.
void FillWithBrush(const Target& target, RECT r, HBRUSH brush, DWORD rop);

// Sets one pixel (surface coordinates) through the context's binary raster operation,
// if it lies inside the clip.
void PlotPen(const Target& target, int sx, int sy, const std::uint8_t bgr[3], int rop2);

inline void ColourToBgr(COLORREF c, std::uint8_t out[3]) {
    out[0] = GetBValue(c);
    out[1] = GetGValue(c);
    out[2] = GetRValue(c);
}

// Fonts (text.cpp).
void ResolveFont(FontObject* font);
void ResetFonts();

}  // namespace win::gdi
