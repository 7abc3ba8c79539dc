// A start that cannot make the logo or the view: the program runs under the runner in
// this process, with the layer told that windows of that class cannot be made, and ends
// with message 30 and exit code 255.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "look/look.h"
#include "platform/backends/headless/runner.h"
#include "platform/user/user_backend.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/picture_files.h"
#include "win/entry.h"

namespace {

// The class whose windows cannot be made in the run.
const char* failing_class = "";

int StartWithoutClass(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    win::user::FailWindowsOfClass(failing_class);
    return MirevoMain(instance, previous, command_line, show);
}

class FatalStart : public ::testing::Test {
  protected:
    void TearDown() override {
        ResetMainWindow();
        ResetLook();
    }

    test::KernelSandbox sandbox_;
};

TEST_F(FatalStart, NoLogoOrNoViewEndsWithMessage30AndExitCode255) {
    test::pictures::Bytes bmp =
        test::pictures::BmpFile(test::pictures::MakePicture(8, 64, 40, false, 256, 3));
    sandbox_.WriteFile("work/a.bmp", std::string(bmp.begin(), bmp.end()));
    sandbox_.WriteFile("events.txt", "wait 100\nanswer ok\nwait 100\n");
    struct Case {
        const char* window_class;
        std::vector<std::string> command_line;
        const char* code;
    } cases[] = {
        // Without a file the logo is made first.
        {"KivLogo", {}, "9999"},
        {"Mirevo_Screen", {"a.bmp"}, "9996"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window_class);
        failing_class = c.window_class;
        std::string trace = sandbox_.HostPath("trace.txt");
        std::vector<std::string> args = {"--events", sandbox_.HostPath("events.txt"), "--trace",
                                         trace};
        args.insert(args.end(), c.command_line.begin(), c.command_line.end());
        EXPECT_EQ(win::headless::RunHeadless(args, StartWithoutClass), 255);
        std::ifstream in(trace);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(line.find(' ') + 1));
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "caption class=\"Mirevo\" text=\"Mirevista\"", "beep",
                             std::string("box caption=\"Mirevista\" "
                                         "text=\"プログラムを異常終了しちゃいます。（Error = ") +
                                 c.code + "）\" style=0x0010 answer=1",
                             "exit 255"}));
        ResetMainWindow();
        ResetLook();
    }
    failing_class = "";
}

}  // namespace
