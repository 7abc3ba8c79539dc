// LoadScript on files the script tests cannot write by hand: the table's limit, long
// words and lines, bad bytes, the memory question, the save file's path and the TEMP
// rules; and NextArgumentItem's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animation_engine.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/tasks.h"
#include "script/script_engine.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/program_texts.h"
#include "view/view_window.h"

namespace {

// Each fixture test writes a script's text to the sandbox's D: drive, loads it through LoadScript
// and then checks the globals it leaves: ScriptTable, LastLine, ScriptSaveFile and
// ScriptDirectories. A load that succeeds returns 0 and posts command 1001 to MainWindow, whose
// host records commands instead of running them, so a script moves on only when a test calls
// RunScriptStep. Engine state is global and is reset around each test but not between loads inside
// one, which several tests rely on. The tests at the end need no fixture, since they only split
// arguments and look up words.
class ScriptLoad : public ::testing::Test {
  protected:
    ScriptLoad() {
        win::memory::ResetGlobalMemory();
        test::LoadProgramTexts();
        ToolBarShown = FALSE;
        InitFileTable();
        ResetScriptEngine();
        MainWindow = CreateWindow("ScriptHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                                  Instance, nullptr);
    }
    ~ScriptLoad() override {
        // The engine is reset while the heap that holds its table still stands; ResetGlobalMemory
        // comes last.
        ResetScriptEngine();
        DestroyWindow(MainWindow);
        MainWindow = 0;
        win::memory::ResetGlobalMemory();
    }

    // Work() is the directory scripts see as D:, so "INST/x" written here is D:\INST\x to the
    // program.
    void Write(const std::string& name, const std::string& text) {
        sandbox_.WriteFile(sandbox_.Work() + "/" + name, text);
    }
    int Load(const std::string& text, const char* name = "t.bac") {
        Write(name, text);
        return LoadScript(MainWindow, "d:\\", name);
    }
    // Takes only WM_COMMAND, so other queued messages stay. PeekMessage hands out WM_QUIT whatever
    // the filter, hence the extra test that ends the loop on it.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE) && msg.message != WM_QUIT)
            DispatchMessage(&msg);
    }
    // The stored line, read from the unlocked table.
    ScriptLine Line(int i) {
        // The line is copied out before the unlock, because the pointer from LineAt is good only
        // while the table is locked. A script must be loaded: with ScriptTable 0 there is nothing
        // to lock.
        void* table = GlobalLock(ScriptTable);
        ScriptLine line = *LineAt(table, i);
        GlobalUnlock(ScriptTable);
        return line;
    }

    // Members are built before the constructor's body and destroyed after the destructor's, so the
    // sandbox and the command host outlive MainWindow.
    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;
    test::CommandHost commands_{"ScriptHost"};
};

std::string Lines(int n, const std::string& line) {
    std::string text = "Bac Data\r\n";
    for (int i = 0; i < n; ++i) text += line + "\r\n";
    return text;
}

TEST_F(ScriptLoad, TwoThousandLinesLoadAndOneMoreIsRefused) {
    ASSERT_EQ(Load(Lines(2000, "SET_FLAG1 TRUE")), 0);
    // LastLine is an index, not a count: 2000 lines end at 1999.
    EXPECT_EQ(LastLine, 1999);
    EXPECT_STREQ(Line(1999).command, "SET_FLAG1");
    EXPECT_STREQ(Line(1999).argument, "TRUE");
    Pump();
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{1001});
    EXPECT_TRUE(ScriptMode);

    // A cut installer would do half its work: the whole script is refused.
    EXPECT_EQ(Load(Lines(2001, "END")), 1);
    EXPECT_EQ(ScriptTable, 0);
    Pump();
    EXPECT_TRUE(commands_.Take().empty());
    // The first script was still loaded when the second was refused, so no live blocks means that
    // its table went too, along with whatever the refused load had allocated.
    EXPECT_EQ(win::memory::LiveBlocks(), 0u);
}

TEST_F(ScriptLoad, AScriptStartsTheContinuousDisplayAfresh) {
    // Every value set here differs from the one expected after the load, so a field the load
    // forgot to reset would show.
    ASSERT_NE(StartAnimationTimer(MainWindow, 1000), 0u);
    MouseAdvance = TRUE;
    ProtectMouseAdvance = TRUE;
    LongestPause = 4;
    ShortestPause = 2;
    ClickWait = TRUE;
    FrameTrack.last_slot = 3;
    ASSERT_EQ(Load(Lines(1, "END")), 0);
    EXPECT_EQ(Playing.timer, 0u);
    EXPECT_FALSE(MouseAdvance);
    EXPECT_FALSE(ProtectMouseAdvance);
    EXPECT_EQ(LongestPause, 0);
    EXPECT_EQ(ShortestPause, 0);
    EXPECT_FALSE(ClickWait);
    EXPECT_EQ(FrameTrack.last_slot, -1);
}

TEST_F(ScriptLoad, RewriteOnTheTablesLastLineWritesNothingPastIt) {
    std::string text = "Bac Data\r\nREWRITE_CMD @LAST END now\r\n";
    for (int i = 1; i < kScriptLines - 1; ++i) text += "END_IF\r\n";
    ASSERT_EQ(Load(text + "@LAST\r\n"), 0);
    // The load's step is taken off the queue and run here; the step posts the next.
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1001);
    RunScriptStep(MainWindow);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_STREQ(Line(kScriptLines - 1).command, "@LAST");
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1001);
}

TEST_F(ScriptLoad, WordsLongerThanTheirFieldsAreCutAtWholeCharacters) {
    // A label of 19 bytes and a double-byte character across the field's end.
    std::string label = "@ABCDEFGHIJKLMNOPQR\x83\x41XYZ";
    ASSERT_EQ(Load("Bac Data\r\n" + label + "\r\nMSG_BOX " + std::string(150, 'x') + "\r\n"), 0);
    EXPECT_STREQ(Line(0).command, "@ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(std::string(Line(1).argument), std::string(144, 'x'));
}

TEST_F(ScriptLoad, BadInputIsRefusedOrSkippedWithoutHarm) {
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    std::string garbage = "Bac Data\r\n";
    // 7919 is odd, so its multiples run through all 256 byte values before repeating: 0x00, 0xEF,
    // 0xDE and so on. The garbage therefore holds NULs, line ends, quotes and lead bytes.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
    std::vector<Case> cases = {
        {"binary garbage after the header", garbage, -1},
        {"a 5 MB line", "Bac Data\r\nEND " + std::string(5 << 20, 'z') + " SKIP\r\n", 0},
        {"100,000 lines", Lines(100000, "END"), 1},
        {"a header at the file's very end", "Bac Data", 1},
        {"an R word at the end of the file", "Bac Data\r\nMSG_BOX", 1},
        {"an R word at the end of its line, and no line after", "Bac Data\r\nMSG_BOX\r\n", 1},
    };
    for (const Case& c : cases) {
        int result = Load(c.text);
        // A result of -1 accepts either outcome; the checks on LastLine and the table below still
        // hold for it.
        if (c.result >= 0) {
            EXPECT_EQ(result, c.result) << c.what;
        }
        EXPECT_LE(LastLine, kScriptLines - 1) << c.what;
        if (result != 0) {
            EXPECT_EQ(ScriptTable, 0) << c.what;
        }
    }
}

TEST_F(ScriptLoad, AFiveMegabyteLineKeepsItsWords) {
    ASSERT_EQ(Load("Bac Data\r\nEND " + std::string(5 << 20, 'z') + " SKIP\r\n"), 0);
    // One line of text fills two table lines: END takes no argument, the unknown long word is
    // skipped, and SKIP becomes a line of its own.
    EXPECT_EQ(LastLine, 1);
    EXPECT_STREQ(Line(0).command, "END");
    EXPECT_STREQ(Line(1).command, "SKIP");
}

TEST_F(ScriptLoad, TheMemoryQuestionRetriesOrGivesUp) {
    win::memory::FailNextAllocations(1);
    boxes_.Answer({IDRETRY});
    EXPECT_EQ(Load(Lines(1, "END")), 0);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].style, static_cast<UINT>(MB_ICONQUESTION | MB_RETRYCANCEL))
        << boxes_.Shown()[0].text;

    // Room for the file's buffer but not for the table.
    ResetScriptEngine();
    win::memory::SetByteLimit(win::memory::BytesOutstanding() + 200000);
    boxes_.Answer({IDCANCEL});
    EXPECT_EQ(Load(Lines(1, "END")), 1);
    // Shown() keeps the earlier box, so 2 means that this load asked once.
    EXPECT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_EQ(ScriptTable, 0);
    // Slot 0 being free shows that the abandoned load left nothing in the file table.
    EXPECT_EQ(FindFreeSlot(), 0);
}

TEST_F(ScriptLoad, AFailureBeforeTheTableKeepsThePreviousScript) {
    ASSERT_EQ(Load(Lines(3, "END"), "show.bac"), 0);
    HGLOBAL table = ScriptTable;
    EXPECT_EQ(Load("no header here\r\n", "other.bac"), 1);
    EXPECT_EQ(ScriptTable, table);
    EXPECT_EQ(LastLine, 2);
    // The save file's path is the new one whatever the outcome.
    EXPECT_STREQ(ScriptSaveFile, "d:\\other.ini");
}

TEST_F(ScriptLoad, TheSaveFileIsBesideTheScript) {
    ASSERT_EQ(Load(Lines(1, "END"), "demo.bac"), 0);
    EXPECT_STREQ(ScriptSaveFile, "d:\\demo.ini");
    Write("noext", Lines(1, "END"));
    ASSERT_EQ(LoadScript(MainWindow, "d:\\", "noext"), 0);
    EXPECT_STREQ(ScriptSaveFile, "d:\\noext.ini");
}

TEST_F(ScriptLoad, TheTempDirectoryFollowsItsRules) {
    struct Case {
        const char* temp;  // null: not set
        const char* expected;
    } cases[] = {
        {nullptr, "c:\\"},
        {"TMP", "c:\\"},
        {"\\TEMP", "c:\\"},
        {"C:\\WINDOWS\\", "c:\\"},
        {"c:\\windows", "c:\\windows\\"},
        {"E:\\Temp", "e:\\temp\\"},
        {"C:\\WINDOWS\\TEMP", "c:\\windows\\temp\\"},
    };
    // Each load reads TEMP anew. A value is taken only with a drive, a path and no backslash at
    // its end, then put in lower case with a backslash added: E:\Temp gives e:\temp\. Anything
    // else gives c:\.
    for (const Case& c : cases) {
        win::dos::SetSessionVariable("TEMP", c.temp);
        ASSERT_EQ(Load(Lines(1, "END")), 0);
        EXPECT_STREQ(ScriptDirectories.temp, c.expected) << (c.temp ? c.temp : "(unset)");
        EXPECT_STREQ(ScriptDirectories.windows, "c:\\windows\\");
        EXPECT_STREQ(ScriptDirectories.system, "c:\\windows\\system\\");
    }
}

TEST_F(ScriptLoad, TheInstallerLeavesNoFilesInTemp) {
    win::dos::SetSessionVariable("TEMP", "D:\\INST");
    sandbox_.MakeDir(sandbox_.Work() + "/INST");
    for (const char* name : {"Mirevo.exe", "Barnex.exe", "Install.bac", "Install.inf", "keep.txt"})
        Write(std::string("INST/") + name, "x");
    // The load is what brings TEMP into ScriptDirectories. Its own install.bac lies in D:\, apart
    // from the copy in INST.
    ASSERT_EQ(Load(Lines(1, "END"), "install.bac"), 0);
    // Only the installer script's name, in any case, sets off the deletion; after another script
    // the files stay.
    DeleteInstallerFiles("readme.bac");
    EXPECT_TRUE(sandbox_.Exists(sandbox_.Work() + "/INST/Install.inf"));
    DeleteInstallerFiles("INSTALL.BAC");
    for (const char* name : {"Mirevo.exe", "Barnex.exe", "Install.bac", "Install.inf"})
        EXPECT_FALSE(sandbox_.Exists(sandbox_.Work() + "/INST/" + name)) << name;
    EXPECT_TRUE(sandbox_.Exists(sandbox_.Work() + "/INST/keep.txt"));
}

TEST(NextArgumentItem, ReadsItemsByItsSixRules) {
    struct Case {
        const char* argument;
        std::vector<std::string> items;
    } cases[] = {
        {"a,b", {"a", "b", ""}},
        {"a, b", {"a", "b", ""}},
        {"a ,b", {"a", "", "b"}},
        {"  \"x y, z\" next", {"x y, z", "next", ""}},
        {"\"open to the end", {"open to the end", ""}},
        {",,c", {"", "", "c"}},
        {"a\tb", {"a", "b"}},
        {"q\"uote d", {"q\"uote", "d"}},
        // A trail byte of 0x5C, 0x22 or 0x2C is no separator.
        {"\x83\x5c\x95\x2c x", {"\x83\x5c\x95\x2c", "x"}},
        {"\"\x83\x22\x83\x5c\" y", {"\x83\x22\x83\x5c", "y"}},
        {"", {"", ""}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            // TRUE starts at the argument's beginning and FALSE goes on from where the last call
            // stopped, so the items must be read in order. For "a ,b" the blank ends "a", the
            // comma then ends an empty item, and "b" is third.
            EXPECT_EQ(std::string(NextArgumentItem(c.argument, i == 0)), c.items[i])
                << c.argument << " item " << i;
        }
    }
    // The item is "-12x", and the number stops at the first character that is no digit.
    EXPECT_EQ(ArgumentNumber(NextArgumentItem("-12x 40000", TRUE)), -12);
    EXPECT_EQ(ArgumentNumber(NextArgumentItem("", TRUE)), 0);
}

TEST(ScriptWords, All135AreKnownByShapeInAnyCase) {
    int shapes[3] = {};
    for (int word = 0; word < kScriptWordCount; ++word) {
        std::string text = ScriptWordText(word);
        // Finding each text at its own index also proves that no two words share a text.
        EXPECT_EQ(FindScriptWord(text.c_str()), word) << text;
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(FindScriptWord(text.c_str()), word) << text;
        char shape = ScriptWordShape(word);
        shapes[shape == 'N' ? 0 : shape == 'T' ? 1 : 2]++;
    }
    // 52 + 64 + 19 = 135, so a word added or given another shape must be counted here too.
    EXPECT_EQ(shapes[0], 52);
    EXPECT_EQ(shapes[1], 64);
    EXPECT_EQ(shapes[2], 19);
    // Words made of a prefix and a condition sit in one run per prefix, at the prefix's first
    // index plus the condition's number.
    EXPECT_EQ(FindScriptWord("LOOP_UNTIL_FLAG9"), kWordLoopUntil + 18);
    EXPECT_EQ(FindScriptWord("IF_IDCANCEL"), kWordIf + kConditionIdCancel);
    for (const char* other : {"@LABEL", "", "DOO", "SET_FLAG", "IF_", "LOOP_UNTIL_SEL6"})
        EXPECT_EQ(FindScriptWord(other), kWordNone) << other;
}

}  // namespace
