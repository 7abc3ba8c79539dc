// The Open dialog, the slide show and the auto-time dialog in the program itself under
// the runner, with a folder mounted as E:. The tests' program open_watch is the program
// with two hidden windows whose captions mirror the dialog's fields and lists and the
// state the dialog hands on, so that the trace shows what a person saw at each step.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "tests/common/golden.h"
#include "tests/common/picture_files.h"

namespace {

namespace fs = std::filesystem;

// Where things stand on the 1024 x 768 screen: the Open dialog's (and the auto-time
// dialog's) client area starts here, and a dialog unit is 2 pixels.
constexpr int kDialogX = 44, kDialogY = 122;

std::string At(int unit_x, int unit_y) {
    return std::to_string(kDialogX + 2 * unit_x) + " " + std::to_string(kDialogY + 2 * unit_y);
}
// The middle of line i of a list box at dialog units (x, y), w units wide.
std::string Line(int x, int y, int w, int i) {
    return std::to_string(kDialogX + 2 * x + w) + " " +
           std::to_string(kDialogY + 2 * y + 9 + 16 * i);
}
std::string FileLine(int i) {
    return Line(12, 68, 64, i);
}
std::string DirectoryLine(int i) {
    return Line(92, 68, 56, i);
}
std::string DriveLine(int i) {
    return Line(164, 68, 40, i);
}

// After the logo: File, Open (or the slide show).
const std::string kOpen = "wait 1200\nkey alt+f\nkey o\nwait 100\n";
const std::string kSlideShow = "wait 1200\nkey alt+f\nkey r\nwait 100\n";

// Types the text into the focused field and presses Enter.
std::string Enter(const std::string& text) {
    return "type " + text + "\nkey enter\nwait 100\n";
}

// What the dialog watch shows.
std::string Dialog(const std::string& edit, const std::string& path, const std::string& dirs,
                   int selected, const std::string& files) {
    return "edit=" + edit + " path=" + path + " dirs=" + dirs + " sel=" + std::to_string(selected) +
           " files=" + files;
}
const std::string kSeparator = "____________________";

// The expected texts appear among the seen ones in this order (others may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& seen,
                                   const std::vector<std::string>& expected) {
    std::size_t next = 0;
    for (const std::string& s : seen)
        if (next < expected.size() && s == expected[next]) ++next;
    if (next == expected.size()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure()
                   << "missing, in order: " << expected[next] << "\nseen:";
    for (const std::string& s : seen) failure << "\n  " << s;
    return failure;
}

struct TraceLine {
    long time;
    std::string kind;  // the window class of a caption, or "box"
    std::string text;
};

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The quoted value after key=" in a trace line, up to its closing quote.
std::string Quoted(const std::string& line, const std::string& key) {
    std::size_t at = line.find(key + "=\"");
    if (at == std::string::npos) return "";
    std::size_t begin = at + key.size() + 2, end = begin;
    while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    return Unescape(line.substr(begin, end - begin));
}

class OpenScenario : public ::testing::Test {
  protected:
    OpenScenario() {
        char pattern[] = "/tmp/mirevo-open-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* d : {"work/holiday", "work/family", "disc/show", "disc/windows/bmp/deep",
                              "disc/sub", "disc/mixed", "disc/old.set", "data/mirevo/WINDOWS"})
            fs::create_directories(dir_ / d);
        test::pictures::Picture p = test::pictures::MakePicture(8, 320, 200, false, 256, 3);
        for (const char* name :
             {"work/album.bmp", "work/beach.bmp", "disc/show/c.bmp", "disc/show/a.bmp",
              "disc/show/b.bmp", "disc/windows/win.bmp", "disc/windows/bmp/view.bmp",
              "disc/sub/PICTURE.BMP", "disc/mixed/one.bmp", "disc/mixed/two.pic"})
            Write(name, test::pictures::BmpFile(p));
        Write("work/notes.txt", {'n'});
        Write("disc/show/notes.txt", {'n'});
    }
    ~OpenScenario() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const test::pictures::Bytes& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the watched program in work/ (drive D:) with disc/ as E:; returns its exit code.
    int Run(const std::string& events, const std::string& options = "") {
        std::ofstream(dir_ / "events.txt") << events;
        std::string command =
            "cd '" + (dir_ / "work").string() + "' && XDG_DATA_HOME='" + dir_.string() +
            "/data' XDG_CONFIG_HOME='" + dir_.string() + "/config' '" + MIREVO_BINARY_DIR +
            "/tests/open_watch' --headless --mount E:='" + (dir_ / "disc").string() + "' " +
            options + " --events '" + (dir_ / "events.txt").string() + "' --trace '" +
            (dir_ / "trace.txt").string() + "' 2> '" + (dir_ / "stderr.txt").string() + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<TraceLine> Trace() {
        std::vector<TraceLine> lines;
        std::stringstream in(Read("trace.txt"));
        for (std::string line; std::getline(in, line);) {
            TraceLine t{std::atol(line.c_str()), "", ""};
            if (line.find(" box ") != std::string::npos) {
                t.kind = "box";
                t.text = Quoted(line, "text");
            } else if (line.find(" caption ") != std::string::npos) {
                t.kind = Quoted(line, "class");
                t.text = Quoted(line, "text");
            } else {
                t.kind = line.substr(line.find(' ') + 1);
            }
            lines.push_back(t);
        }
        return lines;
    }
    // The texts of one kind of line, in order.
    std::vector<std::string> Texts(const std::string& kind) {
        std::vector<std::string> texts;
        for (const TraceLine& t : Trace())
            if (t.kind == kind) texts.push_back(t.text);
        return texts;
    }
    std::string Last(const std::string& kind) {
        std::vector<std::string> texts = Texts(kind);
        return texts.empty() ? "" : texts.back();
    }
    bool Saw(const std::string& kind, const std::string& text) {
        for (const std::string& t : Texts(kind))
            if (t == text) return true;
        return false;
    }
    win::gdi::Surface Shot(const std::string& name, int x, int y, int w, int h) {
        win::gdi::Surface shot(1, 1), cut(w, h);
        EXPECT_TRUE(win::gdi::ReadPng((dir_ / name).string(), &shot));
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) cut.SetPixel(i, j, shot.Pixel(x + i, y + j));
        return cut;
    }

    fs::path dir_;
};

const std::string kDriveMessage = "の指定が間違ってるわ。\rちゃんとしたドライブ名を指定してね。";
const std::string kDirectoryMessage =
    "の指定が間違ってるわ。\rちゃんとしたディレクトリ名を指定してね。";

TEST_F(OpenScenario, WhatIsTypedOpensAPatternADirectoryOrADriveOrSaysWhyNot) {
    struct Case {
        std::vector<std::string> typed;
        std::string dialog;  // the dialog after the last Enter
        std::string box;     // the message of the last Enter, if any
    } cases[] = {
        // A pattern filters the current directory's files.
        {{"e:\\mixed\\", "*.PIC"},
         Dialog("*.pic", "e:\\mixed", "e:\\| mixed\\|" + kSeparator, -1, "two.pic"),
         ""},
        // A pattern with a path opens that directory; it filters the directories too.
        {{"e:\\windows\\*.bmp"},
         Dialog("*.bmp", "e:\\windows", "e:\\| windows\\|" + kSeparator, -1, "win.bmp"),
         ""},
        // A directory with and without its backslash, and one relative to the current.
        {{"e:\\windows\\bmp"},
         Dialog("*.b*", "e:\\windows\\bmp", "e:\\| windows\\|  bmp\\|" + kSeparator + "|[deep]", -1,
                "view.bmp"),
         ""},
        {{"e:\\windows\\", "bmp"},
         Dialog("*.b*", "e:\\windows\\bmp", "e:\\| windows\\|  bmp\\|" + kSeparator + "|[deep]", -1,
                "view.bmp"),
         ""},
        // A drive opens at its current directory.
        {{"e:"},
         Dialog("*.b*", "e:\\", "e:\\|" + kSeparator + "|[mixed]|[old.set]|[show]|[sub]|[windows]",
                -1, ""),
         ""},
        // What does not exist: the dialog keeps its lists and says so.
        {{"q:"},
         Dialog("q:", "d:\\", "d:\\|" + kSeparator + "|[family]|[holiday]", -1,
                "album.bmp|beach.bmp"),
         "ドライブ q: " + kDriveMessage},
        {{"q:\\pics\\a.bmp"},
         Dialog("q:\\pics\\a.bmp", "d:\\", "d:\\|" + kSeparator + "|[family]|[holiday]", -1,
                "album.bmp|beach.bmp"),
         "ディレクトリ q:\\pics\\ " + kDirectoryMessage},
        {{"e:\\nothere\\"},
         Dialog("e:\\nothere\\", "d:\\", "d:\\|" + kSeparator + "|[family]|[holiday]", -1,
                "album.bmp|beach.bmp"),
         "ディレクトリ e:\\nothere\\ " + kDirectoryMessage},
        // The field takes no more than a path can hold.
        {{std::string(150, 'a')},
         Dialog(std::string(144, 'a'), "d:\\", "d:\\|" + kSeparator + "|[family]|[holiday]", -1,
                "album.bmp|beach.bmp"),
         "ファィル " + std::string(144, 'a') +
             " が見つからないわ。\rちゃんとしたファイル名を指定してね。"},
        // A missing file: the list shows the directory that the text named.
        {{"e:\\show\\none.bmp"},
         Dialog("none.bmp", "e:\\show", "e:\\| show\\|" + kSeparator, -1, "a.bmp|b.bmp|c.bmp"),
         "ファィル none.bmp が見つからないわ。\rちゃんとしたファイル名を指定してね。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.back());
        std::string events = kOpen;
        for (const std::string& t : c.typed) events += Enter(t);
        if (!c.box.empty()) events += "answer ok\nwait 100\n";
        events += "key esc\nwait 100\nclose\n";
        ASSERT_EQ(Run(events), 0) << Read("stderr.txt");
        EXPECT_EQ(Last("DialogWatch"), c.dialog);
        std::vector<std::string> boxes = Texts("box");
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector{c.box});
        // Nothing was opened, so nothing changed hands.
        EXPECT_EQ(Last("StateWatch"), "dir=d:\\ name= pattern=*.b* slide=0,-1 interval=1000");
    }
}

TEST_F(OpenScenario, AConfirmedFileSetsTheDirectoryAndTheCapitalisedName) {
    struct Case {
        std::string events;
        std::string state;
        std::string caption;
    } cases[] = {
        {Enter("e:\\sub\\picture.bmp"),
         "dir=e:\\sub\\ name=Picture.bmp pattern=*.b* slide=0,-1 interval=1000",
         "Mirevista - Picture.bmp"},
        {Enter("E:\\SUB\\PICTURE.BMP"),
         "dir=e:\\sub\\ name=Picture.bmp pattern=*.b* slide=0,-1 interval=1000",
         "Mirevista - Picture.bmp"},
        // A path relative to the current directory.
        {Enter("e:") + Enter("sub\\PICTURE.BMP"),
         "dir=e:\\sub\\ name=Picture.bmp pattern=*.b* slide=0,-1 interval=1000",
         "Mirevista - Picture.bmp"},
        // A double click in the file list; the typed pattern is kept for the next time.
        {Enter("e:\\mixed\\*.pic") + "dblclick " + FileLine(0) + "\nwait 100\n",
         "dir=e:\\mixed\\ name=Two.pic pattern=*.pic slide=0,-1 interval=1000",
         "Mirevista - Two.pic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(Run(kOpen + c.events + "wait 300\nclose\n"), 0) << Read("stderr.txt");
        EXPECT_EQ(Last("StateWatch"), c.state) << Read("trace.txt");
        EXPECT_EQ(Last("Mirevo"), c.caption);
        EXPECT_TRUE(Texts("box").empty());
    }
    // The next opening starts in that directory with that pattern.
    ASSERT_EQ(Run(kOpen + Enter("e:\\mixed\\*.pic") + "dblclick " + FileLine(0) +
                  "\nwait 300\nkey alt+f\nkey o\nwait 100\nkey esc\nwait 100\nclose\n"),
              0);
    EXPECT_EQ(Last("DialogWatch"),
              Dialog("*.pic", "e:\\mixed", "e:\\| mixed\\|" + kSeparator, -1, "two.pic"));
}

TEST_F(OpenScenario, ThePathTreeWalksUpAndItsSeparatorCannotBeChosen) {
    const std::string deep = "e:\\| windows\\|  bmp\\|   deep\\|" + kSeparator;
    const std::string bmp = "e:\\| windows\\|  bmp\\|" + kSeparator + "|[deep]";
    auto click = [](const std::string& how, const std::string& where) {
        return how + " " + where + "\nwait 100\n";
    };
    ASSERT_EQ(Run(kOpen + Enter("e:\\windows\\bmp\\deep") + click("click", DirectoryLine(2)) +
                  click("click", DirectoryLine(4)) + click("dblclick", DirectoryLine(4)) +
                  click("dblclick", DirectoryLine(2)) + click("click", DirectoryLine(4)) +
                  click("dblclick", DirectoryLine(4)) + click("click", DriveLine(0)) +
                  click("dblclick", DriveLine(1)) + "key esc\nwait 100\nclose\n"),
              0)
        << Read("stderr.txt");
    std::vector<std::string> expected = {
        Dialog("*.b*", "e:\\windows\\bmp\\deep", deep, -1, ""),
        // The third line of the tree: the path down to it.
        Dialog("e:\\windows\\bmp\\", "e:\\windows\\bmp\\deep", deep, 2, ""),
        // The separator: its selection goes and the field keeps its text; its double click
        // opens nothing (and says nothing).
        Dialog("e:\\windows\\bmp\\", "e:\\windows\\bmp\\deep", deep, -1, ""),
        // A double click on the third line opens it.
        Dialog("*.b*", "e:\\windows\\bmp", bmp, -1, "view.bmp"),
        // A subdirectory: its name, then opened.
        Dialog("deep\\", "e:\\windows\\bmp", bmp, 4, "view.bmp"),
        Dialog("*.b*", "e:\\windows\\bmp\\deep", deep, -1, ""),
        // A drive: its letter, then opened at its current directory by a double click.
        Dialog("c:", "e:\\windows\\bmp\\deep", deep, -1, ""),
        Dialog("*.b*", "d:\\", "d:\\|" + kSeparator + "|[family]|[holiday]", -1,
               "album.bmp|beach.bmp"),
    };
    EXPECT_TRUE(InOrder(Texts("DialogWatch"), expected));
    EXPECT_TRUE(Texts("box").empty());

    // A directory with a period in its name is a line of the tree like any other.
    ASSERT_EQ(Run(kOpen + Enter("e:\\old.set") + click("click", DirectoryLine(1)) +
                  "key esc\nwait 100\nclose\n"),
              0);
    EXPECT_EQ(Last("DialogWatch"),
              Dialog("e:\\old.set\\", "e:\\old.set", "e:\\| old.set\\|" + kSeparator, 1, ""));
}

// A line of an INI file as the test wrote or the program left it.
bool HasLine(const std::string& ini, const std::string& line) {
    std::stringstream in(ini);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l == line) return true;
    }
    return false;
}

TEST_F(OpenScenario, OkSavesTheDirectoryAndThePatternWhenAskedTo) {
    const std::string settings = "[Kiv Directory]\nA=1\n";
    const std::string save = "click " + At(180, 150) + "\n";   // 設定保存
    const std::string reset = "click " + At(180, 138) + "\n";  // デフォルト
    const std::string own_ini = "d:\\Mirevo.ini";
    const std::string question =
        "初期化ファイル " + own_ini + " が見つからないわ。\r新規作成していいかしら？";
    const std::string cannot_write =
        "初期化ファイル " + own_ini + " に書けないわ。\rどうしてかしら...";
    struct Case {
        const char* name;
        std::string own, windows;  // Mirevo.ini in D:\ and KivWin.ini in C:\WINDOWS, if any
        std::string events, options;
        std::vector<std::string> boxes;
        std::vector<std::string> saved;  // lines of Mirevo.ini afterwards; none: no file
    } cases[] = {
        {"a settings file of its own",
         settings,
         "",
         "type e:\\sub\\picture.bmp\n" + save + "key enter\n",
         "",
         {},
         {"[Kiv Directory]", "DEFDIR=e:\\sub\\", "DEFATR=*.b*"}},
        {"the default pattern: no directory",
         settings,
         "",
         Enter("e:\\mixed\\*.pic") + reset + save + "dblclick " + FileLine(0) + "\n",
         "",
         {},
         {"DEFDIR=", "DEFATR=*.b*"}},
        {"no file of its own: made as a copy",
         "",
         settings + "[Kiv DefView]\nSMART=yes\n",
         "type e:\\sub\\picture.bmp\n" + save + "key enter\nwait 100\nanswer yes\n",
         "",
         {question},
         {"[Kiv Directory]", "SMART=yes", "DEFDIR=e:\\sub\\", "DEFATR=*.b*"}},
        {"no file of its own: not made",
         "",
         settings,
         "type e:\\sub\\picture.bmp\n" + save + "key enter\nwait 100\nanswer no\n",
         "",
         {question},
         {}},
        {"a drive that cannot be written",
         settings,
         "",
         "type e:\\sub\\picture.bmp\n" + save + "key enter\nwait 100\nanswer ok\n",
         "--mount D:='" + (dir_ / "work").string() + "':ro",
         {cannot_write},
         {"[Kiv Directory]", "A=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "work/Mirevo.ini");
        fs::remove(dir_ / "data/mirevo/WINDOWS/KivWin.ini");
        if (!c.own.empty()) WriteText("work/Mirevo.ini", c.own);
        if (!c.windows.empty()) WriteText("data/mirevo/WINDOWS/KivWin.ini", c.windows);
        ASSERT_EQ(Run(kOpen + c.events + "wait 300\nclose\n", c.options), 0) << Read("stderr.txt");
        EXPECT_EQ(Texts("box"), c.boxes);
        // The choice itself stands whatever was saved.
        EXPECT_EQ(Last("Mirevo").substr(0, 12), "Mirevista - ");
        if (c.saved.empty()) {
            EXPECT_FALSE(fs::exists(dir_ / "work/Mirevo.ini"));
        } else {
            std::string ini = Read("work/Mirevo.ini");
            for (const std::string& line : c.saved)
                EXPECT_TRUE(HasLine(ini, line)) << line << "\n" << ini;
        }
    }
}

// The slide show of three pictures with 2 seconds each: A, B and C, then the dialog waits.
TEST_F(OpenScenario, TheSlideShowGoesThroughTheListAndStopsAtItsEnd) {
    ASSERT_EQ(Run(kSlideShow + Enter("e:\\show\\") + "click " + FileLine(0) +
                  "\nwait 100\nkey enter\nwait 100\n" + Enter("2") +
                  "wait 7000\nkey esc\nwait 100\nclose\n"),
              0)
        << Read("stderr.txt");
    std::vector<TraceLine> shown;
    int openings = 0;
    for (const TraceLine& t : Trace()) {
        if (t.kind == "Mirevo" && t.text.rfind("Mirevista - ", 0) == 0) shown.push_back(t);
        if (t.kind == "#32770" && t.text == "開く") ++openings;
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Mirevista - A.bmp");
    EXPECT_EQ(shown[1].text, "Mirevista - B.bmp");
    EXPECT_EQ(shown[2].text, "Mirevista - C.bmp");
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(shown[i].time - shown[i - 1].time, 2000);
        EXPECT_LE(shown[i].time - shown[i - 1].time, 2100);
    }
    // The first opening, one for B and C each, and the last that stays for the user.
    EXPECT_EQ(openings, 4);
    EXPECT_TRUE(InOrder(Texts("StateWatch"),
                        {"dir=e:\\show\\ name=A.bmp pattern=*.b* slide=2,0 interval=2000 given",
                         "dir=e:\\show\\ name=B.bmp pattern=*.b* slide=2,1 interval=2000 given",
                         "dir=e:\\show\\ name=C.bmp pattern=*.b* slide=2,2 interval=2000 given",
                         "dir=e:\\show\\ name=C.bmp pattern=*.b* slide=0,-1 interval=2000 given",
                         // Cancel then ends it for good.
                         "dir=e:\\show\\ name=C.bmp pattern=*.b* slide=0,-1 interval=2000"}));
    EXPECT_EQ(Last("DialogWatch"),
              Dialog("*.b*", "e:\\show", "e:\\| show\\|" + kSeparator, -1, "a.bmp|b.bmp|c.bmp"));
    EXPECT_TRUE(Texts("box").empty());
}

TEST_F(OpenScenario, TheAutoTimeDialogTakesOneToThirtySeconds) {
    const std::string refused = "自動表示時間は 1 から 30 秒なの\rもう一度入力してね。";
    struct Case {
        std::string typed;
        int interval;  // 0: refused
    } cases[] = {{"0", 0},    {"31", 0},     {"100", 0}, {"x", 0},
                 {"1", 1000}, {"30", 30000}, {"5", 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string events = kSlideShow + Enter("e:\\show\\") + "click " + FileLine(0) +
                             "\nwait 100\nkey enter\nwait 100\n" + Enter(c.typed);
        events += c.interval ? "" : "answer ok\nwait 100\nkey esc\nwait 100\n";
        ASSERT_EQ(Run(events + "close\n"), 0) << Read("stderr.txt");
        EXPECT_TRUE(Saw("DialogWatch", "input=1"));
        if (c.interval) {
            EXPECT_TRUE(Texts("box").empty());
            EXPECT_EQ(Last("Mirevo"), "Mirevista - A.bmp");
            EXPECT_EQ(Last("StateWatch"),
                      "dir=e:\\show\\ name=A.bmp pattern=*.b* slide=2,0 interval=" +
                          std::to_string(c.interval) + " given");
        } else {
            // Refused, then cancelled: nothing shown, no slide show.
            EXPECT_EQ(Texts("box"), std::vector{refused});
            EXPECT_EQ(Last("Mirevo"), "Mirevista");
            EXPECT_EQ(Last("StateWatch"),
                      "dir=e:\\show\\ name=A.bmp pattern=*.b* slide=0,0 interval=1000");
        }
    }
}

TEST_F(OpenScenario, TheAutoTimeDialogStartsFromTheSettingAndCancelStopsTheSlideShow) {
    struct Case {
        const char* sec;
        const char* shown;
    } cases[] = {{"7", "input=7"}, {"30", "input=30"}, {"45", "input=1"}, {"0", "input=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sec);
        WriteText("work/Mirevo.ini",
                  std::string("[Kiv Directory]\nA=1\n[AutoTime]\nsec=") + c.sec + "\n");
        // Cancelled; the next Open is the plain dialog again.
        ASSERT_EQ(Run(kSlideShow + Enter("e:\\show\\") + "click " + FileLine(0) +
                      "\nwait 100\nkey enter\nwait 100\nkey esc\nwait 100\n"
                      "key alt+f\nkey o\nwait 100\nkey esc\nwait 100\nclose\n"),
                  0)
            << Read("stderr.txt");
        EXPECT_TRUE(Saw("DialogWatch", c.shown));
        EXPECT_EQ(Last("Mirevo"), "Mirevista");
        EXPECT_EQ(Last("StateWatch"),
                  "dir=e:\\show\\ name=A.bmp pattern=*.b* slide=0,-1 interval=1000");
        int openings = 0;
        for (const std::string& t : Texts("#32770")) openings += t == "開く";
        EXPECT_EQ(openings, 2);
    }
}

// Help and the logo open the shipped help file at their topics (a missing topic would
// say so with a message); the dialog stays open.
TEST_F(OpenScenario, HelpAndTheLogoOpenTheirTopics) {
    fs::copy_file(fs::path(MIREVO_SOURCE_DIR) / "resources/help/Mirevo.hlp",
                  dir_ / "work/Mirevo.hlp");
    for (const std::string& press : {"click " + At(244, 76), "dblclick " + At(244, 102)}) {
        SCOPED_TRACE(press);
        ASSERT_EQ(Run(kOpen + press + "\nwait 300\nclose\n"), 0) << Read("stderr.txt");
        EXPECT_TRUE(Saw("HelpViewer", "Mirevista ヘルプ"));
        EXPECT_TRUE(Texts("box").empty());
        EXPECT_EQ(Texts("#32770"), std::vector<std::string>{"開く"});
    }
}

// The dialogs as they first open over MainWindow, with a little of it around them.
TEST_F(OpenScenario, GoldenOpenAndAutoTimeDialogs) {
    const std::string open = (dir_ / "open.png").string(), input = (dir_ / "input.png").string();
    ASSERT_EQ(Run(kSlideShow + "screenshot " + open + "\nclick " + FileLine(0) +
                  "\nwait 100\nkey enter\nwait 100\nscreenshot " + input +
                  "\nkey esc\nwait 100\nclose\n"),
              0)
        << Read("stderr.txt");
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Shot("open.png", 34, 92, 564, 376), "dialog_open"));
    EXPECT_TRUE(
        mirevo::testing::MatchesGolden(Shot("input.png", 34, 92, 436, 188), "dialog_input_time"));
}

}  // namespace
