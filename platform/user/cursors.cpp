// The pictures of the system's own cursors: the arrow and the hourglass drawn as they
// looked, the others white shapes with a black edge.
#include "platform/user/cursors.h"

#include <cstdlib>
#include <cstring>

namespace win::user {

namespace {

// '#' black, 'o' white, anything else leaves the screen as it is.
gdi::IconPicture FromRows(const char* const* rows, int count, POINT hot_spot) {
    gdi::IconPicture p;
    p.width = 32;
    p.height = 32;
    p.hot_spot = hot_spot;
    p.colour.assign(32 * 32, RGB(0, 0, 0));
    p.mask.assign(32 * 32, 1);
    for (int y = 0; y < count && y < 32; ++y) {
        int n = static_cast<int>(std::strlen(rows[y]));
        for (int x = 0; x < n && x < 32; ++x) {
            std::size_t i = static_cast<std::size_t>(y * 32 + x);
            if (rows[y][x] == '#') {
                p.mask[i] = 0;
            } else if (rows[y][x] == 'o') {
                p.mask[i] = 0;
                p.colour[i] = RGB(255, 255, 255);
            }
        }
    }
    return p;
}

const char* const kArrow[] = {
    "#",         "##",        "#o#",        "#oo#",        "#ooo#",     "#oooo#",   "#ooooo#",
    "#oooooo#",  "#ooooooo#", "#oooooooo#", "#ooooo#####", "#oo#oo#",   "#o# #oo#", "##  #oo#",
    "#    #oo#", "     #oo#", "      #oo#", "      #oo#",  "       ##",
};

const char* const kHourglass[] = {
    "###############", "#ooooooooooooo#", "###############", " #ooooooooooo#",  " #o#o#o#o#o#o#",
    " #oo#o#o#o#oo#",  "  #oo#o#o#oo#",   "   #oo#o#oo#",    "    #oo#oo#",     "     #ooo#",
    "     #ooo#",      "    #ooooo#",     "   #ooooooo#",    "  #ooooo#ooo#",   " #ooooo#o#ooo#",
    " #oooo#o#o#oo#",  " #ooo#o#o#o#o#",  "###############", "#ooooooooooooo#", "###############",
};

// A shape given by a test on (x, y) inside a square of side kSide, drawn white with a
// black edge one pixel wide.
constexpr int kSide = 19;

template <typename Inside>
gdi::IconPicture Outlined(POINT hot_spot, Inside inside) {
    gdi::IconPicture p;
    p.width = 32;
    p.height = 32;
    p.hot_spot = hot_spot;
    p.colour.assign(32 * 32, RGB(0, 0, 0));
    p.mask.assign(32 * 32, 1);
    auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSide && y < kSide && inside(x, y);
    };
    for (int y = 0; y < kSide + 1; ++y) {
        for (int x = 0; x < kSide + 1; ++x) {
            std::size_t i = static_cast<std::size_t>(y * 32 + x);
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) edge = edge || in(x + dx, y + dy);
            }
            if (edge) p.mask[i] = 0;
            if (in(x, y)) p.colour[i] = RGB(255, 255, 255);
        }
    }
    return p;
}

// An arrow along the vertical middle of the square, with a head at the top and, when
// both_ends, at the bottom too.
bool VerticalArrow(int x, int y, bool both_ends = true) {
    constexpr int c = kSide / 2, head = kSide / 4;
    int d = std::abs(x - c);
    if (y >= 1 && y <= head && d <= y - 1) return true;
    if (both_ends && y >= kSide - 1 - head && y <= kSide - 2 && d <= kSide - 2 - y) return true;
    return d == 0 && y >= 1 && y <= kSide - 2;
}

// From the top-left corner to the bottom-right, with a corner bracket at each end.
bool Diagonal(int x, int y) {
    constexpr int arm = kSide / 3;
    bool head_a = x >= 1 && y >= 1 && (x == 1 || y == 1) && x <= arm && y <= arm;
    int u = kSide - 1 - x, v = kSide - 1 - y;
    bool head_b = u >= 1 && v >= 1 && (u == 1 || v == 1) && u <= arm && v <= arm;
    return head_a || head_b || (x == y && x >= 1 && x <= kSide - 2);
}

}  // namespace

std::optional<gdi::IconPicture> StandardCursorPicture(std::uintptr_t id) {
    constexpr POINT kMiddle{kSide / 2, kSide / 2};
    switch (id) {
        case 32512:  // IDC_ARROW
            return FromRows(kArrow, sizeof kArrow / sizeof *kArrow, POINT{0, 0});
        case 32513:  // IDC_IBEAM
            return Outlined(POINT{4, 9}, [](int x, int y) {
                if (y == 1 || y == 16) return x >= 1 && x <= 7 && x != 4;
                return x == 4 && y > 1 && y < 16;
            });
        case 32514:  // IDC_WAIT
            return FromRows(kHourglass, sizeof kHourglass / sizeof *kHourglass, POINT{7, 10});
        case 32515:  // IDC_CROSS
            return Outlined(kMiddle, [](int x, int y) {
                return ((x == kSide / 2) != (y == kSide / 2)) && x && y;
            });
        case 32516:  // IDC_UPARROW
            return Outlined(POINT{kSide / 2, 1},
                            [](int x, int y) { return VerticalArrow(x, y, false); });
        case 32640:  // IDC_SIZE
            return Outlined(
                kMiddle, [](int x, int y) { return VerticalArrow(x, y) || VerticalArrow(y, x); });
        case 32641:  // IDC_ICON
            return Outlined(POINT{8, 8}, [](int x, int y) {
                return x >= 2 && y >= 2 && x <= 13 && y <= 13 &&
                       (x < 4 || y < 4 || x > 11 || y > 11);
            });
        case 32642:  // IDC_SIZENWSE
            return Outlined(kMiddle, [](int x, int y) { return Diagonal(x, y); });
        case 32643:  // IDC_SIZENESW
            return Outlined(kMiddle, [](int x, int y) { return Diagonal(kSide - 1 - x, y); });
        case 32644:  // IDC_SIZEWE
            return Outlined(kMiddle, [](int x, int y) { return VerticalArrow(y, x); });
        case 32645:  // IDC_SIZENS
            return Outlined(kMiddle, [](int x, int y) { return VerticalArrow(x, y); });
        default:
            return std::nullopt;
    }
}

}  // namespace win::user
