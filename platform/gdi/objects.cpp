// The GDI state: objects and their handles, stock objects, device contexts, the screen.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/gdi/state.h"
#include "platform/kernel/large_buffers.h"

namespace win::gdi {

// ---- Surface ------------------------------------------------------------------------

bool Surface::Resize(int width, int height) {
    // ResizeForOverwrite may keep or hand out a buffer that still holds old pixels, so the bytes
    // are cleared here. An empty surface clears nothing, as size_bytes() is then 0.
    if (!ResizeForOverwrite(width, height)) return false;
    std::memset(pixels_.get(), 0, size_bytes());
    return true;
}

Surface::~Surface() {
    Recycle();
}

// The source is left with zero size and zero capacity, so its destructor does not give back a
// buffer that now belongs to this surface.
Surface::Surface(Surface&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Moving a surface onto itself must do nothing, as Recycle would give its own pixels away
    // before they could be taken over.
    if (this != &other) {
        Recycle();
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        pixels_ = std::move(other.pixels_);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void Surface::Recycle() {
    // The buffer goes back with the byte count it was taken with, so capacity_ has to match
    // pixels_ at all times. Width and height stay as they were, and callers that go on using the
    // surface set them.
    GiveBackBuffer(std::move(pixels_), capacity_);
    capacity_ = 0;
}

// Sizes the surface but leaves its contents undefined, for callers that write each pixel
// themselves. Negative sizes count as 0. An empty surface still takes one byte, so pixels_ is set
// after success whatever the size.
bool Surface::ResizeForOverwrite(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    std::size_t need = std::max<std::size_t>(size_bytes(), 1);
    // Only an exact match in bytes keeps the buffer; a smaller surface takes a new one too. Two
    // shapes with the same byte count share it, with the old bytes now lying at other coordinates.
    if (pixels_ && capacity_ == need) return true;
    // The old buffer goes back before the new one is taken, so a failure below loses the old
    // picture. The size is then set to 0 x 0 so that it does not describe pixels that are gone.
    Recycle();
    pixels_ = TakeBuffer(need);
    if (!pixels_) {
        width_ = height_ = 0;
        return false;
    }
    capacity_ = need;
    return true;
}

COLORREF Surface::Pixel(int x, int y) const {
    // Pixels are three bytes each, in the order blue, green, red. Neither this nor SetPixel checks
    // x and y, so the caller keeps them inside the surface.
    const std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

void Surface::SetPixel(int x, int y, COLORREF colour) {
    ColourToBgr(colour, Row(y) + static_cast<std::size_t>(x) * 3);
}

void Surface::Fill(COLORREF colour) {
    std::uint8_t bgr[3];
    ColourToBgr(colour, bgr);
    if (height_ == 0 || width_ == 0) return;
    // Only the first row is built pixel by pixel. The others are copies of it over the whole
    // stride, so any bytes past the last pixel are copied along.
    std::uint8_t* row = Row(0);
    for (int x = 0; x < width_; ++x) std::memcpy(row + x * 3, bgr, 3);
    for (int y = 1; y < height_; ++y) std::memcpy(Row(y), row, stride());
}

// ---- State --------------------------------------------------------------------------

namespace {

GdiState* g_state = nullptr;

void MakeStockObjects(GdiState& s) {
    // Stores a body as a stock object and files its handle under the stock index. The stock flag
    // is what makes DeleteObject leave it in place and LiveObjectCount pass over it.
    auto add = [&](int index, auto body) {
        auto object = std::make_unique<GdiObject>();
        object->stock = true;
        object->body = std::move(body);
        s.stock[index] = s.objects.Add(std::move(object));
    };
    auto solid = [](COLORREF c) {
        BrushObject b;
        b.colour = c;
        return b;
    };
    add(WHITE_BRUSH, solid(RGB(255, 255, 255)));
    add(LTGRAY_BRUSH, solid(RGB(192, 192, 192)));
    add(GRAY_BRUSH, solid(RGB(128, 128, 128)));
    add(DKGRAY_BRUSH, solid(RGB(64, 64, 64)));
    add(BLACK_BRUSH, solid(RGB(0, 0, 0)));
    BrushObject null_brush;
    // With this style BrushPattern returns false, which tells its caller that there is nothing to
    // paint.
    null_brush.style = BS_NULL;
    add(NULL_BRUSH, null_brush);
    add(WHITE_PEN, PenObject{PS_SOLID, 1, RGB(255, 255, 255)});
    add(BLACK_PEN, PenObject{PS_SOLID, 1, RGB(0, 0, 0)});
    add(NULL_PEN, PenObject{PS_NULL, 1, 0});
    for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                      DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
        FontObject font;
        std::strcpy(font.logfont.lfFaceName, index == OEM_FIXED_FONT ? "Terminal" : "System");
        font.logfont.lfHeight = 16;
        font.logfont.lfWeight = FW_NORMAL;
        font.logfont.lfCharSet = SHIFTJIS_CHARSET;
        font.logfont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        ResolveFont(&font);
        add(index, font);
    }
    // The default palette: the sixteen colours of the display.
    static constexpr BYTE kVga[16][3] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    PaletteObject palette;
    for (const auto& c : kVga) palette.entries.push_back({c[0], c[1], c[2], 0});
    add(DEFAULT_PALETTE, palette);
    // The bitmap a new memory context starts with: one black pixel, as Resize clears it. It is
    // kept in default_bitmap and not in the stock list, so GetStockObject has no index for it.
    auto bitmap = std::make_unique<GdiObject>();
    bitmap->stock = true;
    BitmapObject one_pixel;
    one_pixel.surface.Resize(1, 1);
    bitmap->body = std::move(one_pixel);
    s.default_bitmap = s.objects.Add(std::move(bitmap));
}

}  // namespace

GdiState& State() {
    if (!g_state) {
        // g_state is set before the stock objects are made, so a call to State() during that work
        // finds this state and does not start a second one.
        g_state = new GdiState;
        MakeStockObjects(*g_state);
    }
    return *g_state;
}

void Reset(int screen_width, int screen_height) {
    // Destroys each object along with the state, so handles from before must not be used again.
    // ResetFonts comes before State(), because building the new state resolves the stock fonts
    // afresh.
    delete g_state;
    g_state = nullptr;
    ResetFonts();
    State().screen.Resize(screen_width, screen_height);
}

// Counts what the program has made and not yet got rid of, contexts included. An object that was
// deleted while selected still counts until its last reference goes.
std::size_t LiveObjectCount() {
    std::size_t count = 0;
    State().objects.ForEach([&](HANDLE, const GdiObject& o) {
        if (!o.stock) ++count;
    });
    return count;
}

void AddRef(HGDIOBJ h) {
    // One reference stands for one slot in a current or saved context state. A handle that finds
    // no object is passed over, so callers need not check for unset slots.
    if (GdiObject* o = State().objects.Get(h)) ++o->refs;
}

void Release(HGDIOBJ h) {
    GdiObject* o = State().objects.Get(h);
    if (!o) return;
    if (o->refs > 0) --o->refs;
    // The second half of a delayed delete. A pen selected once has refs 1; DeleteObject only marks
    // it, and selecting another pen brings refs to 0 and removes it here. Without the mark it
    // stays for later use.
    if (o->refs == 0 && o->deleted) State().objects.Remove(h);
}

// ---- Rectangles ---------------------------------------------------------------------

RECT Intersect(const RECT& a, const RECT& b) {
    // The larger of the near edges and the smaller of the far ones. Rectangles that do not meet
    // give crossed edges, which are turned into all zeros so that callers see one form of empty.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

// Appends the parts of a outside b, at most four, none overlapping. The strips above and below
// take the full width, those left and right only the height of the hole. Taking {3,4,6,8} from
// {0,0,10,10} leaves {0,0,10,4}, {0,8,10,10}, {0,4,3,8} and {6,4,10,8}.
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>* out) {
    RECT i = Intersect(a, b);
    if (IsEmpty(i)) {
        if (!IsEmpty(a)) out->push_back(a);
        return;
    }
    if (a.top < i.top) out->push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out->push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out->push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out->push_back({i.right, i.top, a.right, i.bottom});
}

void Disjoint(const std::vector<RECT>& rects, std::vector<RECT>* out) {
    // The output is emptied before the input is read, so the two must not be the same list.
    out->clear();
    // A window's visible region comes disjoint already: taken as it is, without pieces.
    bool disjoint = true;
    for (std::size_t i = 0; i < rects.size() && disjoint; ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            if (!IsEmpty(Intersect(rects[i], rects[j]))) {
                disjoint = false;
                break;
            }
        }
    }
    if (disjoint) {
        for (const RECT& r : rects) {
            if (!IsEmpty(r)) out->push_back(r);
        }
        return;
    }
    for (const RECT& r : rects) {
        std::vector<RECT> pieces;
        if (!IsEmpty(r)) pieces.push_back(r);
        // Cuts the rectangle by each one already accepted, so the first to cover a spot keeps it.
        // After {0,0,10,10}, the rectangle {5,0,15,10} adds only {10,0,15,10}. The pieces join the
        // list after this loop, since growing it meanwhile would invalidate the iteration.
        for (const RECT& taken : *out) {
            std::vector<RECT> next;
            for (const RECT& p : pieces) Subtract(p, taken, &next);
            pieces.swap(next);
            if (pieces.empty()) break;
        }
        out->insert(out->end(), pieces.begin(), pieces.end());
    }
}

// ---- The screen ---------------------------------------------------------------------

Surface& Screen() {
    return State().screen;
}

void SetScreenSize(int width, int height) {
    State().screen.Resize(width, height);
    // One rectangle for the whole screen replaces the earlier changes, whose coordinates belong to
    // the old size. It is read back from the surface, which is 0 x 0 after a failed resize.
    State().changes.assign(1, RECT{0, 0, State().screen.width(), State().screen.height()});
}

std::vector<RECT> TakeScreenChanges() {
    std::vector<RECT> out;
    // The swap leaves the state's list empty, so each change is handed out once.
    out.swap(State().changes);
    return out;
}

void Touch(const Target& target, const RECT& r) {
    // Only drawing on the screen is recorded. The rectangle is in surface coordinates, like the
    // target's clip.
    if (!target.screen || IsEmpty(r)) return;
    auto& changes = State().changes;
    if (!changes.empty()) {
        // Only the latest entry is compared, which is cheap and catches repeated drawing within
        // one area. Overlaps with older entries stay in the list.
        RECT& last = changes.back();
        if (r.left >= last.left && r.top >= last.top && r.right <= last.right &&
            r.bottom <= last.bottom) {
            return;
        }
    }
    // Many small writes fold into one bounding rectangle rather than a long list.
    if (changes.size() >= 256) {
        // The new rectangle starts the box, so it is not lost when the 256 older entries are
        // folded in. The list then begins again from one entry.
        RECT box = r;
        for (const RECT& c : changes) {
            box = RECT{std::min(box.left, c.left), std::min(box.top, c.top),
                       std::max(box.right, c.right), std::max(box.bottom, c.bottom)};
        }
        changes.assign(1, box);
        return;
    }
    changes.push_back(r);
}

// ---- Contexts -----------------------------------------------------------------------

namespace {

// A context's object, cleared: one kept from a deleted context where there is one.
std::unique_ptr<GdiObject> NewDcObject() {
    GdiState& s = State();
    if (s.spare_dcs.empty()) {
        auto object = std::make_unique<GdiObject>();
        object->body = DcObject{};
        return object;
    }
    std::unique_ptr<GdiObject> object = std::move(s.spare_dcs.back());
    s.spare_dcs.pop_back();
    return object;
}

// Clears a deleted context's object and keeps it, with its lists' room, for the next one.
void KeepSpareDc(std::unique_ptr<GdiObject> object) {
    constexpr std::size_t kSpares = 16;
    GdiState& s = State();
    // Beyond 16 spares the object is simply destroyed on return.
    if (s.spare_dcs.size() >= kSpares) return;
    DcObject& dc = std::get<DcObject>(object->body);
    // The clip list is taken out before the state is overwritten, as the fresh DcState would drop
    // its memory; clear() empties it but keeps the room. NewDcObject hands a spare out as it is,
    // so a field added to DcObject needs its reset here too.
    std::vector<RECT> clip = std::move(dc.state.clip);
    clip.clear();
    dc.state = DcState{};
    dc.state.clip = std::move(clip);
    dc.screen = false;
    dc.origin = POINT{0, 0};
    dc.visible.clear();
    dc.whole_screen = false;
    dc.owner = 0;
    dc.saved.clear();
    object->stock = false;
    object->deleted = false;
    object->refs = 0;
    s.spare_dcs.push_back(std::move(object));
}

// Gives a context made from NewDcObject its handle, the stock objects selected.
HDC AddDc(std::unique_ptr<GdiObject> object) {
    GdiState& s = State();
    DcObject& dc = std::get<DcObject>(object->body);
    dc.state.pen = s.stock[BLACK_PEN];
    dc.state.brush = s.stock[WHITE_BRUSH];
    dc.state.font = s.stock[SYSTEM_FONT];
    dc.state.palette = s.stock[DEFAULT_PALETTE];
    // A screen context draws on the screen surface and gets no bitmap. The caller therefore has to
    // set the screen flag before calling this.
    if (!dc.screen) dc.state.bitmap = s.default_bitmap;
    HDC h = s.objects.Add(std::move(object));
    if (!h) return 0;
    // The object has moved into the table, so it is looked up again by its handle. References are
    // taken only once it has a handle; a failed Add leaves none to give back.
    DcObject* made = Get<DcObject>(h);
    for (HGDIOBJ o : {made->state.pen, made->state.brush, made->state.font, made->state.bitmap,
                      made->state.palette}) {
        AddRef(o);
    }
    return h;
}

void ReleaseState(const DcState& st) {
    // Gives back one reference for each slot of one state. An object held by the current state and
    // two saved ones has three, so each state is released separately.
    for (HGDIOBJ o : {st.pen, st.brush, st.font, st.bitmap, st.palette}) Release(o);
}

void AcquireState(const DcState& st) {
    for (HGDIOBJ o : {st.pen, st.brush, st.font, st.bitmap, st.palette}) AddRef(o);
}

// The bitmap held by any state of the context (current or saved) stays selected in it.
void UpdateBitmapOwner(HDC hdc, HGDIOBJ bitmap) {
    if (BitmapObject* b = GetSelected<BitmapObject>(bitmap)) {
        // The default bitmap is shared by the memory contexts and never gets an owner. With one,
        // SelectObject would refuse it in the next context.
        if (bitmap != State().default_bitmap) b->selected_in = hdc;
    }
}

bool BitmapHeldBy(const DcObject& dc, HGDIOBJ bitmap) {
    if (dc.state.bitmap == bitmap) return true;
    for (const DcState& st : dc.saved) {
        if (st.bitmap == bitmap) return true;
    }
    return false;
}

void ClearBitmapOwner(HDC hdc, HGDIOBJ bitmap) {
    BitmapObject* b = GetSelected<BitmapObject>(bitmap);
    DcObject* dc = Get<DcObject>(hdc);
    // The bitmap becomes free for other contexts only when neither the current nor a saved state
    // of its owner holds it. A context already out of the table counts as holding nothing, which
    // DeleteDC relies on.
    if (b && b->selected_in == hdc && (!dc || !BitmapHeldBy(*dc, bitmap))) b->selected_in = 0;
}

}  // namespace

HDC CreateScreenDC(POINT origin, const std::vector<RECT>& visible) {
    std::unique_ptr<GdiObject> object = NewDcObject();
    DcObject& dc = std::get<DcObject>(object->body);
    dc.screen = true;
    dc.origin = origin;
    // The visible list may overlap as it comes in; it is stored without overlaps, so a pixel lies
    // in at most one piece of the area that MakeTarget builds.
    Disjoint(visible, &dc.visible);
    return AddDc(std::move(object));
}

BOOL SetScreenDCGeometry(HDC hdc, POINT origin, const std::vector<RECT>& visible) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || !dc->screen) return FALSE;
    // From here on the given list limits the context, even one that CreateDC made for the whole
    // screen. The program's clip is kept in context coordinates and so moves along with the new
    // origin.
    dc->whole_screen = false;
    dc->origin = origin;
    Disjoint(visible, &dc->visible);
    return TRUE;
}

void SetDCOwner(HDC hdc, HWND owner) {
    if (DcObject* dc = Get<DcObject>(hdc)) dc->owner = owner;
}

HWND GetDCOwner(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? dc->owner : 0;
}

// Finds the pixels a context draws on: the shared screen, or the bitmap selected in it. The
// pointer is borrowed, and null means there is nothing to draw on.
Surface* DCSurface(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return nullptr;
    if (dc->screen) return &State().screen;
    BitmapObject* b = GetSelected<BitmapObject>(dc->state.bitmap);
    return b ? &b->Pixels() : nullptr;
}

Surface* BitmapSurface(HBITMAP bitmap) {
    BitmapObject* b = Get<BitmapObject>(bitmap);
    return b ? &b->Pixels() : nullptr;
}

// Gathers what a drawing call needs: surface, origin and a clip list in surface coordinates. On
// failure the target is left untouched. It keeps a plain pointer to the context, so it must not
// outlive it.
bool MakeTarget(HDC hdc, Target* target) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return false;
    Surface* surface = DCSurface(hdc);
    if (!surface) return false;
    target->surface = surface;
    target->screen = dc->screen;
    target->origin = dc->origin;
    target->dc = dc;
    target->clip.clear();
    RECT bounds{0, 0, surface->width(), surface->height()};
    // The context's drawable area, clipped by the program's clip, each clip rectangle in
    // turn over the area's pieces; built in place, with no list for the area.
    bool pieces = dc->screen && !dc->whole_screen;
    // Calls f for each part of the drawable area: the full surface for memory and whole-screen
    // contexts, otherwise the visible pieces cut to the surface, so that no clip rectangle reaches
    // past the pixels.
    auto each_piece = [&](auto&& f) {
        if (!pieces) {
            f(bounds);
            return;
        }
        for (const RECT& r : dc->visible) {
            RECT i = Intersect(r, bounds);
            if (!IsEmpty(i)) f(i);
        }
    };
    // No clip and an empty clip differ: without one the full area is open, while has_clip with an
    // empty list leaves nothing to draw on.
    if (!dc->state.has_clip) {
        each_piece([&](const RECT& piece) { target->clip.push_back(piece); });
        return true;
    }
    for (const RECT& c : dc->state.clip) {
        // The program's clip is in context coordinates. With the origin at (100, 50), the
        // rectangle {0,0,20,10} becomes {100,50,120,60} on the surface.
        RECT shifted{c.left + dc->origin.x, c.top + dc->origin.y, c.right + dc->origin.x,
                     c.bottom + dc->origin.y};
        each_piece([&](const RECT& piece) {
            RECT i = Intersect(shifted, piece);
            if (!IsEmpty(i)) target->clip.push_back(i);
        });
    }
    return true;
}

COLORREF ResolveColour(const DcObject* dc, COLORREF colour) {
    // A top byte of 1 means the low word is an index into the context's palette: 0x01000003 gives
    // entry 3, which is RGB(128, 128, 0) in the default palette. An index past the end, or no
    // palette, gives black. Other colours just lose their top byte.
    switch (colour >> 24) {
        case 1: {
            const PaletteObject* p = dc ? GetSelected<PaletteObject>(dc->state.palette) : nullptr;
            WORD index = LOWORD(colour);
            if (!p || index >= p->entries.size()) return RGB(0, 0, 0);
            const PALETTEENTRY& e = p->entries[index];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        default:
            return colour & 0x00FFFFFF;
    }
}

// Turns a brush into 8 x 8 pixels of three bytes each. False means there is nothing to paint, and
// the pattern is then left unwritten. Colours are resolved on each call, so a later change of
// palette or background colour shows in the next pattern.
bool BrushPattern(const DcObject* dc, HBRUSH brush, Pattern* pattern) {
    const BrushObject* b = GetSelected<BrushObject>(brush);
    if (!b || b->style == BS_NULL) return false;
    if (b->style == BS_PATTERN) {
        *pattern = b->pattern;
        return true;
    }
    std::uint8_t fg[3];
    ColourToBgr(ResolveColour(dc, b->colour), fg);
    std::uint8_t bg[3];
    // Only hatched brushes show this colour, in the gaps between their lines. Without a context
    // the gaps are white.
    ColourToBgr(ResolveColour(dc, dc ? dc->state.bk_colour : RGB(255, 255, 255)), bg);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool on = true;
            if (b->style == BS_HATCHED) {
                // Lines of the 8 x 8 cell: h is the bottom row, v the last column, f runs down
                // from the top left corner and d down from the top right. Repeated side by side,
                // the cells join into unbroken lines.
                bool h = y == 7, v = x == 7, f = x == y, d = x == 7 - y;
                switch (b->hatch) {
                    case HS_HORIZONTAL:
                        on = h;
                        break;
                    case HS_VERTICAL:
                        on = v;
                        break;
                    case HS_FDIAGONAL:
                        on = f;
                        break;
                    case HS_BDIAGONAL:
                        on = d;
                        break;
                    case HS_CROSS:
                        on = h || v;
                        break;
                    // CreateHatchBrush limits the hatch to the known range, so what is left for
                    // this case is HS_DIAGCROSS, both diagonals at once.
                    default:
                        on = f || d;
                        break;
                }
            }
            std::memcpy(&(*pattern)[(y * 8 + x) * 3], on ? fg : bg, 3);
        }
    }
    return true;
}

namespace {

HGDIOBJ AddObject(auto body) {
    auto object = std::make_unique<GdiObject>();
    object->body = std::move(body);
    // Creating an object takes no reference; only selecting it does. One that was never selected
    // is therefore removed at once by DeleteObject.
    return State().objects.Add(std::move(object));
}

}  // namespace

}  // namespace win::gdi

// The API, at global scope as the program calls it.
using namespace win::gdi;

HDC CreateCompatibleDC(HDC) {
    // The given context is ignored, as bitmaps and screen share one pixel format. The new context
    // draws on the one-pixel default bitmap until another is selected.
    return AddDc(NewDcObject());
}

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!driver) return 0;
    std::string name(driver);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c | 0x20); });
    if (name != "display") return 0;
    HDC hdc = CreateScreenDC({0, 0}, {});
    // The empty visible list alone would allow no drawing. With whole_screen set, MakeTarget uses
    // the screen's bounds at each call, so the context follows a later change of size.
    if (DcObject* dc = Get<DcObject>(hdc)) dc->whole_screen = true;
    return hdc;
}

BOOL DeleteDC(HDC hdc) {
    if (!Get<DcObject>(hdc)) return FALSE;
    // The context leaves the table first, so that ClearBitmapOwner no longer finds it and frees
    // its bitmaps for other contexts. The object itself is held here, because its states are still
    // read below.
    std::unique_ptr<GdiObject> object = State().objects.Remove(hdc);
    const DcObject& taken = std::get<DcObject>(object->body);
    ReleaseState(taken.state);
    ClearBitmapOwner(hdc, taken.state.bitmap);
    for (const DcState& st : taken.saved) {
        ReleaseState(st);
        ClearBitmapOwner(hdc, st.bitmap);
    }
    KeepSpareDc(std::move(object));
    return TRUE;
}

int SaveDC(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return 0;
    // The copy holds the same objects as the current state, so each gets a second reference. The
    // level returned counts from 1 and is what RestoreDC accepts.
    dc->saved.push_back(dc->state);
    AcquireState(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // Negative levels count back from the newest: with three saved states, -1 means level 3 and -3
    // means level 1. Level n lies at index n - 1.
    int target = level < 0 ? count + level + 1 : level;
    if (level == 0 || target < 1 || target > count) return FALSE;
    HGDIOBJ old_bitmap = dc->state.bitmap;
    ReleaseState(dc->state);
    dc->state = dc->saved[target - 1];
    // Drops the levels above the target. With three saved and target 1, indexes 2 and 1 are
    // released, while index 0 passes its references on to the current state.
    for (int i = count - 1; i >= target; --i) ReleaseState(dc->saved[i]);
    // The restored state keeps the reference that the saved copy had.
    dc->saved.resize(target - 1);
    // Has to follow the resize, as BitmapHeldBy would otherwise still find the old bitmap in a
    // discarded level.
    ClearBitmapOwner(hdc, old_bitmap);
    UpdateBitmapOwner(hdc, dc->state.bitmap);
    return TRUE;
}

int GetDeviceCaps(HDC, int index) {
    const Surface& screen = State().screen;
    switch (index) {
        case DRIVERVERSION:
            return 0x030A;
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZSIZE:
            // Millimetres at 96 dots per inch: 25.4 / 96 written in whole numbers. A width of 640
            // gives 169, the fraction being dropped.
            return screen.width() * 254 / 960;
        case VERTSIZE:
            return screen.height() * 254 / 960;
        case HORZRES:
            return screen.width();
        case VERTRES:
            return screen.height();
        case BITSPIXEL:
            return 24;
        case PLANES:
            return 1;
        case NUMBRUSHES:
        case NUMPENS:
        case NUMCOLORS:
            return -1;
        case NUMFONTS:
            return 0;
        case ASPECTX:
        case ASPECTY:
            return 10;
        case ASPECTXY:
            // The diagonal of a 10 x 10 pixel, about 14.14, cut to a whole number.
            return 14;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
        case SIZEPALETTE:
        case NUMRESERVED:
            return 0;
        case COLORRES:
            return 24;
    }
    return 0;
}

DWORD GetDCOrg(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return 0;
    // The x goes in the low word and y in the high word, each cut to 16 bits. An origin of (-8,
    // 20) is returned as 0x0014FFF8.
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(dc->origin.x), static_cast<WORD>(dc->origin.y)));
}

namespace {

DWORD PackPoint(POINT p) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

}  // namespace

int SetBkMode(HDC hdc, int mode) {
    DcObject* dc = Get<DcObject>(hdc);
    // An unknown mode changes nothing. Neither mode has the value 0, so 0 as a result always means
    // failure; the setters for stretching, raster operation and polygon filling work the same way.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->state.bk_mode, mode);
}
int GetBkMode(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? dc->state.bk_mode : 0;
}
COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    DcObject* dc = Get<DcObject>(hdc);
    // The colour is stored as given, palette index or not. BrushPattern resolves it at the time of
    // use, against the palette selected then.
    return dc ? std::exchange(dc->state.bk_colour, colour) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? dc->state.bk_colour : CLR_INVALID;
}
COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? std::exchange(dc->state.text_colour, colour) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? dc->state.text_colour : CLR_INVALID;
}
int SetStretchBltMode(HDC hdc, int mode) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    return std::exchange(dc->state.stretch_mode, mode);
}
int GetStretchBltMode(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? dc->state.stretch_mode : 0;
}
int SetROP2(HDC hdc, int mode) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(dc->state.rop2, mode);
}
int GetROP2(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? dc->state.rop2 : 0;
}
int SetPolyFillMode(HDC hdc, int mode) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    return std::exchange(dc->state.poly_fill, mode);
}
int GetPolyFillMode(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? dc->state.poly_fill : 0;
}
DWORD SetBrushOrg(HDC hdc, int x, int y) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return 0;
    // Returns the previous origin, packed. A result of 0 can be failure or an old origin of (0,
    // 0).
    return PackPoint(std::exchange(dc->state.brush_org, POINT{x, y}));
}
DWORD GetBrushOrg(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    return dc ? PackPoint(dc->state.brush_org) : 0;
}

// ---- Clipping -----------------------------------------------------------------------

namespace {

// The context's current clip in its own coordinates.
std::vector<RECT> CurrentClip(HDC hdc) {
    Target t;
    // MakeTarget does the work, so the result already combines the drawable area with the
    // program's clip. A bad context, or one without a surface, gives an empty list, which the
    // callers treat as nothing visible.
    if (!MakeTarget(hdc, &t)) return {};
    std::vector<RECT> clip;
    for (const RECT& r : t.clip) {
        clip.push_back(RECT{r.left - t.origin.x, r.top - t.origin.y, r.right - t.origin.x,
                            r.bottom - t.origin.y});
    }
    return clip;
}

int RegionKind(const std::vector<RECT>& rects) {
    if (rects.empty()) return NULLREGION;
    // Judged by the number of rectangles alone: two that together form one larger rectangle still
    // count as complex.
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Normalised(int left, int top, int right, int bottom) {
    // Corners may come in either order: (20, 10, 5, 30) becomes {5, 10, 20, 30}.
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return ERROR;
    std::vector<RECT> current = CurrentClip(hdc);
    RECT with = Normalised(left, top, right, bottom);
    std::vector<RECT> next;
    for (const RECT& r : current) {
        RECT i = Intersect(r, with);
        if (!IsEmpty(i)) next.push_back(i);
    }
    // The clip is marked as set even when nothing is left; without the flag an empty result would
    // open the full area again.
    dc->state.has_clip = true;
    dc->state.clip = next;
    return RegionKind(next);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return ERROR;
    std::vector<RECT> current = CurrentClip(hdc);
    RECT without = Normalised(left, top, right, bottom);
    std::vector<RECT> next;
    // Each piece of the clip can break into as many as four. Cutting {10,10,20,20} out of a single
    // 100 x 100 area leaves four rectangles, reported as COMPLEXREGION.
    for (const RECT& r : current) Subtract(r, without, &next);
    dc->state.has_clip = true;
    dc->state.clip = next;
    return RegionKind(next);
}

int GetClipBox(HDC hdc, RECT* rect) {
    if (!Get<DcObject>(hdc) || !rect) return ERROR;
    std::vector<RECT> clip = CurrentClip(hdc);
    // An empty clip writes a zero rectangle, while an error leaves the caller's rectangle as it
    // was.
    if (clip.empty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    RECT box = clip[0];
    for (const RECT& r : clip) {
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top),
                   std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
    }
    *rect = box;
    return RegionKind(clip);
}

BOOL PtVisible(HDC hdc, int x, int y) {
    for (const RECT& r : CurrentClip(hdc)) {
        // The left and top edges belong to a rectangle, the right and bottom ones do not.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TRUE;
    }
    return FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    if (!rect) return FALSE;
    RECT n = Normalised(rect->left, rect->top, rect->right, rect->bottom);
    for (const RECT& r : CurrentClip(hdc)) {
        if (!IsEmpty(Intersect(r, n))) return TRUE;
    }
    return FALSE;
}

// ---- Objects ------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= static_cast<int>(State().stock.size())) return 0;
    return State().stock[index];
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    DcObject* dc = Get<DcObject>(hdc);
    GdiObject* object = State().objects.Get(h);
    // An object marked as deleted may still be in use elsewhere but cannot be selected again.
    if (!dc || !object || object->deleted) return 0;
    HGDIOBJ* slot = nullptr;
    if (std::holds_alternative<PenObject>(object->body)) {
        slot = &dc->state.pen;
    } else if (std::holds_alternative<BrushObject>(object->body)) {
        slot = &dc->state.brush;
    } else if (std::holds_alternative<FontObject>(object->body)) {
        slot = &dc->state.font;
    } else if (auto* bitmap = std::get_if<BitmapObject>(&object->body)) {
        if (dc->screen) return 0;
        // A bitmap can be selected in one context at a time. The same context may take it again,
        // for instance while a saved state still holds it.
        if (bitmap->selected_in != 0 && bitmap->selected_in != hdc) return 0;
        slot = &dc->state.bitmap;
    } else {
        return 0;  // palettes go through SelectPalette, contexts are not selectable
    }
    HGDIOBJ old = *slot;
    // Selecting what is already selected leaves the reference count alone.
    if (old == h) return old;
    *slot = h;
    AddRef(h);
    if (slot == &dc->state.bitmap) {
        UpdateBitmapOwner(hdc, h);
        // Runs after the slot has changed, since it checks what the context still holds, and
        // before Release, which may remove the old bitmap. If a saved state holds the old bitmap,
        // it keeps its owner.
        ClearBitmapOwner(hdc, old);
    }
    // If the old object was marked as deleted, this can remove it, and the handle returned then no
    // longer names an object.
    Release(old);
    return old;
}

BOOL DeleteObject(HGDIOBJ h) {
    GdiObject* object = State().objects.Get(h);
    if (!object || object->deleted || std::holds_alternative<DcObject>(object->body)) {
        return FALSE;
    }
    if (object->stock) return TRUE;
    // Contexts still use the object, so it is only marked; the last Release removes it. A second
    // delete of a marked object returns FALSE.
    if (object->refs > 0) {
        object->deleted = true;
    } else {
        State().objects.Remove(h);
    }
    return TRUE;
}

int GetObject(HGDIOBJ h, int size, void* buffer) {
    GdiObject* object = State().objects.Get(h);
    if (!object || object->deleted || size <= 0 || !buffer) return 0;
    auto copy = [&](const auto& value) {
        // A short buffer gets the first bytes of the structure, and the result says how many were
        // written.
        int n = std::min<int>(size, static_cast<int>(sizeof value));
        std::memcpy(buffer, &value, static_cast<std::size_t>(n));
        return n;
    };
    if (auto* b = std::get_if<BitmapObject>(&object->body)) {
        BITMAP bm{};
        bm.bmWidth = b->surface.width();
        bm.bmHeight = b->surface.height();
        // Row length rounded up to an even number of bytes: 5 pixels take 15 bytes and report 16,
        // 4 pixels take 12 and report 12.
        bm.bmWidthBytes = (b->surface.width() * 3 + 1) & ~1;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 24;
        return copy(bm);
    }
    if (auto* p = std::get_if<PaletteObject>(&object->body)) {
        // For a palette only the number of entries is returned; GetPaletteEntries gives the
        // colours.
        WORD count = static_cast<WORD>(p->entries.size());
        return copy(count);
    }
    if (auto* p = std::get_if<PenObject>(&object->body)) {
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->colour};
        return copy(lp);
    }
    if (auto* b = std::get_if<BrushObject>(&object->body)) {
        // For a pattern brush, hatch holds the handle of the bitmap it was made from.
        LOGBRUSH lb{b->style, b->colour, b->hatch};
        return copy(lb);
    }
    if (auto* f = std::get_if<FontObject>(&object->body)) return copy(f->logfont);
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ h) {
    GdiObject* object = State().objects.Get(h);
    if (!object || object->deleted) return FALSE;
    return std::holds_alternative<BrushObject>(object->body) ||
                   std::holds_alternative<PaletteObject>(object->body)
               ? TRUE
               : FALSE;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
    // Widths of 0 and below become 1.
    return AddObject(PenObject{style, std::max(width, 1), colour});
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return 0;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    BrushObject b;
    b.colour = colour;
    return AddObject(b);
}

HBRUSH CreateHatchBrush(int style, COLORREF colour) {
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return 0;
    BrushObject b;
    b.style = BS_HATCHED;
    b.colour = colour;
    b.hatch = style;
    return AddObject(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObject* found = Get<BitmapObject>(bitmap);
    const Surface* source = found ? &found->Pixels() : nullptr;
    if (!source || source->width() == 0 || source->height() == 0) return 0;
    BrushObject b;
    b.style = BS_PATTERN;
    // Kept only for GetObject to report. The pixels are copied below, so the brush paints without
    // the bitmap.
    b.hatch = bitmap;
    // A bitmap smaller than 8 x 8 repeats to fill the pattern.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // In a bitmap 3 pixels wide, x = 7 reads column 1. Of a bitmap larger than 8 x 8 only
            // the top left corner is used.
            const std::uint8_t* p = source->Row(y % source->height()) + (x % source->width()) * 3;
            std::memcpy(&b.pattern[(y * 8 + x) * 3], p, 3);
        }
    }
    return AddObject(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return 0;
    switch (brush->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(brush->lbColor);
        case BS_NULL: {
            BrushObject b;
            b.style = BS_NULL;
            return AddObject(b);
        }
        case BS_HATCHED:
            return CreateHatchBrush(brush->lbHatch, brush->lbColor);
        case BS_PATTERN:
            // For this style lbHatch carries a bitmap handle in place of a hatch number.
            return CreatePatternBrush(static_cast<HBITMAP>(brush->lbHatch));
    }
    return 0;
}

// ---- Palettes -----------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0) return 0;
    PaletteObject p;
    // The entries follow the header in the caller's memory, which must hold as many as
    // palNumEntries says.
    p.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return AddObject(std::move(p));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    PaletteObject* p = Get<PaletteObject>(palette);
    if (!p || start >= p->entries.size()) return 0;
    // Cut to what is left after start: with 16 entries, start 10 and count 20 give 6. Without a
    // buffer nothing is copied but the number is still returned.
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size() - start));
    if (entries) std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* p = Get<PaletteObject>(palette);
    GdiObject* object = State().objects.Get(palette);
    // Stock palettes are shared and stay as they are. In others the new entries count at once for
    // colours that ResolveColour looks up by index.
    if (!p || object->stock || !entries || start >= p->entries.size()) return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size() - start));
    std::copy_n(entries, n, p->entries.begin() + start);
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    PaletteObject* p = Get<PaletteObject>(palette);
    if (!p) return static_cast<UINT>(CLR_INVALID);
    UINT best = 0;
    long best_distance = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = e.peRed - GetRValue(colour);
        long dg = e.peGreen - GetGValue(colour);
        long db = e.peBlue - GetBValue(colour);
        long d = dr * dr + dg * dg + db * db;
        // The smallest sum of squared differences wins, with -1 meaning none seen yet. Equal
        // distances keep the lower index. In the default palette RGB(200, 0, 0) is 5184 from entry
        // 1 and 3025 from entry 9, so 9 is returned.
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc || !Get<PaletteObject>(palette)) return 0;
    HPALETTE old = dc->state.palette;
    if (old == palette) return old;
    dc->state.palette = palette;
    // The new palette gains its reference before the old one loses its own, and that release may
    // remove an old palette already marked as deleted.
    AddRef(palette);
    Release(old);
    return old;
}

UINT RealizePalette(HDC) {
    // The display has 24-bit colour and GetDeviceCaps reports no system palette, so no entries are
    // ever mapped.
    return 0;
}

int UpdateColors(HDC hdc) {
    return Get<DcObject>(hdc) ? TRUE : FALSE;
}
