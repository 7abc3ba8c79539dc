// mirevo-tool render and check, run as users run them; animated PNGs are read back by
// apngdis (Debian package apngdis), a reader that is not ours.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "tests/common/colour_pictures.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/picture_files.h"

namespace {

using test::pictures::Bytes;

using Outcome = test::CommandOutcome;

class RenderAndCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        Put("bg.bmp", test::SolidBmp(64, 48, RGB(0, 0, 255)));
        Put("a.bmp", test::SolidBmp(16, 16, RGB(255, 0, 0)));
        Put("b.bmp", test::SolidBmp(16, 16, RGB(0, 255, 0)));
    }
    Outcome Run(const std::string& command) { return sandbox_.RunInWork(command); }
    Outcome Tool(const std::string& args) {
        return Run("'" MIREVO_BINARY_DIR "/mirevo-tool' " + args);
    }
    void Put(const std::string& name, const Bytes& file) {
        sandbox_.WriteFile("work/" + name, std::string(file.begin(), file.end()));
    }
    void PutText(const std::string& name, const std::string& text) {
        sandbox_.WriteFile("work/" + name, text);
    }
    std::string Work(const std::string& name) const { return sandbox_.Work() + "/" + name; }

    // The frames' delays in ms, as apngdis reads the animated PNG (its frames stay in
    // a folder of their own for pixel checks).
    std::vector<long> ReadBack(const std::string& name) {
        std::filesystem::create_directory(Work("back"));
        std::filesystem::copy_file(Work(name), Work("back/" + name));
        Outcome r = Run("cd back && apngdis '" + name + "' f");
        EXPECT_EQ(r.status, 0) << "apngdis (package apngdis) must be installed: " << r.out << r.err;
        std::vector<long> delays;
        for (int i = 1;; ++i) {
            std::string text = sandbox_.ReadFile("work/back/f" + Number(i) + ".txt");
            if (text.empty()) break;
            long num = 0, den = 1;
            EXPECT_EQ(std::sscanf(text.c_str(), "delay=%ld/%ld", &num, &den), 2) << text;
            delays.push_back(num * 1000 / (den ? den : 1));
        }
        count_width_ = 0;
        return delays;
    }
    // apngdis numbers its frames with as many digits as the count needs.
    std::string Number(int i) {
        if (count_width_ == 0) {
            for (int w = 1; w < 6 && count_width_ == 0; ++w) {
                std::string one = std::string(static_cast<std::size_t>(w - 1), '0') + "1";
                if (sandbox_.Exists("work/back/f" + one + ".txt")) count_width_ = w;
            }
        }
        std::string n = std::to_string(i);
        while (static_cast<int>(n.size()) < count_width_) n = "0" + n;
        return n;
    }
    win::gdi::Surface Frame(int i) {
        win::gdi::Surface s;
        EXPECT_TRUE(win::gdi::ReadPng(Work("back/f" + Number(i) + ".png"), &s));
        return s;
    }

    test::KernelSandbox sandbox_;
    int count_width_ = 0;
};

TEST_F(RenderAndCheck, APlayListsFramesLastWhatItsTimesSay) {
    PutText("show.bca",
            "Bca Data\r\nTIM_SET no_auto min 2 max 2\r\nNOL_SET bg.bmp\r\n"
            "NOL_OFF a.bmp b.bmp NO_LOOP 1 250\r\n");
    Outcome r = Tool("render show.bca -o show.png --seconds 5 --window");
    ASSERT_EQ(r.status, 0) << r.err;
    // The first tick comes 200 ms after loading; a frame lasts the interval of 250 ms, and
    // the sequence's last frame stays through the pause of 2 x 500 + 1 ms; the last
    // frame runs to the end at 5 s.
    std::vector<long> expected{200};
    long t = 200;
    while (t + 250 < 5000) {
        expected.push_back(250);
        t += 250;
        long stay = std::min<long>(1001, 5000 - t);
        expected.push_back(stay);
        t += stay;
    }
    EXPECT_EQ(ReadBack("show.png"), expected);
    // Frames at each change into a folder come with their durations for ffmpeg's concat.
    r = Tool("render show.bca -o changes --seconds 5 --on-change --window");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string list;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "file '%06zu.png'\nduration %f\n", i + 1,
                      expected[i] / 1000.0);
        list += entry;
    }
    EXPECT_EQ(sandbox_.ReadFile("work/changes/frames.ffconcat"), list);
    // Frame 2 shows a.bmp over the background of frame 1, frame 3 b.bmp in its place.
    win::gdi::Surface first = Frame(1), a = Frame(2), b = Frame(3);
    ASSERT_GT(a.width(), 0);
    ASSERT_EQ(first.width(), a.width());
    int x = -1, y = -1;
    for (int py = 0; py < a.height() && x < 0; ++py) {
        for (int px = 0; px < a.width(); ++px) {
            if (a.Pixel(px, py) == RGB(255, 0, 0) && first.Pixel(px, py) == RGB(0, 0, 255)) {
                x = px;
                y = py;
                break;
            }
        }
    }
    ASSERT_GE(x, 0) << "no red frame in frame 2";
    EXPECT_EQ(first.Pixel(x, y), RGB(0, 0, 255));
    EXPECT_EQ(b.Pixel(x + 15, y + 15), RGB(0, 255, 0));

    // The same run as numbered frames at 10 a second: 50 files, each whole.
    r = Tool("render show.bca -o frames --seconds 5 --fps 10 --window");
    ASSERT_EQ(r.status, 0) << r.err;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Work("frames"))) {
        EXPECT_EQ(e.path().extension(), ".png") << e.path();
        ++files;
    }
    EXPECT_EQ(files, 50);
    win::gdi::Surface at_300;  // 300 ms: a.bmp since 200
    ASSERT_TRUE(win::gdi::ReadPng(Work("frames/000004.png"), &at_300));
    EXPECT_EQ(at_300.Pixel(x, y), RGB(255, 0, 0));
}

// Ctrl+C ends a long render with whole files: the animated PNG holds the frames up to
// there, as the message says, and a folder holds whole frames and no half-written one.
TEST_F(RenderAndCheck, AnInterruptedRenderLeavesWholeFiles) {
    PutText("long.bca",
            "Bca Data\r\nTIM_SET no_auto min 1 max 1\r\nNOL_SET bg.bmp\r\n"
            "NOL_OFF a.bmp b.bmp LP_LOOP 1 100\r\n");
    // A day of virtual time takes minutes; the interrupt comes once frames are being
    // written (the file made beside the output, or the first frame in the folder).
    auto interrupted = [&](const std::string& output, const std::string& writing) {
        return Run("{ '" MIREVO_BINARY_DIR "/mirevo-tool' render long.bca -o " + output +
                   " --seconds 86400 --window & pid=$!; for i in $(seq 1 1000); do "
                   "ls " +
                   writing +
                   " >/dev/null 2>&1 && break; sleep 0.01; done; kill -INT $pid; wait $pid; }");
    };
    Outcome r = interrupted("long.png", "long.png.~*");
    ASSERT_EQ(r.status, 130) << r.err;
    int frames = 0;
    std::size_t at = r.err.find(" holds the ");
    ASSERT_NE(at, std::string::npos) << r.err;
    ASSERT_EQ(std::sscanf(r.err.c_str() + at, " holds the %d frames", &frames), 1) << r.err;
    EXPECT_GT(frames, 0);
    EXPECT_EQ(ReadBack("long.png").size(), static_cast<std::size_t>(frames));
    r = interrupted("folder", "folder/000001.png");
    ASSERT_EQ(r.status, 130) << r.err;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Work("folder"))) {
        ASSERT_EQ(e.path().extension(), ".png") << e.path();
        win::gdi::Surface s;
        EXPECT_TRUE(win::gdi::ReadPng(e.path().string(), &s)) << e.path();
        ++files;
    }
    EXPECT_GT(files, 0);
    // Nothing half-made is left beside the outputs.
    for (const auto& e : std::filesystem::directory_iterator(sandbox_.Work())) {
        EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << e.path();
    }
}

// The progress line is for a person at a terminal (script(1) gives the tool one), is
// taken away at the end, and is never written into a file or a pipe. --screen sizes the
// screen that the frames show.
TEST_F(RenderAndCheck, TheProgressLineIsShownOnATerminalOnly) {
    PutText("show.bca", "Bca Data\r\nNOL_SET bg.bmp\r\nNOL_OFF a.bmp b.bmp LP_LOOP 1 100\r\n");
    const std::string render =
        "'" MIREVO_BINARY_DIR "/mirevo-tool' render show.bca -o show.png --seconds 3";
    Outcome r = Run("script -qec \"" + render + " --window\" /dev/null");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("render: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" of 3.0 s, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" frames"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "\r\033[K") << r.out;
    // Into a file, on a screen of another size: nothing said, frames of the whole screen.
    r = Run(render + " --screen 320x240");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(ReadBack("show.png").empty());
    win::gdi::Surface first = Frame(1);
    EXPECT_EQ(first.width(), 320);
    EXPECT_EQ(first.height(), 240);
}

// --seed fixes the random pauses between sequences: the same seed renders the same file,
// another seed other pauses.
TEST_F(RenderAndCheck, TheSeedMakesARenderRepeatable) {
    PutText("random.bca",
            "Bca Data\r\nTIM_SET no_auto min 1 max 9\r\nNOL_SET bg.bmp\r\n"
            "NOL_OFF a.bmp b.bmp NO_LOOP 1 100\r\n");
    for (const char* run : {"5 -o five.png", "5 -o again.png", "6 -o six.png"}) {
        Outcome r = Tool(std::string("render random.bca --seconds 20 --window --seed ") + run);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_GT(ReadBack("five.png").size(), 4u);
    EXPECT_EQ(sandbox_.ReadFile("work/five.png"), sandbox_.ReadFile("work/again.png"));
    EXPECT_NE(sandbox_.ReadFile("work/five.png"), sandbox_.ReadFile("work/six.png"));
}

// A name that leads to one of the presentation's own pictures (by a link) is not written
// over, as the animated PNG or as a frame in the folder; a render's own file is replaced.
TEST_F(RenderAndCheck, AnOutputThatHoldsAnotherKindOfFileIsNotWrittenOver) {
    PutText("one.bca", "Bca Data\r\nNOL_SET bg.bmp\r\nNOL_OFF a.bmp b.bmp NO_LOOP 1 100\r\n");
    std::string picture = sandbox_.ReadFile("work/a.bmp");
    std::filesystem::create_directory(Work("frames"));
    std::filesystem::create_symlink(Work("a.bmp"), Work("x.png"));
    std::filesystem::create_symlink(Work("a.bmp"), Work("frames/000002.png"));
    for (const char* out : {"x.png", "frames"}) {
        Outcome r = Tool(std::string("render one.bca --seconds 2 -o ") + out);
        EXPECT_EQ(r.status, 2) << out;
        EXPECT_NE(r.err.find("holds something other than a PNG"), std::string::npos) << r.err;
    }
    EXPECT_EQ(sandbox_.ReadFile("work/a.bmp"), picture);
    EXPECT_FALSE(sandbox_.Exists("work/frames/000001.png"));
    for (int i = 0; i < 2; ++i) {
        Outcome r = Tool("render one.bca --seconds 2 -o own.png");
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

constexpr char kBoxes[] =
    "Bac Data\r\nDSP_BMP bg.bmp\r\nMSG_BOX BEEP_OFF IDYESNO Question \"Go on?\"\r\n"
    "IF_IDNO END\r\nDSP_BMP a.bmp\r\nMSG_BOX BEEP_OFF IDOK Done \"Finished\"\r\nEND\r\n";

TEST_F(RenderAndCheck, AScriptsBoxesAreAnsweredFromTheEvents) {
    PutText("boxes.bac", kBoxes);
    PutText("answers.txt", "wait 1000\nanswer YES\nwait 500\nanswer OK\n");
    Outcome r = Tool("render boxes.bac -o boxes.apng --events answers.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<long> delays = ReadBack("boxes.apng");
    // The question with the background, then the last box over a.bmp; then the script ends.
    ASSERT_EQ(delays.size(), 2u);
    EXPECT_GE(delays[0], 1000);
    EXPECT_LT(delays[0], 1100);
    EXPECT_GE(delays[1], 500);
    EXPECT_LT(delays[1], 600);
}

TEST_F(RenderAndCheck, ABoxThatNothingAnswersEndsTheRender) {
    PutText("boxes.bac", kBoxes);
    PutText("answers.txt", "wait 1000\nanswer YES\n");
    for (const char* events : {"", " --events answers.txt"}) {
        SCOPED_TRACE(events);
        Outcome r = Tool(std::string("render boxes.bac -o out/boxes.png") + events);
        EXPECT_EQ(r.status, 1);
        const char* box = *events ? "\"Done\" (Finished)" : "\"Question\" (Go on?)";
        EXPECT_NE(r.err.find(std::string("a message box ") + box + " is up"), std::string::npos)
            << r.err;
    }
    // A dialog (INP_BOX) too: named, or answered by a key.
    PutText("input.bac",
            "Bac Data\r\nDSP_BMP bg.bmp\r\nINP_BOX Folder \"Where to?\" c:\\app\r\nEND\r\n");
    Outcome r = Tool("render input.bac -o out/input.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the dialog \"Folder\" is up"), std::string::npos) << r.err;
    PutText("enter.txt", "wait 300\nkey enter\n");
    r = Tool("render input.bac -o input.png --events enter.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sandbox_.Exists("work/input.png"));
    // Nothing is left: no animated PNG and no half-written file.
    std::filesystem::create_directories(Work("out"));
    EXPECT_TRUE(std::filesystem::is_empty(Work("out")));
    EXPECT_FALSE(sandbox_.Exists("work/out/boxes.png"));
}

TEST_F(RenderAndCheck, AScriptsChoicesAreMadeFromTheEventsOrEndTheRender) {
    PutText("pick.bac",
            "Bac Data\r\nDSP_BMP bg.bmp\r\nSET_MSGCAPTION Pick\r\nSET_MSG One\r\n"
            "SET_MSG Two\r\nDSP_MSG x\r\nIF_SEL1 THEN\r\nDSP_BMP a.bmp\r\nEND_IF\r\nWAIT_MOUSE\r\n"
            "END\r\n");
    Outcome r = Tool("render pick.bac -o pick.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the choices \"Pick\" (DSP_MSG) are up"), std::string::npos) << r.err;
    EXPECT_FALSE(sandbox_.Exists("work/pick.png"));
    // The MessageWindow's first line, clicked: a.bmp is shown, and the script waits for a
    // click, which ends the render.
    PutText("click.txt", "wait 300\nclick 30 166\n");
    r = Tool("render pick.bac -o pick.png --events click.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<long> delays = ReadBack("pick.png");
    ASSERT_EQ(delays.size(), 2u);
    win::gdi::Surface last = Frame(2);
    bool red = false;
    for (int y = 0; y < last.height() && !red; ++y) {
        for (int x = 0; x < last.width() && !red; ++x) red = last.Pixel(x, y) == RGB(255, 0, 0);
    }
    EXPECT_TRUE(red);
    // An event that fails (an answer with no box up) leaves nothing either.
    PutText("wrong.txt", "wait 300\nclick 30 166\nwait 100\nanswer OK\n");
    std::filesystem::remove(Work("pick.png"));
    r = Tool("render pick.bac -o pick.png --events wrong.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("wrong.txt:4: answer: no message box is up"), std::string::npos) << r.err;
    EXPECT_FALSE(sandbox_.Exists("work/pick.png"));
}

// A script with one fault of each kind, on the line the comment at its end names.
TEST_F(RenderAndCheck, CheckNamesEachFaultOfAScriptOnItsLine) {
    Put("broken.bmp", Bytes{'B', 'M', 1, 2, 3});
    std::string deep;
    for (int i = 0; i < 41; ++i) deep += "DO\r\n";
    std::string loops;
    for (int i = 0; i < 41; ++i) loops += "LOOP\r\n";
    PutText("faults.bac",
            "a heading\r\n"                      // 1
            "Bac Data\r\n"                       // 2
            "@START\r\n"                         // 3
            "@UNUSED\r\n"                        // 4: never named
            "GOTO @NOWHERE\r\n"                  // 5: no such label
            "IF_FLAG1 THEN\r\n"                  // 6: no END_IF
            "SKIP\r\n"                           // 7: no END_SKIP
            "LOOP\r\n"                           // 8: no DO
            "just words\r\n"                     // 9: comments
            "DSP_BMP missing.bmp\r\n"            // 10: no such file
            "DSP_BMP broken.bmp\r\n"             // 11: unreadable
            "@A_LABEL_OF_MORE_THAN_20\r\n"       // 12: cut
            "CALL @START\r\n"                    // 13
            "GOTO @A_LABEL_OF_MORE_THAN_20\r\n"  // 14
                + deep +                         // 15 to 55: the 41st DO on 55
                loops +                          // 56 to 96
                "CALL @NOCALL\r\n"               // 97: no such label
                "IF_INI Key value @NOINI\r\n"    // 98: no such label
                "SET_MSG\r\n");                  // 99: the argument is missing
    Outcome r = Tool("check --comments faults.bac");
    EXPECT_EQ(r.status, 1) << r.err;
    struct Expected {
        int line;
        const char* text;
    } expected[] = {
        {4, "warning: the label @UNUSED is never jumped to or called"},
        {5, "error: GOTO: the target \"@NOWHERE\" names no label"},
        {6, "error: IF_FLAG1 ... THEN has no END_IF"},
        {7, "error: SKIP has no END_SKIP"},
        {8, "error: LOOP has no DO before it"},
        {9, "warning: \"just\" is neither a command nor a label"},
        {9, "warning: \"words\" is neither a command nor a label"},
        {10, "error: DSP_BMP: the file \"missing.bmp\" does not exist"},
        {11, "error: DSP_BMP: the picture \"broken.bmp\" cannot be read"},
        {12, "warning: \"@A_LABEL_OF_MORE_THAN_20\" is longer than 20 characters"},
        {55, "error: DO nested deeper than 40"},
        {97, "error: CALL: the target \"@NOCALL\" names no label"},
        {98, "error: IF_INI: the target \"@NOINI\" names no label"},
        {99, "error: SET_MSG (line 99) has no argument"},
    };
    std::istringstream lines(r.out);
    std::string got;
    std::size_t n = 0;
    while (std::getline(lines, got)) {
        ASSERT_LT(n, std::size(expected)) << "more lines than expected: " << got;
        std::string start = "faults.bac:" + std::to_string(expected[n].line) + ": ";
        EXPECT_EQ(got.rfind(start + expected[n].text, 0), 0u) << got;
        ++n;
    }
    EXPECT_EQ(n, std::size(expected)) << r.out;
    // Without --comments the comment words are not said; the rest is the same.
    r = Tool("check faults.bac");
    EXPECT_EQ(r.out.find("neither a command"), std::string::npos);
    EXPECT_NE(r.out.find("faults.bac:5: error"), std::string::npos);
}

TEST_F(RenderAndCheck, CheckNamesEachFaultOfAPlayListOnItsLine) {
    PutText("faults.bca",
            "Bca Data\r\n"                              // 1
            "NOL_SET bg.bmp\r\n"                        // 2
            "NOL_OFF a.bmp none.bmp\r\n"                // 3: none.bmp is missing
            "  a_very_long_name.bmp NO_LOOP 3 100\r\n"  // 4: longer than a slot holds
            "NXT_SET later.bca 20\r\n"                  // 5: no such file
            "NOL_MAG a.bmp\r\n"                         // 6: after a block
            "DSK_POS 1 2\r\n"                           // 7: not a desktop play list
            "NOL_OF2 a.bmp LP_LOOP\r\n");               // 8: the interval is missing
    Outcome r = Tool("check faults.bca");
    EXPECT_EQ(r.status, 1);
    for (const char* line : {
             "faults.bca:3: error: the picture \"none.bmp\" cannot be read: message ",
             "faults.bca:4: error: the picture's name \"a_very_long_name.bmp\" is longer than 13",
             "faults.bca:5: error: the file \"later.bca\" that NXT_SET opens later does not exist",
             "faults.bca:6: warning: NOL_MAG after NOL_OFF (line 3)",
             "faults.bca:7: warning: DSK_POS counts only in a desktop play list",
             "faults.bca:8: error: the file ends inside the arguments of NOL_OF2 (from line 8)",
         }) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    // The 101st frame and the 21st cel, each on its own line.
    std::string frames = "Bca Data\r\nNOL_SET bg.bmp\r\nNOL_OFF\r\n";
    for (int i = 0; i < 101; ++i) frames += "a.bmp\r\n";
    PutText("frames.bca", frames + "NO_LOOP 1 100\r\n");
    std::string cels = "Bca Data\r\nNOL_SET bg.bmp\r\nNOL_OF2\r\n";
    for (int i = 0; i < 21; ++i) cels += "b.bmp\r\n";
    PutText("cels.bca", cels + "LP_LOOP 100\r\n");
    r = Tool("check frames.bca cels.bca");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "frames.bca:104: error: more than 100 frames: the load ends here\n"
              "cels.bca:24: error: more than 20 cels: the load ends here\n");
    PutText("plain.pca", "no header here\r\n");
    r = Tool("check plain.pca");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "plain.pca:1: error: no \"Bca Data\" line: this is not read as a play list\n");
    // A file that cannot be read is exit 2.
    r = Tool("check plain.pca gone.bac");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("gone.bac: cannot be opened"), std::string::npos) << r.err;
}

// What is not a file is refused at once by its name: check never waits on a pipe nor
// reads a device without end.
TEST_F(RenderAndCheck, CheckRefusesPipesDevicesAndFoldersAtOnce) {
    ASSERT_EQ(mkfifo(Work("pipe.bac").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", Work("zero.bca"));
    std::filesystem::create_directory(Work("folder.bca"));
    PutText("good.bca", "Bca Data\r\nNOL_SET bg.bmp\r\n");
    Outcome r = Tool("check pipe.bac zero.bca folder.bca good.bca");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "pipe.bac: is a device or a pipe, not a script or play list\n"
              "zero.bca: is a device or a pipe, not a script or play list\n"
              "folder.bca: is a folder, not a script or play list\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(RenderAndCheck, SoundScriptsAndPlayListsReportNothing) {
    PutText("show.bca",
            "Bca Data\r\nTIM_SET 6\r\nNOL_SET bg.bmp\r\nNOL_MAG a.bmp\r\n"
            "NOL_OFF a.bmp b.bmp a.bmp DBL LP_LOOP min 1 max 3 120\r\n"
            "NOL_OF2 a.bmp b.bmp NO_LOOP 200\r\nNXT_SET show.bca 20\r\n");
    PutText("show.bac", kBoxes);
    std::string files = "show.bca show.bac";
    // The script tests' well-formed scripts, and any the samples hold.
    for (const char* name : {"dsp_msg.bac", "if_blocks.bac", "loops.bac", "skip.bac",
                             "msg_box_kinds.bac", "inp_box.bac", "loop_until_answer.bac"}) {
        files += std::string(" '" MIREVO_SOURCE_DIR "/tests/script/scripts/") + name + "'";
    }
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(MIREVO_SOURCE_DIR "/samples")) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".bac" || ext == ".bca" || ext == ".pca" || ext == ".bwa")
            files += " '" + e.path().string() + "'";
    }
    Outcome r = Tool("check --comments " + files);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

}  // namespace
