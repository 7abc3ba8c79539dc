// Several files on the command line: the program opens one, so each gets a run of its
// own with the same layer options and program switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/sdl/sdl.h"

namespace {

using Args = std::vector<std::string>;

TEST(OneRunPerFile, SplitsFilesAndKeepsOptionsAndSwitches) {
    struct Case {
        const char* what;
        Args args;
        std::vector<Args> runs;
    };
    // In a split run the options come first, then the file, then the switches: a.bmp --scale=2
    // b.bmp gives --scale 2 a.bmp and --scale 2 b.bmp, the joined option now in two words. The --
    // goes only with the file that needs it, so b.bmp runs without one. With no file there is
    // still one run, its list empty.
    const Case cases[] = {
        {"no file", {}, {{}}},
        {"one file",
         {"--scale", "2", "a.bmp", "/show-min"},
         {{"--scale", "2", "a.bmp", "/show-min"}}},
        {"two files",
         {"--mount", "X:=/tmp", "a.bmp", "b.cs"},
         {{"--mount", "X:=/tmp", "a.bmp"}, {"--mount", "X:=/tmp", "b.cs"}}},
        {"switches go with every file",
         {"a.bmp", "/SHOW-MIN", "b.bmp"},
         {{"a.bmp", "/SHOW-MIN"}, {"b.bmp", "/SHOW-MIN"}}},
        {"an option's value is not a file",
         {"--trace", "t.txt", "--fullscreen", "a.bmp", "b.bmp", "c.bmp"},
         {{"--trace", "t.txt", "--fullscreen", "a.bmp"},
          {"--trace", "t.txt", "--fullscreen", "b.bmp"},
          {"--trace", "t.txt", "--fullscreen", "c.bmp"}}},
        {"a headless run stays whole",
         {"--headless", "--events", "e.txt", "a.bmp", "b.bmp"},
         {{"--headless", "--events", "e.txt", "a.bmp", "b.bmp"}}},
        {"options among the files go with every file",
         {"a.bmp", "--scale=2", "b.bmp"},
         {{"--scale", "2", "a.bmp"}, {"--scale", "2", "b.bmp"}}},
        {"a file that starts with - keeps its --",
         {"--", "-a.bmp", "b.bmp"},
         {{"--", "-a.bmp"}, {"b.bmp"}}},
        {"an absolute path is a file, not a switch",
         {"/home/u/a.bmp", "/home/u/b.bmp"},
         {{"/home/u/a.bmp"}, {"/home/u/b.bmp"}}},
    };
    // Whole lists are compared, so the order of the runs and of the arguments in them counts too.
    for (const Case& c : cases) {
        EXPECT_EQ(win::sdl::OneRunPerFile(c.args), c.runs) << c.what;
    }
}

}  // namespace
