// Golden images: a picture compared pixel for pixel with a PNG in tests/golden/.
// MIREVO_REMAKE_GOLDENS=1 (scripts/remake-goldens) writes the goldens anew instead.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi_internal.h"

namespace mirevo::testing {

// Passes when the pixels equal tests/golden/NAME.png. On a mismatch it writes actual,
// expected and the differing pixels side by side to BUILD/golden-diff/NAME.png and
// says where.
::testing::AssertionResult MatchesGolden(const win::gdi::Surface& actual, const std::string& name);

}  // namespace mirevo::testing

namespace test {

// The part of a picture from (x, y), w x h; black where it lies outside the picture.
win::gdi::Surface CutSurface(const win::gdi::Surface& from, int x, int y, int w, int h);
// The part of the screen inside r (screen coordinates), held to the screen.
win::gdi::Surface ScreenPart(const RECT& r);

}  // namespace test
