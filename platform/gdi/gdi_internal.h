// What the rest of the layer (window manager, back ends, tests) needs of GDI beyond the
// API: the screen framebuffer, contexts over it with an origin and a visible region,
// PNG files, and the picture format of cursors and icons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/replace_file.h"
#include "win/gdi.h"

namespace win::gdi {

// 24-bit pixels, 3 bytes each in the order blue, green, red (as in a 24-bit DIB), rows
// from the top, each row exactly width * 3 bytes.
class Surface {
  public:
    Surface() = default;
    Surface(int width, int height) { Resize(width, height); }
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    // Keeps no pixels; the new ones are black. False (and 0 x 0) when memory is short.
    bool Resize(int width, int height);
    // The same, leaving the pixels undefined, for a caller that writes every one.
    bool ResizeForOverwrite(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * 3; }
    std::size_t size_bytes() const { return stride() * static_cast<std::size_t>(height_); }
    std::uint8_t* data() { return pixels_.get(); }
    const std::uint8_t* data() const { return pixels_.get(); }
    std::uint8_t* Row(int y) { return pixels_.get() + stride() * static_cast<std::size_t>(y); }
    const std::uint8_t* Row(int y) const {
        return pixels_.get() + stride() * static_cast<std::size_t>(y);
    }
    // The pixel at (x, y) as a COLORREF; (x, y) must lie inside.
    COLORREF Pixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF colour);
    void Fill(COLORREF colour);

  private:
    // Gives a large block back for the next surface of the same size, so a picture
    // replaced by one of its size does not fault in fresh memory.
    void Recycle();

    int width_ = 0;
    int height_ = 0;
    // Not value-initialised: large bitmaps are written whole right after creation.
    std::unique_ptr<std::uint8_t[]> pixels_;
    std::size_t capacity_ = 0;
};

// ---- The screen -------------------------------------------------------------------

inline constexpr int kDefaultScreenWidth = 1024;
inline constexpr int kDefaultScreenHeight = 768;

// The framebuffer that the window manager composes and the back ends show.
Surface& Screen();
// Resizes the screen (black), e.g. for --screen WxH at start. Contexts over the screen
// keep working; their visible regions are not changed.
void SetScreenSize(int width, int height);
// The rectangles of the screen written since the last call (screen coordinates,
// possibly overlapping, possibly merged into larger ones), and forgets them.
std::vector<RECT> TakeScreenChanges();

// ---- Contexts over the screen, for window DCs ----------------------------------------

// A context over the screen whose coordinate (0, 0) lies at origin (screen coordinates)
// and which draws only inside the visible rectangles (screen coordinates, any overlap
// allowed). An empty list draws nothing. Delete it with DeleteDC.
HDC CreateScreenDC(POINT origin, const std::vector<RECT>& visible);
// Changes a screen context's origin and visible rectangles; FALSE for other contexts.
BOOL SetScreenDCGeometry(HDC hdc, POINT origin, const std::vector<RECT>& visible);
// A tag the window manager may keep on a context (the window it belongs to); 0 by default.
void SetDCOwner(HDC hdc, HWND owner);
HWND GetDCOwner(HDC hdc);

// The pixels a context draws on (the screen, or the bitmap selected into a memory
// context); null for a handle that is not a context.
Surface* DCSurface(HDC hdc);
// The pixels of a device bitmap; null for a handle that is not a bitmap.
Surface* BitmapSurface(HBITMAP bitmap);

// ---- PNG files --------------------------------------------------------------------

// How hard a PNG is packed: small files to keep (goldens, converted pictures), or fast
// ones to look at (screenshots), somewhat larger.
enum class PngPacking { kSmall, kFast };
// Writes the pixels as an 8-bit RGB PNG to a host path, whole or not at all (see
// ReplaceHostFile); false, with what was there left as it was, when it cannot be written.
bool WritePng(const std::string& host_path, const Surface& pixels,
              PngPacking packing = PngPacking::kSmall, Replace mode = Replace::kAny);
// The same with an oFFs chunk: the picture's position (x, y) in pixels.
bool WritePng(const std::string& host_path, const Surface& pixels, int x, int y);
// Reads an RGB or RGBA PNG (alpha dropped); false when it cannot be read.
bool ReadPng(const std::string& host_path, Surface* pixels);

// ---- Lines of text ----------------------------------------------------------------

// The system font's glyph of a code point: 16 rows of 2 bytes, leftmost pixel in the high
// bit, and its width in pixels (8 or 16); null and 0 where the font has none.
const std::uint8_t* GlyphOf(char32_t cp, int* width);
// The font file the built-in glyphs were made from.
const char* GlyphSource();

// One line of a text broken as DrawText breaks it: the bytes [begin, end) of the text
// (the blanks at a break left out) and the line's width in pixels.
struct TextLine {
    std::size_t begin;
    std::size_t end;
    int width;
};
// Breaks a text (code page 932) into lines no wider than width pixels in the context's
// font (the system font for a handle that is not a context): at line ends, and where
// DT_WORDBREAK breaks. No prefixes or tabs are interpreted.
std::vector<TextLine> BreakTextLines(HDC hdc, const char* text, std::size_t length, int width);

// ---- Cursors and icons ------------------------------------------------------------

// A device-independent cursor or icon: each pixel is kept as the screen did it,
// screen = (screen AND mask) XOR colour, so mask 1 with colour 0 is transparent,
// mask 0 draws the colour, and mask 1 with white inverts the screen.
struct IconPicture {
    int width = 0;
    int height = 0;
    POINT hot_spot = {0, 0};  // cursors: the pixel that points
    // width * height each, rows from the top.
    std::vector<COLORREF> colour;
    std::vector<std::uint8_t> mask;  // 1 keeps the screen, 0 draws the colour
};

// Draws the picture with its top-left corner at (x, y) of the context (clipped like
// any drawing); the body of DrawIcon.
BOOL DrawIconPicture(HDC hdc, int x, int y, const IconPicture& picture);
// The same straight onto pixels (a back end laying the cursor over its copy of the
// screen); clipped to the surface.
void DrawIconPicture(Surface& target, int x, int y, const IconPicture& picture);

// ---- Tests ------------------------------------------------------------------------

// Forgets every object and context, makes the stock objects again and resizes the
// screen (black). Fonts added with AddFontResource are forgotten too.
void Reset(int screen_width = kDefaultScreenWidth, int screen_height = kDefaultScreenHeight);
// The number of live objects and contexts, stock objects not counted (for leak checks).
std::size_t LiveObjectCount();

}  // namespace win::gdi
