// Pixel maps in the resource compiler: bitmaps, icons and cursors.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools_rc/compile_helpers.h"
#include "tools/rc/compiler.h"

namespace {

using rc_test::Compile;

// Reads a little-endian 32-bit value, whatever the host's byte order. The top byte is cast before
// the shift because bytes promote to int, and 0x80 or more shifted by 24 would run into the sign
// bit. Nothing checks the bounds, so i + 3 must lie inside d.
std::uint32_t At32(const std::vector<std::uint8_t>& d, size_t i) {
    return d[i] | d[i + 1] << 8 | d[i + 2] << 16 | static_cast<std::uint32_t>(d[i + 3]) << 24;
}

TEST(PixelMaps, ABitmapIsAHeaderAColourTableAndRowsFromTheBottom) {
    rc::Compilation result = Compile(
        "bitmap si_test\n"
        "  colours\n"
        "    . C0C0C0\n"
        "    k 000000\n"
        "    r ff0000\n"
        "  end\n"
        "  rows\n"
        "    .k.\n"
        "    rrk\n"
        "  end\n"
        "end\n");
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].message;
    ASSERT_EQ(result.resources.size(), 1u);
    const rc::Resource& r = result.resources[0];
    EXPECT_EQ(r.type.id, 2);
    EXPECT_EQ(r.name.name, "SI_TEST");
    const auto& d = r.data;
    // A 40-byte header, three 4-byte colours and two rows. A row of 3 pixels at 4 bits takes 12
    // bits, so 2 bytes, padded to 4; the pixels therefore start at 52 and the second stored row at
    // 56. The size is asserted because the checks below index straight into d.
    ASSERT_EQ(d.size(), 40u + 3 * 4 + 2 * 4);
    EXPECT_EQ(At32(d, 0), 40u);
    EXPECT_EQ(At32(d, 4), 3u);
    EXPECT_EQ(At32(d, 8), 2u);
    EXPECT_EQ(d[14], 4);         // three colours need 4 bits
    EXPECT_EQ(At32(d, 32), 3u);  // biClrUsed
    // The colours keep the order of the source, so '.' is index 0 at offset 40 and 'r' is index 2
    // at offset 48.
    EXPECT_EQ(At32(d, 40), 0xC0C0C0u);
    EXPECT_EQ(At32(d, 48), 0xFF0000u);  // RGBQUAD: blue, green, red, 0
    // The bottom row first: r r k -> 2 2 1; then . k . -> 0 1 0.
    EXPECT_EQ(d[52], 0x22);
    // Two pixels share a byte, the left one in the high half; the row's third pixel leaves the low
    // half zero.
    EXPECT_EQ(d[53], 0x10);
    EXPECT_EQ(d[56], 0x01);
    EXPECT_EQ(d[57], 0x00);
}

TEST(PixelMaps, IconsHaveAMaskAndCursorsAHotSpot) {
    rc::Compilation result = Compile(
        "icon ICON_1\n  colours\n    . none\n    w FFFFFF\n  end\n  rows\n    w.\n  end\nend\n"
        "cursor CURSOR_1 1 0\n  colours\n    . none\n    w FFFFFF\n  end\n  rows\n    .w\n"
        "  end\nend\n");
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].message;
    ASSERT_EQ(result.resources.size(), 2u);
    const rc::Resource& cursor = result.resources[0];  // type 1 sorts first
    const rc::Resource& icon = result.resources[1];
    EXPECT_EQ(icon.type.id, 3);
    EXPECT_EQ(At32(icon.data, 8), 2u);  // the height doubled for the mask
    EXPECT_EQ(icon.data[14], 1);
    // The header, two colours of 4 bytes, one colour row and one mask row. Each row has just 2
    // bits but is padded to 4 bytes, which puts the colours at 48 and the mask at 52.
    ASSERT_EQ(icon.data.size(), 40u + 8 + 4 + 4);
    EXPECT_EQ(icon.data[48], 0x80);  // colours: w . -> 1 0 ("none" is index 0)
    EXPECT_EQ(icon.data[52], 0x40);  // mask: the transparent second pixel
    EXPECT_EQ(cursor.type.id, 1);
    EXPECT_EQ(cursor.data[0], 1);  // hot spot x, y
    EXPECT_EQ(cursor.data[2], 0);
    // The hot spot takes two 16-bit words ahead of the bitmap header, so the header starts at 4
    // here and not at 0.
    EXPECT_EQ(At32(cursor.data, 4), 40u);
}

TEST(PixelMaps, FaultsAreReportedByLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"bitmap\nend\n", 1, "names the resource"},
        {"bitmap B 3\n colours\n . 000000\n end\n rows\n .\n end\nend\n", 1, "1, 4 or 8"},
        {"bitmap B 1\n colours\n . 000000\n k 111111\n r 222222\n end\n rows\n .\n end\nend\n", 1,
         "do not fit in 1 bits"},
        {"bitmap B\n colours\n . 00000\n end\nend\n", 3, "is not a colour"},
        {"bitmap B\n colours\n . none\n end\nend\n", 3, "\"none\" is not a colour"},
        {"bitmap B\n colours\n . 000000\n . 111111\n end\nend\n", 4, "given twice"},
        {"bitmap B\n colours\n . 000000\n end\n rows\n ..\n .\n end\nend\n", 1, "row 2 is 1"},
        {"bitmap B\n colours\n . 000000\n end\n rows\n .x\n end\nend\n", 1, "uses 'x'"},
        {"bitmap B\n rows\n .\n end\nend\n", 1, "needs colours and rows"},
        {"bitmap B\n pixels\nend\n", 2, "expected one \"colours\""},
        {"cursor C 2 0\n colours\n . none\n end\n rows\n ..\n end\nend\n", 1, "hot spot"},
        {"cursor C\n colours\n . none\n end\n rows\n ..\n end\nend\n", 1, "X Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rc::Compilation result = Compile(c.text);
        // Exactly one error: the source with the colour "00000" also lacks rows, and that must not
        // be reported as a second fault.
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0].line, c.line);
        EXPECT_NE(result.errors[0].message.find(c.message), std::string::npos)
            << result.errors[0].message;
        EXPECT_TRUE(result.resources.empty());
    }
}

}  // namespace
