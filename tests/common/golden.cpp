/*
 * Compares a rendered surface byte for byte with a stored PNG, and cuts pieces out of surfaces.
 * MatchesGolden takes one of two ways: it overwrites the golden when the environment asks for it,
 * or reads the golden and compares. On a mismatch it has SideBySide draw a three-panel picture and
 * puts a pixel count in the failure text. ScreenPart clamps its rectangle to the screen, then
 * leaves the copying to CutSurface.
 */
#include "tests/common/golden.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace mirevo::testing {

namespace {

std::string GoldenPath(const std::string& name) {
    return std::string(MIREVO_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

// actual | expected | difference (differing pixels red), 4 grey pixels apart.
win::gdi::Surface SideBySide(const win::gdi::Surface& actual, const win::gdi::Surface& expected) {
    // Each panel takes the larger width and height, so pictures of unequal size both fit. Widths
    // 10 and 12 give w = 12, a picture 44 wide and panels at 0, 16 and 32.
    int w = std::max(actual.width(), expected.width());
    int h = std::max(actual.height(), expected.height());
    win::gdi::Surface out(w * 3 + 8, h);
    out.Fill(RGB(128, 128, 128));
    auto put = [&](const win::gdi::Surface& s, int x0) {
        for (int y = 0; y < s.height(); ++y) {
            std::memcpy(out.Row(y) + x0 * 3, s.Row(y), s.stride());
        }
    };
    put(actual, 0);
    put(expected, w + 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The bounds are tested before either Pixel call. A pixel that only one picture has
            // counts as different, so the margin of the larger one turns red.
            bool in_a = x < actual.width() && y < actual.height();
            bool in_e = x < expected.width() && y < expected.height();
            bool same = in_a && in_e && actual.Pixel(x, y) == expected.Pixel(x, y);
            out.SetPixel(2 * w + 8 + x, y, same ? RGB(0, 0, 0) : RGB(255, 0, 0));
        }
    }
    return out;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const win::gdi::Surface& actual, const std::string& name) {
    std::string path = GoldenPath(name);
    const char* remake = std::getenv("MIREVO_REMAKE_GOLDENS");
    // Unset, empty and "0" mean compare; any other value, even "no", remakes the golden.
    if (remake && *remake && std::strcmp(remake, "0") != 0) {
        if (!win::gdi::WritePng(path, actual)) {
            return ::testing::AssertionFailure() << "cannot write golden " << path;
        }
        return ::testing::AssertionSuccess() << "golden remade: " << path;
    }
    win::gdi::Surface expected;
    bool have = win::gdi::ReadPng(path, &expected);
    // The sizes must match first: memcmp takes its length from actual and could read past a
    // smaller golden.
    if (have && expected.width() == actual.width() && expected.height() == actual.height() &&
        std::memcmp(expected.data(), actual.data(), actual.size_bytes()) == 0) {
        return ::testing::AssertionSuccess();
    }
    std::string dir = std::string(MIREVO_BINARY_DIR) + "/golden-diff";
    std::filesystem::create_directories(dir);
    std::string diff = dir + "/" + name + ".png";
    const win::gdi::Surface none;
    win::gdi::WritePng(diff, SideBySide(actual, have ? expected : none));
    int differing = 0;
    if (have) {
        // Counts only the area both pictures share, so pictures of different size can fail with 0
        // pixels differing; the sizes in the message then tell why.
        for (int y = 0; y < std::min(actual.height(), expected.height()); ++y) {
            for (int x = 0; x < std::min(actual.width(), expected.width()); ++x) {
                differing += actual.Pixel(x, y) != expected.Pixel(x, y);
            }
        }
    }
    auto failure = ::testing::AssertionFailure();
    if (!have) {
        failure << "no golden " << path << " (make it with scripts/remake-goldens)";
    } else {
        failure << "differs from " << path << ": " << actual.width() << "x" << actual.height()
                << " against " << expected.width() << "x" << expected.height() << ", " << differing
                << " pixels differ";
    }
    return failure << "; actual | expected | difference written to " << diff;
}

}  // namespace mirevo::testing

namespace test {

win::gdi::Surface CutSurface(const win::gdi::Surface& from, int x, int y, int w, int h) {
    win::gdi::Surface out(w, h);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // With x = -2, columns 0 and 1 come out black and column 2 holds source column 0.
            bool inside =
                x + col >= 0 && x + col < from.width() && y + row >= 0 && y + row < from.height();
            out.SetPixel(col, row, inside ? from.Pixel(x + col, y + row) : RGB(0, 0, 0));
        }
    }
    return out;
}

win::gdi::Surface ScreenPart(const RECT& r) {
    const win::gdi::Surface& screen = win::gdi::Screen();
    int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
    int right = std::min<int>(r.right, screen.width());
    int bottom = std::min<int>(r.bottom, screen.height());
    // A rectangle wholly off the screen leaves right below left; the difference is raised to 0
    // instead of becoming a negative width.
    return CutSurface(screen, left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

}  // namespace test
