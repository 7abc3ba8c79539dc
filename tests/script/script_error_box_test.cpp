// The script error box as a person sees it over MainWindow: a CALL of a label that no
// line holds, at line 0002, with the script's caption.
#include <gtest/gtest.h>

#include "tests/common/golden.h"
#include "tests/common/program_run.h"

namespace {

TEST(ScriptErrorBox, Golden) {
    test::ProgramRun run;
    run.Write("LESSON.BAC",
              "Bac Data\r\nSET_BMPCAPTION \"Lesson 3\"\r\nDO\r\nCALL @MISSING_LABEL\r\n");
    ASSERT_EQ(run.Run("wait 300\nscreenshot error.png\nanswer ok\n", "LESSON.BAC"), 0)
        << run.Read("stderr.txt");
    ASSERT_EQ(run.Trace().back(), "exit 0");
    // The box, centred on the screen, and a little of MainWindow around it.
    win::gdi::Surface box = test::CutSurface(run.Screenshot("error.png"), 344, 300, 344, 168);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(box, "script_error_box"));
}

}  // namespace
