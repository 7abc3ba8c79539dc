// The runner, driving the tests' own window program (tests/programs/demo_program.cpp)
// as the real program is driven: events in, trace and exit code out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace {

class RunnerTest : public ::testing::Test {
  protected:
    test::ProgramRun run_{"tests/demo_program"};
};

TEST_F(RunnerTest, TheTraceSaysWhatAPersonWouldHaveSeenAndHeard) {
    run_.Write("a.bmp", "x");
    int code = run_.Run(
        "wait 2500\n"
        "click 100 100\n"
        "answer yes\n"
        "type be\n"
        "drop a.bmp a.bmp\n"
        "key alt+f4\n",
        "pic.bmp /show-min");
    EXPECT_EQ(code, 7);
    EXPECT_EQ(run_.Read("trace.txt"),
              "0 caption class=\"Demo\" text=\"Demo D:\\\\PIC.BMP /show-min\"\n"
              "2508 box caption=\"Demo\" text=\"Save\\r\\\"changes\\\"?\" style=0x0023 answer=6\n"
              "2508 caption class=\"Demo\" text=\"Demo - yes\"\n"
              "2511 beep\n"
              "2514 exec cmd=\"NOTEPAD.EXE readme.txt\" show=1 result=2\n"
              "2516 caption class=\"Demo\" text=\"2 dropped\"\n"
              "2519 exit 7\n");
}

TEST_F(RunnerTest, EventsEndingFirstLeaveTheProgramRunning) {
    EXPECT_EQ(run_.Run("wait 3000\n", "--screenshot end.png --screen 640x480"), 0);
    EXPECT_EQ(run_.Read("trace.txt"), "0 caption class=\"Demo\" text=\"Demo \"\n3002 running\n");
    win::gdi::Surface shot = run_.Screenshot("end.png");
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 480);
}

TEST_F(RunnerTest, TheProgramsOwnExitCodeComesBack) {
    EXPECT_EQ(run_.Run("type q\nwait 10000\n"), 5);
    EXPECT_NE(run_.Read("trace.txt").find(" exit 5\n"), std::string::npos);
}

TEST_F(RunnerTest, AProgramThatNeverTakesWmQuitIsEndedAfterTheEvents) {
    EXPECT_EQ(run_.Run("type w\nwait 500\n"), 0);
    std::string trace = run_.Read("trace.txt");
    EXPECT_NE(trace.find(" running\n"), std::string::npos) << trace;
}

TEST_F(RunnerTest, ABadEventsFileStopsBeforeAnythingRuns) {
    EXPECT_EQ(run_.Run("wait 100\nclick 1\n"), 2);
    EXPECT_NE(run_.Read("stderr.txt").find("events.txt:2: click: expected X Y"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(run_.Dir() / "trace.txt"));
}

TEST_F(RunnerTest, AnEventsLineTooLongStopsBeforeAnythingRuns) {
    EXPECT_EQ(run_.Run("wait 100\ntype " + std::string(100000, 'x') + "\nwait 1\n"), 2);
    EXPECT_NE(run_.Read("stderr.txt").find("events.txt:2: the line is longer than 8192 bytes"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(run_.Dir() / "trace.txt"));
}

// A screenshot that cannot be written fails the run and costs nothing that was there.
TEST_F(RunnerTest, AScreenshotThatCannotBeWrittenKeepsWhatWasThere) {
    run_.Write("keep.png", "my picture");
    std::filesystem::permissions(run_.Dir() / "keep.png", std::filesystem::perms::owner_read);
    std::filesystem::create_directory(run_.Dir() / "x.png");
    std::string dir = run_.Dir().string();
    EXPECT_EQ(run_.Run("wait 10\nscreenshot \"" + dir + "/x.png\"\n"), 1);
    EXPECT_EQ(run_.Run("wait 10\n", "--screenshot '" + dir + "/keep.png'"), 1);
    EXPECT_EQ(run_.Read("keep.png"), "my picture");
    EXPECT_TRUE(std::filesystem::is_directory(run_.Dir() / "x.png"));
}

// With every letter taken by a mount of its own, a file from elsewhere cannot be
// dropped: a box says so and the files that have a place are dropped all the same.
TEST_F(RunnerTest, ADropWithNoLetterLeftSaysSo) {
    run_.Write("a.bmp", "x");
    // A folder outside the run's folder (its start drive D:).
    std::string elsewhere = std::filesystem::temp_directory_path() / "mirevo-drop-XXXXXX";
    ASSERT_TRUE(mkdtemp(elsewhere.data()));
    std::ofstream(elsewhere + "/b.bmp") << "x";
    std::string mounts, dir = run_.Dir().string();
    for (char letter = 'E'; letter <= 'Z'; ++letter) {
        mounts += std::string(" --mount ") + letter + ":='" + dir + "'";
    }
    // The box speaks the layer's language: Japanese, or English when the settings ask.
    const char* said[] = {
        "caption=\"ファイルのドロップ\" "
        "text=\"ドライブ名に空きがないため、次のファイルはドロップできません。\\r",
        "caption=\"Dropped Files\" "
        "text=\"No drive letter is free: these files cannot be dropped.\\r"};
    for (const char* text : said) {
        if (text == said[1]) run_.Write("config/mirevo/layer.ini", "[Layer]\nLanguage=English\n");
        int code = run_.Run(
            "move 100 100\ndrop a.bmp " + elsewhere + "/b.bmp\nwait 100\nanswer ok\n", mounts);
        EXPECT_EQ(code, 0) << run_.Read("stderr.txt");
        std::string all;
        for (const std::string& line : run_.Trace()) all += line + "\n";
        EXPECT_NE(all.find(text + elsewhere + "/b.bmp\" style=0x0030 answer=1"), std::string::npos)
            << all;
        EXPECT_NE(all.find("text=\"1 dropped\""), std::string::npos) << all;
    }
    std::filesystem::remove_all(elsewhere);
}

// The program is given a DOS path it can open: a backslash in a host name is part of the
// name (its alias stands for it), and a folder too deep for a DOS path gets a letter.
TEST_F(RunnerTest, AFileOnTheCommandLineBecomesADosPathItCanOpen) {
    run_.Write("a\\b.bmp", "x");
    std::string deep;
    for (int i = 0; i < 20; ++i) deep += "folder" + std::to_string(i) + "/";
    run_.Write(deep + "deep.bmp", "x");
    struct Case {
        std::string arg, caption;
    } cases[] = {
        {"'a\\b.bmp'", "Demo D:\\\\A_B~1.BMP"},
        {"'" + run_.Dir().string() + "/" + deep + "deep.bmp'", "Demo E:\\\\DEEP.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(run_.Run("wait 10\n", c.arg), 0);
        EXPECT_EQ(run_.Trace().at(0), "caption class=\"Demo\" text=\"" + c.caption + "\"");
    }
}

TEST_F(RunnerTest, AnAnswerWithNoBoxUpFails) {
    EXPECT_EQ(run_.Run("wait 100\nanswer ok\n"), 1);
    EXPECT_NE(run_.Read("stderr.txt").find("events.txt:2: answer: no message box is up"),
              std::string::npos);
}

TEST_F(RunnerTest, CloseEndsTheSessionAsWindowsDid) {
    EXPECT_EQ(run_.Run("wait 10\nclose\n"), 7);
    EXPECT_NE(run_.Read("trace.txt").find(" exit 7\n"), std::string::npos);
}

TEST_F(RunnerTest, AFixedSeedFixesTheRandomNumbers) {
    // The first number after srand(1) is (1 * 214013 + 2531011) >> 16 = 41; after
    // srand(2), (2 * 214013 + 2531011) >> 16 = 45, whatever the program seeds with.
    run_.Run("wait 1234\ntype r\n", "--seed 1");
    EXPECT_NE(run_.Read("trace.txt").find("text=\"41\""), std::string::npos)
        << run_.Read("trace.txt");
    run_.Run("wait 4321\ntype r\n", "--seed 2");
    EXPECT_NE(run_.Read("trace.txt").find("text=\"45\""), std::string::npos)
        << run_.Read("trace.txt");
}

TEST_F(RunnerTest, BadOptionsAreRefused) {
    EXPECT_EQ(run_.Run("", "--screen 10x10"), 2);
    EXPECT_EQ(run_.Run("", "--seed many"), 2);
    EXPECT_EQ(run_.Run("", "--frobnicate"), 2);
}

}  // namespace
