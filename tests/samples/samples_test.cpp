// The demo pictures of samples/: each opens with the viewer's reader as what it is meant
// to show (a BMP of each bit count, a CS file of each method, one with a placement
// point), and each is what tools/samples draws, so no sample is broken or stale. The demo
// script runs through every choice to its end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/kernel_sandbox.h"
#include "tests/common/program_run.h"

namespace {

struct Sample {
    const char* name;
    const char* info;  // mirevo-tool info's line after the file name
};

const Sample kSamples[] = {
    {"BALLOON.CS", "format=CS method=2 width=80 height=104 bits=8 colours=256 x=56 y=24"},
    {"DEMO.BMP", "format=BMP method=- width=400 height=300 bits=8 colours=256 x=0 y=0"},
    {"LAKE.BMP", "format=BMP method=- width=240 height=160 bits=24 colours=0 x=0 y=0"},
    {"LIGHTHS.BMP", "format=BMP method=- width=320 height=200 bits=1 colours=2 x=0 y=0"},
    {"MOUNTAIN.CS", "format=CS method=1 width=320 height=240 bits=8 colours=17 x=0 y=0"},
    {"QUILT.CS", "format=CS method=0 width=256 height=192 bits=4 colours=11 x=0 y=0"},
    {"STILLIFE.BMP", "format=BMP method=- width=320 height=240 bits=4 colours=16 x=0 y=0"},
};

// Scripts of the samples, beside the pictures they show.
const char* const kScripts[] = {"DEMO.BAC"};

const std::string kSamplesDir = MIREVO_SOURCE_DIR "/samples";

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Shell(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Samples, EachOpensWithTheViewersReaderAsWhatItShows) {
    test::KernelSandbox sandbox;
    std::string out = sandbox.HostPath("info.txt");
    std::string command = "cd '" + sandbox.Work() + "' && '" MIREVO_BINARY_DIR "/mirevo-tool' info";
    for (const Sample& s : kSamples) command += " '" + kSamplesDir + "/" + s.name + "'";
    ASSERT_EQ(Shell(command + " >'" + out + "' 2>&1"), 0) << Slurp(out);
    std::istringstream lines(Slurp(out));
    for (const Sample& s : kSamples) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << s.name;
        std::string prefix = kSamplesDir + "/" + s.name + ": " + s.info + " packed=";
        EXPECT_EQ(line.substr(0, prefix.size()), prefix) << line;
    }
}

TEST(Samples, TheFolderHoldsEveryListedSampleAndNoOther) {
    std::set<std::string> listed, present;
    for (const Sample& s : kSamples) listed.insert(s.name);
    for (const char* name : kScripts) listed.insert(name);
    for (const auto& entry : std::filesystem::directory_iterator(kSamplesDir)) {
        present.insert(entry.path().filename().string());
    }
    EXPECT_EQ(present, listed);
}

TEST(Samples, AreWhatTheDrawingToolDraws) {
    test::KernelSandbox sandbox;
    std::string dir = sandbox.HostPath("drawn");
    std::filesystem::create_directory(dir);
    ASSERT_EQ(Shell("'" MIREVO_BINARY_DIR "/tools/samples/mirevo-draw-samples' '" + dir + "'"), 0);
    for (const Sample& s : kSamples) {
        std::string drawn = Slurp(dir + "/" + s.name);
        ASSERT_FALSE(drawn.empty()) << s.name;
        EXPECT_TRUE(drawn == Slurp(kSamplesDir + "/" + s.name))
            << s.name << " differs from what scripts/draw-samples draws; run it";
    }
}

// The demo script on the samples, headless: every line of its menu chosen in turn (the
// message window's lines from y 406, 16 apart), the balloon placed, a click on the lake,
// the end refused once and then confirmed.
TEST(Samples, TheDemoScriptRunsThroughEveryChoiceToItsEnd) {
    test::ProgramRun run;
    for (const auto& entry : std::filesystem::directory_iterator(kSamplesDir))
        std::filesystem::copy_file(entry.path(), run.Dir() / entry.path().filename());
    auto line = [](int i) { return "click 100 " + std::to_string(406 + 16 * i) + "\nwait 300\n"; };
    std::string events = "answer ok\nwait 300\n" + line(0) + "answer ok\nwait 300\n" + line(1) +
                         "click 100 178\nwait 300\nanswer ok\nwait 300\n" + line(2) + line(3) +
                         line(4) + "answer no\nwait 300\n" + line(4) + "answer yes\nwait 300\n";
    ASSERT_EQ(run.Run(events, "DEMO.BAC"), 0) << run.Read("stderr.txt");
    std::vector<std::string> seen;
    for (const std::string& t : run.Trace()) {
        if (t.rfind("caption class=\"Mirevo\"", 0) == 0 || t.rfind("box ", 0) == 0 ||
            t.rfind("exit", 0) == 0)
            seen.push_back(t);
    }
    const std::string demo = "Mirevista デモ";
    std::vector<std::string> expected = {
        "caption class=\"Mirevo\" text=\"Mirevista\"",
        "caption class=\"Mirevo\" text=\"アニメーション制御\"",
        "caption class=\"Mirevo\" text=\"" + demo + "\"",
        "box caption=\"" + demo +
            "\" text=\"ようこそ！ 見たい絵を選んでね。\" style=0x0030 answer=1",
        "caption class=\"Mirevo\" text=\"夕焼けの丘\"",
        "box caption=\"夕焼けの丘\" text=\"空に風船を浮かべる？\" style=0x0021 answer=1",
        "caption class=\"Mirevo\" text=\"夕焼けの丘と風船\"",
        "caption class=\"Mirevo\" text=\"湖と山 - 空か湖をクリックしてね\"",
        "box caption=\"湖と山\" text=\"山を映した湖ね。\" style=0x0030 answer=1",
        "caption class=\"Mirevo\" text=\"夜の灯台\"",
        "caption class=\"Mirevo\" text=\"花びんと果物\"",
        "box caption=\"" + demo + "\" text=\"おしまいにする？\" style=0x0024 answer=7",
        "box caption=\"" + demo + "\" text=\"おしまいにする？\" style=0x0024 answer=6",
        "exit 0",
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
