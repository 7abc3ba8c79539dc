/*
 * Drives the code that decides which settings file is read and which is written, then the readers
 * that turn such a file into global state. ChooseIniFiles fills ProgramIni, the file to read, and
 * OwnIni, the file to write; IniWriteCheck then compares the two and, where they differ, asks
 * before it copies the first to the second. The results live in globals, so the tests set or reset
 * those they depend on before a call. In the sandbox, work/ is drive D: and data/mirevo/ is drive
 * C:.
 */
#include "app/settings.h"

#include <string>
#include <vector>

#include "platform/kernel/drives.h"
#include "tests/app/app_fixture.h"

namespace {

// The "Kiv Directory" section is what matters here: a shared file beside the program is picked
// with its full path only when it has one, and a copied file stops the question only when it has
// one.
constexpr char kSettings[] = "[Kiv Directory]\r\nX=1\r\n[Kiv DefView]\r\nSMART=NO\r\n";
constexpr char kPlain[] = "; no directory section\r\n[Kiv DefView]\r\nXS=40\r\n";

class Settings : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ProgramIni[0] = 0;
        OwnIni[0] = 0;
    }
    // Sets both globals and returns the name to read, so a test can compare the result with
    // ProgramIni.
    std::string Choose() { return ChooseIniFiles("Mirevo", "d:\\"); }
};

// The comparisons are case-sensitive on purpose: "d:\Mirevo.ini" is built from the arguments,
// while a lower-case "d:\mirevo.ini" comes from the search. "KivWin.ini" without a directory
// leaves it to the profile functions to look in the Windows directory.
TEST_F(Settings, WhichFileIsReadAndWhichWritten) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // sandbox path, content
        const char* program_ini;
        const char* own_ini;
    } cases[] = {
        {"own file with the section",
         {{"work/MIREVO.INI", kSettings}},
         "d:\\Mirevo.ini",
         "d:\\Mirevo.ini"},
        {"own file without the section, found by the search",
         {{"work/MIREVO.INI", kPlain}, {"work/KIVWIN.INI", kSettings}},
         "d:\\mirevo.ini",
         "d:\\mirevo.ini"},
        {"own file in the Windows directory",
         {{"data/mirevo/WINDOWS/MIREVO.INI", kPlain}},
         "c:\\windows\\mirevo.ini",
         "c:\\windows\\mirevo.ini"},
        {"the shared file beside the program",
         {{"work/KIVWIN.INI", kSettings}},
         "d:\\KivWin.ini",
         "d:\\Mirevo.ini"},
        {"a shared file beside the program without the section",
         {{"work/KIVWIN.INI", kPlain}},
         "KivWin.ini",
         "d:\\Mirevo.ini"},
        {"nothing anywhere", {}, "KivWin.ini", "d:\\Mirevo.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sandbox for each case. The first case's MIREVO.INI has the section and would
        // otherwise win in all the later ones.
        test::KernelSandbox sandbox;
        sandbox.MakeDir("data/mirevo/WINDOWS");
        for (const auto& [path, content] : c.files) sandbox.WriteFile(path, content);
        EXPECT_EQ(Choose(), c.program_ini);
        EXPECT_STREQ(ProgramIni, c.program_ini);
        EXPECT_STREQ(OwnIni, c.own_ini);
    }
}

TEST_F(Settings, AnOwnSettingsFileIsWrittenWithoutAQuestion) {
    sandbox_.WriteFile("work/MIREVO.INI", kSettings);
    Choose();
    EXPECT_EQ(IniWriteCheck(0, ProgramIni), 1);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(sandbox_.ReadFile("work/MIREVO.INI"), kSettings);
}

// ProgramIni and OwnIni name the same file here although it lacks the section, so the missing
// section alone must not start a copy.
TEST_F(Settings, AFoundFileWithoutTheSectionIsNeverCopiedOntoItself) {
    for (const char* path : {"work/MIREVO.INI", "data/mirevo/WINDOWS/MIREVO.INI"}) {
        SCOPED_TRACE(path);
        test::KernelSandbox sandbox;
        sandbox.WriteFile(path, kPlain);
        boxes_.Clear();
        Choose();
        EXPECT_EQ(IniWriteCheck(0, ProgramIni), 1);
        EXPECT_TRUE(boxes_.Shown().empty()) << "nothing is created, so nothing is asked";
        EXPECT_EQ(sandbox.ReadFile(path), kPlain);
        // And the file can then take the setting.
        EXPECT_TRUE(WritePrivateProfileString("Kiv DefView", "SMART", "YES", OwnIni));
        // Writing SMART must keep the other keys, so XS=40 from kPlain has to survive.
        EXPECT_NE(sandbox.ReadFile(path).find("XS=40"), std::string::npos);
    }
}

TEST_F(Settings, TheSharedFileIsCopiedWhenTheUserAgrees) {
    // 46 + 600 + 2 = 648 bytes, so a copy that stopped after one or two pieces of 256 would be
    // noticed.
    std::string shared = std::string(kPlain) + std::string(600, 'x') + "\r\n";
    sandbox_.WriteFile(Windows("KIVWIN.INI"), shared);
    Choose();
    ASSERT_STREQ(ProgramIni, "KivWin.ini");
    // Kept to show further down that the copy puts back whatever cursor was set before it.
    HCURSOR before = GetCursor();

    boxes_.Answer({IDNO});
    EXPECT_EQ(IniWriteCheck(0, ProgramIni), 0);
    // A fatal check, since the lines after it index the first box.
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, test::MessageBoxes::Message(9, "d:\\Mirevo.ini"));
    EXPECT_EQ(boxes_.Shown()[0].caption, "Mirevista - a.bmp");
    EXPECT_EQ(boxes_.Shown()[0].style, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
    EXPECT_EQ(boxes_.Shown()[0].beeps_before, 1);
    EXPECT_FALSE(sandbox_.Exists("work/Mirevo.ini")) << "no answers nothing written";

    boxes_.Clear();
    boxes_.Answer({IDYES});
    EXPECT_EQ(IniWriteCheck(0, ProgramIni), 1);
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(sandbox_.ReadFile("work/Mirevo.ini"), shared);
    EXPECT_EQ(GetCursor(), before);

    // The copy has no "Kiv Directory" either: the next save asks again.
    boxes_.Clear();
    boxes_.Answer({IDNO});
    EXPECT_EQ(IniWriteCheck(0, ProgramIni), 0);
    EXPECT_EQ(boxes_.Shown().size(), 1u);
}

// The counterpart of the test above: this shared file has the section, so its copy counts as a
// settings file of its own and the second check passes silently.
TEST_F(Settings, ACopiedSettingsFileAsksOnlyOnce) {
    sandbox_.WriteFile(Windows("KIVWIN.INI"), kSettings);
    Choose();
    boxes_.Answer({IDYES});
    EXPECT_EQ(IniWriteCheck(0, ProgramIni), 1);
    boxes_.Clear();
    EXPECT_EQ(IniWriteCheck(0, ProgramIni), 1);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(Settings, CopiesOfEverySizeAroundTheBlock) {
    // Empty, one byte either side of 256, exact multiples, where the last full piece is followed
    // by nothing, and 1000 = 3 * 256 + 232, which ends in a partial piece.
    for (std::size_t size : {0u, 1u, 255u, 256u, 257u, 512u, 1000u}) {
        SCOPED_TRACE(size);
        std::string content;
        // 256 is not a multiple of 26, so neighbouring pieces differ and a repeated or swapped one
        // changes the content.
        for (std::size_t i = 0; i < size; ++i) content += static_cast<char>('a' + i % 26);
        sandbox_.WriteFile("work/SHARED.INI", content);
        // Set directly, without Choose. The own.ini of the previous size is still there, but it
        // has no section, so the question comes again and yes overwrites it.
        lstrcpy(OwnIni, "d:\\own.ini");
        boxes_.Answer({IDYES});
        EXPECT_EQ(IniWriteCheck(0, "d:\\shared.ini"), 1);
        EXPECT_EQ(sandbox_.ReadFile("work/own.ini"), content);
    }
}

TEST_F(Settings, FailuresOfTheCopySayWhyAndWriteNothing) {
    sandbox_.MakeDir("cd");
    // A drive on which no file can be created, for the last case. Its source, KIVWIN.INI, can be
    // read, so the failure comes from the target alone.
    ASSERT_TRUE(win::dos::Mount('E', sandbox_.HostPath("cd"), true));
    sandbox_.WriteFile(Windows("KIVWIN.INI"), kPlain);
    // Two paths of 144 characters: the message holds both whole.
    std::string long_own = "d:\\" + std::string(130, 'o') + "\\mirevo.ini";
    std::string long_program = "d:\\" + std::string(130, 'p') + "\\kivwin.ini";
    // 3 + 130 + 11 = 144. The two names together take 288 characters, more than a 256-byte text
    // buffer could hold. Neither file exists, so this case also fails at reading.
    ASSERT_EQ(long_own.size(), 144u);
    struct Case {
        const char* name;
        std::string own;
        std::string program;
        UINT message;
        std::string text;
    } cases[] = {
        {"the shared file cannot be read", "d:\\Mirevo.ini", "d:\\none.ini", 10, ""},
        {"two long paths", long_own, long_program, 10, ""},
        {"the own file cannot be made", "e:\\Mirevo.ini", "KivWin.ini", 11, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.Clear();
        boxes_.Answer({IDYES});
        lstrcpy(OwnIni, c.own.c_str());
        HCURSOR before = GetCursor();
        EXPECT_EQ(IniWriteCheck(0, c.program.c_str()), 0);
        ASSERT_EQ(boxes_.Shown().size(), 2u);
        // Box 0 is the question answered with yes, box 1 the reason for the failure.
        const test::ShownBox& box = boxes_.Shown()[1];
        // Message 10 names two files, the own one first, so its text is formatted here; message 11
        // names only the own file.
        if (c.message == 10) {
            char format[256], want[1024];
            LoadString(Instance, 10, format, sizeof format);
            wsprintf(want, format, c.own.c_str(), c.program.c_str());
            EXPECT_EQ(box.text, want);
            EXPECT_NE(box.text.find(c.program), std::string::npos);
        } else {
            EXPECT_EQ(box.text, test::MessageBoxes::Message(11, c.own));
        }
        EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(box.beeps_before, 1);
        EXPECT_EQ(GetCursor(), before) << "the cursor is back before the message";
    }
    // The first case aimed at this file: an unreadable source must not leave an empty target
    // behind.
    EXPECT_FALSE(sandbox_.Exists("work/Mirevo.ini"));
}

// A key that is missing or empty gives kGeometryNotSet, but text that is not a number gives 0:
// "xp=abc" ends as 0. Blanks around a number are ignored, negative values are kept, and section
// and key names match in either case.
TEST_F(Settings, ViewSettings) {
    struct Case {
        const char* name;
        const char* content;
        BOOL toolbar;
        WindowGeometry geometry;
    } cases[] = {
        {"nothing set", "", TRUE, {}},
        {"SMART No hides the bar", "[Kiv DefView]\nSMART=No\n", FALSE, {}},
        {"SMART yes", "[Kiv DefView]\nSMART=yes\n", TRUE, {}},
        {"XS set, XP empty",
         "[Kiv DefView]\nXS=120\nXP=\n",
         TRUE,
         {120, kGeometryNotSet, kGeometryNotSet, kGeometryNotSet}},
        {"all four, one not a number",
         "[kiv defview]\nxs=-5\nys=7\nxp=abc\nyp= 300 \n",
         TRUE,
         {-5, 7, 0, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox_.WriteFile("work/VIEW.INI", c.content);
        // Starts from the opposite value, so the reader must set the flag even when SMART is
        // absent.
        ToolBarShown = !c.toolbar;
        ReadViewSettings("d:\\view.ini");
        EXPECT_EQ(ToolBarShown, c.toolbar);
        // Both the requested and the current geometry take the values read.
        for (const WindowGeometry* g : {&RequestedGeometry, &CurrentGeometry}) {
            EXPECT_EQ(g->x, c.geometry.x);
            EXPECT_EQ(g->y, c.geometry.y);
            EXPECT_EQ(g->width, c.geometry.width);
            EXPECT_EQ(g->height, c.geometry.height);
        }
    }
}

TEST_F(Settings, TheStartDirectoryFromDefdir) {
    sandbox_.MakeDir("data/mirevo/PICS");
    struct Case {
        const char* name;
        const char* defdir;
        const char* command_line;
        const char* current;  // CurrentDirectory afterwards
        // Counted from 0 for A:, so 2 is C: and 3 is D:.
        int drive;            // the current drive afterwards
    } cases[] = {
        {"a directory that exists", "C:\\Pics", "", "c:\\pics\\", 2},
        {"a drive that does not exist", "q:\\pics", "", "d:\\", 3},
        {"a directory that does not exist", "c:\\none", "", "d:\\", 3},
        {"with a command line it is not read", "C:\\Pics", "a.bmp", "d:\\", 3},
        {"empty", "", "", "d:\\", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends on C:, so each case goes back to D:. A DEFDIR that cannot be entered
        // must leave both the drive and CurrentDirectory as they were.
        setdisk(3);
        lstrcpy(CurrentDirectory, "d:\\");
        lstrcpy(CommandLine, c.command_line);
        sandbox_.WriteFile("work/DIR.INI", std::string("[Kiv CurDir]\nDEFDIR=") + c.defdir + "\n");
        ReadDirectorySettings("d:\\dir.ini");
        EXPECT_STREQ(CurrentDirectory, c.current);
        EXPECT_EQ(getdisk(), c.drive);
    }
}

// Without DEFATR the pattern is "*" and the extension passed in, so ".B*" gives "*.b*". Patterns
// are lower-cased and hold 20 characters: of the 26 letters, a to t remain.
TEST_F(Settings, OpenDefaults) {
    struct Case {
        const char* name;
        const char* content;
        const char* pattern;
    } cases[] = {
        {"no DEFATR", "", "*.b*"},
        {"DEFATR in lower case", "[Kiv CurDir]\nDEFATR=*.BMP\n", "*.bmp"},
        {"a DEFATR longer than the pattern is cut",
         "[Kiv CurDir]\nDEFATR=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", "abcdefghijklmnopqrst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox_.WriteFile("work/OPEN.INI", c.content);
        // Any state but 0 will do; reading the defaults must reset it.
        SlideShowState = 2;
        ReadOpenDefaults("d:\\open.ini", ".B*", "Kiv CurDir");
        EXPECT_EQ(SlideShowState, 0);
        EXPECT_STREQ(DefaultExtension, ".b*");
        EXPECT_STREQ(OpenPattern, c.pattern);
    }
}

// The result is in lower case and ends in exactly one backslash: the root keeps its own, and a
// deeper directory gets one added.
TEST_F(Settings, StartDirectory) {
    char text[kPathBufferSize];
    StartDirectory(text);
    EXPECT_STREQ(text, "d:\\");
    sandbox_.MakeDir("work/Pics/New");
    ASSERT_EQ(_chdir("D:\\PICS\\NEW"), 0);
    StartDirectory(text);
    EXPECT_STREQ(text, "d:\\pics\\new\\");
}

// Returns 0 on success and 1 on failure. A trailing backslash is accepted, and a path without a
// drive letter is refused even if the directory exists.
TEST_F(Settings, ChangeDirectory) {
    sandbox_.MakeDir("data/mirevo/PICS");
    struct Case {
        const char* text;
        int result;
        int drive;
        const char* directory;  // the drive's current directory afterwards
    } cases[] = {
        {"c:\\", 0, 2, ""},         {"C:\\Pics\\", 0, 2, "PICS"},
        {"c:\\pics", 0, 2, "PICS"}, {"c:\\none", 1, 2, ""},  // the drive stays changed
        {"q:\\", 1, 3, ""},                                  // no such drive
        {"\\windows", 1, 3, ""},                             // no drive letter
        {"pics", 1, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setdisk(3);
        // Each drive keeps its own directory, so this clears what an earlier case left on C: while
        // D: stays the current drive.
        _chdir("c:\\");
        EXPECT_EQ(ChangeDirectory(c.text), c.result);
        EXPECT_EQ(getdisk(), c.drive);
        char directory[MAXDIR];
        // getcurdir counts from 1 for A:, unlike setdisk, so 3 is C: here. It gives no drive and
        // no leading backslash, which makes the root an empty string.
        getcurdir(3, directory);  // C:
        EXPECT_STRCASEEQ(directory, c.directory);
    }
    EXPECT_EQ(ChangeDirectory(std::string(200, 'c').c_str()), 1);
}

}  // namespace
