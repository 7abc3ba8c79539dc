// The program's command line made from the host's arguments: the file as a DOS path
// (an absolute host path too, as a desktop's file manager passes it), then the switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "tests/common/kernel_sandbox.h"

namespace {

TEST(ProgramCommandLine, TheFileBecomesADosPathAndTheSwitchesStay) {
    test::KernelSandbox sandbox;
    sandbox.WriteFile("work/pic.bmp", "BM");
    sandbox.MakeDir("elsewhere");
    sandbox.WriteFile("elsewhere/Far.bmp", "BM");
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"pic.bmp"}, "D:\\PIC.BMP"},
        {{sandbox.Work() + "/pic.bmp"}, "D:\\PIC.BMP"},
        {{sandbox.HostPath("elsewhere/Far.bmp"), "/show-min"}, "E:\\FAR.BMP /show-min"},
        {{"pic.bmp", "/show-min", "/show-hide"}, "D:\\PIC.BMP /show-min /show-hide"},
        {{"/show-min"}, "/show-min"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::headless::ProgramCommandLine(c.args), c.line) << c.line;
    }
}

}  // namespace
