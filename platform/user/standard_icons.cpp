// The system's 32 x 32 icons, drawn from shapes: a red stop sign, a yellow warning
// triangle, and white balloons with a blue "?" or "i" (the application icon is the
// look's, in icons.cpp).
#include <cmath>
#include <optional>

#include "platform/user/cursors.h"
#include "platform/user/nonclient.h"

namespace win::user {

namespace {

constexpr int kSize = 32;

constexpr char kNone = 0, kBlack = 1, kWhite = 2, kRed = 3, kYellow = 4, kBlue = 5, kGrey = 6;

COLORREF ColourOf(char p) {
    switch (p) {
        case kBlack:
            return RGB(0, 0, 0);
        case kWhite:
            return RGB(255, 255, 255);
        case kRed:
            return RGB(255, 0, 0);
        case kYellow:
            return RGB(255, 255, 0);
        case kBlue:
            return RGB(0, 0, 255);
        default:
            return RGB(128, 128, 128);
    }
}

using Picture = char[kSize][kSize];

void Rect(Picture& p, int x0, int y0, int x1, int y1, char c) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (x >= 0 && y >= 0 && x < kSize && y < kSize) p[y][x] = c;
        }
    }
}

// A shape given by a test of the pixel centre, filled, with a black edge one pixel wide
// and a grey shadow down and to the right.
template <typename Inside>
void Shape(Picture& p, Inside inside, char fill) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (inside(x, y)) {
                bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                            !inside(x, y + 1);
                p[y][x] = edge ? kBlack : fill;
            } else if (x >= 2 && y >= 2 && inside(x - 2, y - 2)) {
                p[y][x] = kGrey;
            }
        }
    }
}

// A glyph of rows, each character '#' two pixels square, placed at (x, y).
void Glyph(Picture& p, const char* const* rows, int count, int x, int y, char c) {
    for (int r = 0; r < count; ++r) {
        for (int k = 0; rows[r][k]; ++k) {
            if (rows[r][k] == '#') Rect(p, x + 2 * k, y + 2 * r, x + 2 * k + 2, y + 2 * r + 2, c);
        }
    }
}

void Balloon(Picture& p) {
    // A round balloon with its tail down to the left.
    auto inside = [](int x, int y) {
        double dx = x - 15.5, dy = (y - 12.5) * 1.15;
        if (dx * dx + dy * dy <= 13.5 * 13.5 && y < 27) return true;
        return y >= 22 && y <= 29 && x >= 6 && x <= 12 && (x - 6) >= (y - 22) && x - 6 <= 6;
    };
    Shape(p, inside, kWhite);
}

void Make(Picture& p, std::uintptr_t idi) {
    for (auto& row : p) {
        for (char& c : row) c = kNone;
    }
    switch (idi) {
        case 32513: {  // hand: a stop sign with a white bar
            Shape(
                p,
                [](int x, int y) {
                    double dx = std::fabs(x - 14.5), dy = std::fabs(y - 14.5);
                    return dx <= 13.5 && dy <= 13.5 && dx + dy <= 19.5;
                },
                kRed);
            Rect(p, 6, 12, 24, 18, kWhite);
            break;
        }
        case 32514: {  // question
            Balloon(p);
            static const char* const kQuestion[] = {".###.", "#...#", "....#", "...#.",
                                                    "..#..", "..#..", ".....", "..#.."};
            Glyph(p, kQuestion, 8, 11, 5, kBlue);
            break;
        }
        case 32515: {  // exclamation: a warning triangle
            Shape(
                p,
                [](int x, int y) {
                    if (y < 1 || y > 28) return false;
                    double half = (y - 1) * 0.52 + 0.5;
                    return std::fabs(x - 14.5) <= half;
                },
                kYellow);
            Rect(p, 13, 9, 17, 21, kBlack);
            Rect(p, 13, 23, 17, 26, kBlack);
            break;
        }
        case 32516: {  // information
            Balloon(p);
            static const char* const kInfo[] = {"##.", "...", "##.", "##.", "##.", "##.", "###"};
            Glyph(p, kInfo, 7, 13, 5, kBlue);
            break;
        }
        default:
            break;
    }
}

}  // namespace

std::optional<gdi::IconPicture> StandardIconPicture(std::uintptr_t id) {
    if (id == 32512) return nc::ApplicationIcon();
    if (id < 32513 || id > 32516) return std::nullopt;
    Picture p;
    Make(p, id);
    gdi::IconPicture out;
    out.width = out.height = kSize;
    out.colour.assign(kSize * kSize, RGB(0, 0, 0));
    out.mask.assign(kSize * kSize, 1);
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            if (p[row][col] == kNone) continue;
            std::size_t at = static_cast<std::size_t>(row) * kSize + static_cast<std::size_t>(col);
            out.colour[at] = ColourOf(p[row][col]);
            out.mask[at] = 0;
        }
    }
    return out;
}

}  // namespace win::user
