/*
 * Checks what a person is told and shown: message boxes with their text, caption, style and beep,
 * the sink that can take their place, the hourglass, and help being opened, refused and closed.
 * The fixture's boxes_ records each box instead of waiting for a person, and most texts are
 * compared with what test::MessageBoxes::Message builds from the same id and argument. Title,
 * HelpFile, HelpOpen and the sink are state of the program, so a test sets what it relies on
 * before the call, and a sink has to be removed before boxes appear again.
 */
#include "app/messages.h"

#include <string>
#include <vector>

#include "app/help.h"
#include "app/wait_cursor.h"
#include "platform/help/viewer.h"
#include "platform/kernel/codepage.h"
#include "tests/app/app_fixture.h"

namespace {

using Messages = test::AppTest;

TEST_F(Messages, TextCaptionStyleAndBeep) {
    std::string path(144, 'p');
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, which is why the text
        // is handed in as an argument.
        int (*show)(const std::string& argument);
        std::string argument;
        UINT id;
        int beeps;
    } cases[] = {
        {"no argument, no beep",
         [](const std::string&) { return ShowMessage(0, 27, 0, MB_ICONINFORMATION); }, "", 27, 0},
        {"a text",
         [](const std::string& a) {
             return ShowMessageArg(0, 69, a.c_str(), 1, MB_ICONINFORMATION);
         },
         "d:\\a.bmp", 69, 1},
        {"a path of 144 characters",
         [](const std::string& a) {
             return ShowMessageArg(0, 69, a.c_str(), 1, MB_ICONINFORMATION);
         },
         path, 69, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.Clear();
        EXPECT_EQ(c.show(c.argument), IDOK);
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].text, test::MessageBoxes::Message(c.id, c.argument));
        EXPECT_EQ(boxes_.Shown()[0].caption, "Mirevista - a.bmp");
        EXPECT_EQ(boxes_.Shown()[0].style, MB_ICONINFORMATION);
        // The argument just before the style asks for the beep: 0 in the first case gives none, 1
        // in the others gives one, sounded before the box appears.
        EXPECT_EQ(boxes_.Shown()[0].beeps_before, c.beeps);
    }
}

TEST_F(Messages, NumbersAndTwoLongPaths) {
    // A number is padded to four digits, so 7 reads 0007.
    EXPECT_EQ(ShowMessageArg(0, 30, 7L, 1, MB_ICONHAND), IDOK);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_NE(boxes_.Shown()[0].text.find("Error = 0007"), std::string::npos);

    // Message 10 with two paths of 144 characters is longer than 256 bytes: both whole.
    std::string first(144, 'a'), second(144, 'b');
    boxes_.Answer({IDOK});
    ShowMessageArgs(0, 10, first.c_str(), second.c_str(), 1, MB_ICONEXCLAMATION);
    // The list was not cleared, so the box with the number is still entry 0 and the one with the
    // paths is entry 1.
    ASSERT_EQ(boxes_.Shown().size(), 2u);
    const std::string& text = boxes_.Shown()[1].text;
    // The paths alone make 288 bytes; the message's own words carry it past 300.
    EXPECT_GT(text.size(), 300u);
    EXPECT_NE(text.find(first), std::string::npos);
    EXPECT_NE(text.find(second), std::string::npos);
    EXPECT_EQ(text.find("%s"), std::string::npos);
}

TEST_F(Messages, TheCaptionIsTheTitleOfTheMoment) {
    lstrcpy(Title, "Mirevista - b.cs");
    ShowMessage(0, 26, 1, MB_ICONEXCLAMATION);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "Mirevista - b.cs");
}

// One message as the sink got it. The text is copied, so the record does not depend on the pointer
// once the sink has returned.
struct Sunk {
    UINT id;
    std::string text;
    UINT style;
};
// At namespace scope because the sink is a lambda without captures and could not reach a local of
// the test.
std::vector<Sunk> sunk;

TEST_F(Messages, ASinkTakesMessagesInsteadOfBoxes) {
    sunk.clear();
    SetMessageSink([](UINT id, LPCSTR text, UINT style) {
        sunk.push_back({id, text, style});
        return IDCANCEL;
    });
    // What the sink returns comes back as the person's answer, here IDCANCEL.
    EXPECT_EQ(ShowMessageArg(0, 81, "d:\\x.bmp", 1, MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(ShowMessageArgs(0, 10, "a", "b", 1, MB_ICONEXCLAMATION), IDCANCEL);
    SetMessageSink(nullptr);
    EXPECT_TRUE(boxes_.Shown().empty());
    // Both calls asked for a beep; the sink silences that too.
    EXPECT_EQ(boxes_.Beeps(), 0);
    ASSERT_EQ(sunk.size(), 2u);
    EXPECT_EQ(sunk[0].id, 81u);
    EXPECT_EQ(sunk[0].text, test::MessageBoxes::Message(81, "d:\\x.bmp"));
    EXPECT_EQ(sunk[0].style, MB_ICONEXCLAMATION);
    EXPECT_EQ(sunk[1].id, 10u);

    ShowMessage(0, 26, 1, MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes_.Shown().size(), 1u) << "without the sink, boxes again";
}

TEST_F(Messages, TheHourglassKeepsOneCursor) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    SetCursor(arrow);
    WaitCursor(1);
    EXPECT_EQ(GetCursor(), wait);
    WaitCursor(0);
    EXPECT_EQ(GetCursor(), arrow);
    // Not nested: the second hourglass keeps the first as the cursor to go back to.
    WaitCursor(1);
    WaitCursor(1);
    WaitCursor(0);
    EXPECT_EQ(GetCursor(), wait);
}

// Resets the viewer before and after each test and clears HelpOpen at the start, since both would
// otherwise carry over from one test to the next.
class Help : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        HelpOpen = FALSE;
        win::help::ResetViewer();
    }
    void TearDown() override {
        win::help::ResetViewer();
        AppTest::TearDown();
    }
};

TEST_F(Help, TheViewerOpensAtTheIndexOrAKey) {
    sandbox_.WriteFile("work/Mirevo.hlp",
                       "@help Mirevista\n@topic overview\n@title 機能概要\n@keywords 機能概要\n"
                       "Mirevista は BMP ファイルを表示します。\n");
    sandbox_.WriteFile("work/Broken.hlp", "no help here\n");
    std::string known = win::cp932::FromUtf8("機能概要");
    std::string unknown = win::cp932::FromUtf8("開発環境");
    struct Case {
        const char* name;
        const char* file;
        // A pointer, so that null can mean the index. It points at the locals above, which outlive
        // the table.
        const std::string* key;
        int result;
        const char* refused;  // message 60's argument, or null
    } cases[] = {
        {"the index", "d:\\Mirevo.hlp", nullptr, 0, nullptr},
        {"a key a topic has", "d:\\Mirevo.hlp", &known, 0, nullptr},
        {"a key no topic has", "d:\\Mirevo.hlp", &unknown, 1, unknown.c_str()},
        {"the index of a file the viewer refuses", "d:\\Broken.hlp", nullptr, 1, "Help Index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.Clear();
        lstrcpy(HelpFile, c.file);
        HCURSOR before = GetCursor();
        EXPECT_EQ(OpenHelp(0, c.key ? c.key->c_str() : nullptr), c.result);
        // The cursor must be back whether help opened or was refused.
        EXPECT_EQ(GetCursor(), before);
        EXPECT_EQ(HelpOpen, c.result == 0);
        // With a key the message names the key; without one it names "Help Index".
        if (c.refused) {
            ASSERT_EQ(boxes_.Shown().size(), 1u);
            EXPECT_EQ(boxes_.Shown()[0].text, test::MessageBoxes::Message(60, c.refused));
            EXPECT_EQ(boxes_.Shown()[0].style, MB_ICONEXCLAMATION);
            EXPECT_FALSE(win::help::CurrentViewer());
        } else {
            EXPECT_TRUE(boxes_.Shown().empty());
            std::optional<win::help::ViewerState> viewer = win::help::CurrentViewer();
            ASSERT_TRUE(viewer);
            EXPECT_EQ(viewer->page, c.key ? win::help::Page::kTopic : win::help::Page::kIndex);
            // Closing here also leaves no viewer for the next case, which a refused case relies on
            // when it expects none.
            CloseHelp(0);
            EXPECT_FALSE(HelpOpen);
            EXPECT_FALSE(win::help::CurrentViewer()) << "HELP_QUIT closed the viewer";
        }
    }
}

TEST_F(Help, MissingFileOrViewerSaySo) {
    sandbox_.MakeDir("data/mirevo/WINDOWS");
    struct Case {
        const char* name;
        const char* help_file;
        bool make_help_file;
        const char* key;
        UINT message;
        const char* argument;
    } cases[] = {
        {"no help file, index", "d:\\Mirevo.hlp", false, nullptr, 58, "d:\\Mirevo.hlp"},
        {"no help file, key", "Mirevo.hlp", false, "機能概要", 58, "Mirevo.hlp"},
        {"no viewer", "d:\\Mirevo.hlp", true, nullptr, 59, "WinHelp.exe"},
    };
    // The order matters: the help file is first written for the last case, so the two before it
    // find none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.Clear();
        if (c.make_help_file) {
            sandbox_.WriteFile("work/Mirevo.hlp", "help");
            // The first run's stand-in of the help program taken away.
            OFSTRUCT of;
            // OF_DELETE removes the file; the structure is required by the call but not read
            // afterwards.
            OpenFile("C:\\WINDOWS\\WINHELP.EXE", &of, OF_DELETE);
        }
        lstrcpy(HelpFile, c.help_file);
        // The key is passed in UTF-8 here, which makes no difference: message 58 is about the file
        // and names it, not the key.
        EXPECT_EQ(OpenHelp(0, c.key), 1);
        EXPECT_FALSE(HelpOpen);
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].text, test::MessageBoxes::Message(c.message, c.argument));
        EXPECT_EQ(boxes_.Shown()[0].style, MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes_.Shown()[0].beeps_before, 1);
    }
    // Closing when nothing was opened is allowed and leaves the flag FALSE.
    CloseHelp(0);
    EXPECT_FALSE(HelpOpen);
}

}  // namespace
