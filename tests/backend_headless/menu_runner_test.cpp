// The events file drives menus: the tests' own menu program (tests/programs/
// menu_program.cpp) chosen from by keys, by mouse and by accelerators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace {

TEST(MenuRunnerTest, KeysMouseAndAcceleratorsChooseAndGreyItemsRefuse) {
    test::ProgramRun run("tests/menu_program");
    int code = run.Run(
        // Alt and a mnemonic, then the item's mnemonic.
        "key alt+v\n"
        "key z\n"
        // Alt alone enters the bar; arrows and Enter.
        "key alt\n"
        "key right\n"
        "key right\n"
        "key right\n"
        "key enter\n"
        "key enter\n"
        // A click on File opens it, a click on its fourth row chooses 150.
        "click 40 52\n"
        "click 60 115\n"
        // The grey Merge cannot be chosen: a beep, and the menu stays until Esc.
        "key alt+f\n"
        "key m\n"
        "key esc\n"
        "key esc\n"
        // Accelerators: Ctrl+A sends 304; Ctrl+Ins's item is grey, so nothing.
        "key ctrl+a\n"
        "key ctrl+insert\n"
        "key alt+f4\n");
    EXPECT_EQ(code, 0) << run.Read("stderr.txt");
    EXPECT_EQ(run.Trace(), (std::vector<std::string>{
                               "caption class=\"MenuDemo\" text=\"menus\"",
                               "caption class=\"MenuDemo\" text=\"command 305\"",
                               "caption class=\"MenuDemo\" text=\"command 701\"",
                               "caption class=\"MenuDemo\" text=\"command 150\"",
                               "beep",
                               "caption class=\"MenuDemo\" text=\"command 304 by key\"",
                               "exit 0",
                           }));
}

}  // namespace
