// The system's application icon, drawn here: a small window with a caption, the stand-in
// for a program whose icon has no picture.
#include "platform/gdi/gdi_internal.h"
#include "platform/user/nonclient.h"

namespace win::user::nc {

namespace {

gdi::IconPicture MakeApplicationIcon() {
    gdi::IconPicture p;
    p.width = p.height = 32;
    p.colour.assign(32 * 32, RGB(0, 0, 0));
    p.mask.assign(32 * 32, 1);
    auto set = [&](int x, int y, COLORREF c) {
        p.colour[static_cast<std::size_t>(y) * 32 + x] = c;
        p.mask[static_cast<std::size_t>(y) * 32 + x] = 0;
    };
    for (int y = 2; y < 30; ++y) {
        for (int x = 1; x < 31; ++x) {
            bool edge = x == 1 || x == 30 || y == 2 || y == 29 || y == 8;
            COLORREF c = edge ? RGB(0, 0, 0) : (y < 8 ? RGB(0, 0, 128) : RGB(255, 255, 255));
            set(x, y, c);
        }
    }
    return p;
}

}  // namespace

const gdi::IconPicture& ApplicationIcon() {
    static const gdi::IconPicture picture = MakeApplicationIcon();
    return picture;
}

}  // namespace win::user::nc
