// The pictures of the system's own cursors: the arrow and the hourglass.
#include "platform/user/cursors.h"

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

}  // namespace

std::optional<gdi::IconPicture> StandardCursorPicture(std::uintptr_t id) {
    if (id == 32512) return FromRows(kArrow, sizeof kArrow / sizeof *kArrow, POINT{0, 0});
    if (id == 32514) {
        return FromRows(kHourglass, sizeof kHourglass / sizeof *kHourglass, POINT{7, 10});
    }
    return std::nullopt;
}

}  // namespace win::user
