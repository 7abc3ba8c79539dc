// The look's pictures as the program loads them: every tool bar bitmap in its three
// states, the logos, the icon and the cursor.
#include "platform/user/user_objects.h"
#include "tests/look/look_fixture.h"

namespace look_test {
namespace {

class PicturesTest : public LookTest {};

BITMAP SizeOf(HBITMAP bitmap) {
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    return bm;
}

TEST_F(PicturesTest, EveryBitmapTheLookNamesIsThereInItsSize) {
    struct Case {
        std::string name;
        int w, h;
    };
    std::vector<Case> cases = {
        {"PGM_LOGO", 400, 200}, {"KIV_LOGO", 64, 32}, {"WHGRAY_PTN", 24, 24}};
    for (const char* button : {"OPEN", "MARGE", "EXIT", "COPY", "DEFVIEW", "SMART", "NOMAL", "ZOOM",
                               "AUTO", "VIEW", "Help", "ABOUT"}) {
        for (const char* state : {"_UP", "_DOWN", "_GRAY"}) {
            cases.push_back({std::string("SI_") + button + state, 22, 20});
        }
    }
    EXPECT_EQ(cases.size(), 3u + 36u);
    for (const Case& c : cases) {
        HBITMAP bitmap = LoadBitmap(Instance, c.name.c_str());
        ASSERT_NE(bitmap, 0) << c.name;
        BITMAP bm = SizeOf(bitmap);
        EXPECT_EQ(bm.bmWidth, c.w) << c.name;
        EXPECT_EQ(bm.bmHeight, c.h) << c.name;
        DeleteObject(bitmap);
    }
    EXPECT_EQ(LoadBitmap(Instance, "SI_NONE_UP"), 0);
    EXPECT_EQ(LoadBitmap(0, "PGM_LOGO"), 0);
}

TEST_F(PicturesTest, TheIconAndTheCursorHavePicturesWithTransparentParts) {
    HICON icon = LoadIcon(Instance, "icon_1");
    HCURSOR cursor = LoadCursor(Instance, "CURSOR_1");
    ASSERT_NE(icon, 0);
    ASSERT_NE(cursor, 0);
    EXPECT_EQ(LoadIcon(Instance, "ICON_1"), icon);  // one handle for each name
    const win::gdi::IconPicture* i = win::user::CursorPicture(icon);
    const win::gdi::IconPicture* c = win::user::CursorPicture(cursor);
    ASSERT_NE(i, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(i->width, 32);
    EXPECT_EQ(i->height, 32);
    EXPECT_EQ(i->mask[0], 1);  // the top-left corner keeps the screen
    EXPECT_EQ(c->hot_spot.x, 0);
    EXPECT_EQ(c->hot_spot.y, 0);
    EXPECT_EQ(c->mask[0], 0);  // the arrow's tip is drawn, in black
    EXPECT_EQ(c->colour[0], RGB(0, 0, 0));
    EXPECT_EQ(c->mask[31], 1);

    // DrawIcon lays the picture over what is there.
    MakeHost(10, 10, 40, 40);
    HDC dc = GetDC(host_);
    EXPECT_TRUE(DrawIcon(dc, 4, 4, icon));
    ReleaseDC(host_, dc);
    EXPECT_EQ(ScreenPixel(host_, 4, 4), RGB(192, 192, 192));
    EXPECT_EQ(ScreenPixel(host_, 4 + 10, 4 + 10), RGB(0, 255, 255));  // the picture's sky
}

}  // namespace
}  // namespace look_test
