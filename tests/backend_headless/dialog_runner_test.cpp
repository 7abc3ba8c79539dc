// Dialogs and message boxes under the runner: the tests' own dialog program
// (tests/programs/dialog_program.cpp) driven by an events file, checked by its trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace {

TEST(DialogRunnerTest, TheInputDialogAndAQuestionDrivenByAnEventsFile) {
    test::ProgramRun run("tests/dialog_program");
    int code = run.Run(
        "type o\n"
        "key enter\n"  // an empty value cannot be confirmed: the dialog stays
        "type 日本 abc\n"
        "key enter\n"
        "type m\n"
        "answer ignore\n"
        "type o\n"
        "key esc\n"
        "type o\n"
        "key alt+f4\n"  // closes the dialog: Cancel again
        "key alt+f4\n");
    EXPECT_EQ(code, 9) << run.Read("stderr.txt");
    EXPECT_EQ(run.Trace(), (std::vector<std::string>{
                               "caption class=\"Dialogs\" text=\"Dialogs\"",
                               "caption class=\"#32770\" text=\"データ入力\"",
                               "caption class=\"#32770\" text=\"Value\"",
                               "caption class=\"Dialogs\" text=\"日本 abc\"",
                               "box caption=\"Question\" text=\"Disk error\" style=0x0012 answer=5",
                               "caption class=\"Dialogs\" text=\"ignore\"",
                               "caption class=\"#32770\" text=\"データ入力\"",
                               "caption class=\"#32770\" text=\"Value\"",
                               "caption class=\"Dialogs\" text=\"cancelled 1\"",
                               "caption class=\"#32770\" text=\"データ入力\"",
                               "caption class=\"#32770\" text=\"Value\"",
                               "caption class=\"Dialogs\" text=\"cancelled 2\"",
                               "exit 9",
                           }));
}

}  // namespace
