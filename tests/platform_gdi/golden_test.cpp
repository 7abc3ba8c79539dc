// The golden-image harness itself: a mismatch fails and leaves a picture to look at.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/common/golden.h"
#include "tests/platform_gdi/gdi_test_support.h"

namespace {

TEST(GoldenHarness, AMismatchFailsAndWritesBothPicturesSideBySide) {
    const char* remake = std::getenv("MIREVO_REMAKE_GOLDENS");
    // The test hands over a wrong picture under the name of a real golden, so it is skipped while
    // goldens are being re-made.
    if (remake && *remake && std::string(remake) != "0") GTEST_SKIP() << "re-making goldens";
    win::gdi::Surface golden;
    ASSERT_TRUE(win::gdi::ReadPng(
        std::string(MIREVO_SOURCE_DIR) + "/tests/golden/gdi_line_end_points.png", &golden));
    win::gdi::Surface wrong(golden.width(), golden.height());
    std::memcpy(wrong.data(), golden.data(), golden.size_bytes());
    // Flipping all 24 colour bits gives a different colour whatever the golden holds there.
    wrong.SetPixel(3, 4, golden.Pixel(3, 4) ^ 0xFFFFFF);
    std::string diff = std::string(MIREVO_BINARY_DIR) + "/golden-diff/gdi_line_end_points.png";
    // A picture left by an earlier run would otherwise satisfy the read below.
    std::filesystem::remove(diff);
    ::testing::AssertionResult result =
        mirevo::testing::MatchesGolden(wrong, "gdi_line_end_points");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(diff), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find("1 pixels differ"), std::string::npos);
    win::gdi::Surface written;
    ASSERT_TRUE(win::gdi::ReadPng(diff, &written));
    // Three panels and 8 pixels of spacing: a golden 21 wide gives 71, and the third panel starts
    // at 2 * 21 + 8 = 50.
    EXPECT_EQ(written.width(), golden.width() * 3 + 8);
    // The third panel marks the differing pixel red.
    EXPECT_EQ(written.Pixel(2 * golden.width() + 8 + 3, 4), RGB(255, 0, 0));
    std::filesystem::remove(diff);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(golden, "gdi_line_end_points"));
    // A name without a golden has to fail too, not pass for want of a comparison.
    EXPECT_FALSE(mirevo::testing::MatchesGolden(golden, "no_such_golden"));
    std::filesystem::remove(std::string(MIREVO_BINARY_DIR) + "/golden-diff/no_such_golden.png");
}

}  // namespace
