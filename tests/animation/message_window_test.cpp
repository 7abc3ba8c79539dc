// The MessageWindow over a stand-in MainWindow and ViewWindow: its first place from
// MainWindow and the line height, held on the screen, the place a move leaves for the
// next one, its look with five lines, and what a click on a line does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/message_window.h"
#include "app/application_state.h"
#include "app/settings.h"
#include "look/look.h"
#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "script/message_board.h"
#include "script/script_engine.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/golden.h"
#include "tests/common/kernel_sandbox.h"

namespace {

// Sets up the screen, the sandbox and a plain host window, then opens the message window over it
// and reads back its place, list and pixels. Tests fill the board with AddMessageLine, call
// MakeMain and then Open, in that order where they need lines, because the list is expected to
// show what the board holds at opening. Clicks and keys go through the headless session, and their
// effect is read from SelectRegister, MessageWindow and the commands the host recorded. These
// globals outlive a test, so the constructor resets what the destructor of an earlier one may have
// left.
class MessageWindowTest : public ::testing::Test {
  protected:
    MessageWindowTest() {
        Instance = win::tasks::ProgramInstance();
        LineHeight = 16;
        CharWidth = 8;
        ResetLook();
        ResetMessageWindow();
        ResetScriptTexts();
        SelectRegister = -1;
        sandbox_.WriteFile(sandbox_.Work() + "/MIREVO.INI", "");
        lstrcpy(ProgramIni, "D:\\MIREVO.INI");
        RegisterLookClasses(Instance, 0);
        // The result is not checked, so a class that was not registered is no error here.
        UnregisterClass(kChildClass, Instance);
        EXPECT_EQ(RegisterMessageWindowClass(Instance), 0);
    }
    ~MessageWindowTest() override {
        ResetMessageWindow();
        // MakeMain may never have run, or the host may already be gone, hence both checks. The
        // body runs before the members are destroyed, so session_ is still there to take the
        // window down.
        if (host_ && IsWindow(host_)) DestroyWindow(host_);
        MainWindow = ViewWindow = 0;
        ResetLook();
    }

    // MainWindow at (x, y), w x h, with a ViewWindow inside.
    void MakeMain(int x, int y, int w, int h) {
        // A test may call this once per case. Destroying the old host also destroys the windows it
        // owns, a message window among them.
        if (host_ && IsWindow(host_)) DestroyWindow(host_);
        host_ = CreateWindow("MessageHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, 0, 0,
                             Instance, nullptr);
        MainWindow = host_;
        ViewWindow = CreateWindow("MessageHost", "", WS_CHILD | WS_VISIBLE, 16, 16, 200, 100, host_,
                                  static_cast<HMENU>(1), Instance, nullptr);
        session_.RunUntilIdle();
        // Drops whatever the host recorded while it was being made, so that a later Take returns
        // just what the test itself caused.
        commands_.Take();
    }
    static RECT Outer(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }
    // Returns the global rather than a result of the call, since CreateMessageWindow answers 0 for
    // success and gives no handle. A failed expectation does not stop the test, so the handle can
    // be 0 and callers that depend on it assert it.
    HWND Open() {
        EXPECT_EQ(CreateMessageWindow(MainWindow, "Choose"), 0);
        session_.RunUntilIdle();
        return MessageWindow;
    }
    // Looked up afresh at each use because every new message window has its own list.
    HWND List() const { return GetDlgItem(MessageWindow, kMessageList); }
    std::vector<std::string> ListLines() const {
        std::vector<std::string> lines;
        int n = static_cast<int>(SendMessage(List(), LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[256] = {};
            SendMessage(List(), LB_GETTEXT, static_cast<WPARAM>(i), PointerToLParam(text));
            // The list holds code page 932 bytes; converting them lets the tests compare with the
            // UTF-8 literals of this source.
            lines.push_back(win::cp932::ToUtf8(text));
        }
        return lines;
    }
    // A click on line i of the list (16 pixels a line).
    void ClickLine(int i) {
        RECT r = Outer(List());
        session_.Click(r.left + 40, r.top + 8 + 16 * i);
        session_.RunUntilIdle();
    }

    test::KernelSandbox sandbox_;
    win::headless::Session session_;
    // Declared after session_ because members are built in order, and both the stock brush and the
    // host's class need the session to exist.
    test::CommandHost commands_{"MessageHost", static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))};
    HWND host_ = 0;
};

TEST_F(MessageWindowTest, FirstPlaceIsCentredUnderMainWindowAndHeldOnTheScreen) {
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // 32 line heights across are 30 for the list and one at each side; the 7 down are 5 lines with
    // one above and one below.
    const int width = 32 * 16 + 2, height = 7 * 16 + caption;
    struct Case {
        int x, y, w, h;
        // The expected corner is x + (w - 514) / 2 and y + h - 16, then held on the 1024 x 768
        // screen. The second case gives 300 + 43 = 343 and 100 + 400 - 16 = 484; the third gives
        // -357, which becomes 0.
        int column, row;
    } cases[] = {
        // (400 - 514) / 2 rounds down to -57.
        {100, 50, 400, 300, 43, 334},           {300, 100, 600, 400, 343, 484},
        {-300, 20, 400, 300, 0, 304},            // off the left edge
        {800, 20, 400, 300, 1024 - width, 304},  // past the right edge
        {100, 600, 400, 300, 43, 768 - height},  // past the bottom
        {100, -400, 400, 300, 43, 0},            // above the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Forgets the place left by the case before, otherwise the window would open there and not
        // at its first place.
        ResetMessageWindow();
        MakeMain(c.x, c.y, c.w, c.h);
        HWND window = Open();
        ASSERT_NE(window, 0);
        RECT r = Outer(window);
        EXPECT_EQ(r.left, c.column);
        EXPECT_EQ(r.top, c.row);
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.bottom - r.top, height);
        EXPECT_EQ(GetWindow(window, GW_OWNER), MainWindow);
        RECT list = Outer(List());
        POINT client{0, 0};
        ClientToScreen(window, &client);
        EXPECT_EQ(list.left - client.x, 16);
        EXPECT_EQ(list.top - client.y, 16);
        EXPECT_EQ(list.right - list.left, 30 * 16);
        EXPECT_EQ(list.bottom - list.top, 5 * 16);
    }
}

TEST_F(MessageWindowTest, TheLineHeightSizesTheWindow) {
    LineHeight = 20;
    MakeMain(0, 0, 800, 400);
    HWND window = Open();
    RECT r = Outer(window);
    EXPECT_EQ(r.right - r.left, 32 * 20 + 2);
    EXPECT_EQ(r.bottom - r.top, 7 * 20 + GetSystemMetrics(SM_CYCAPTION));
    // The window overlaps the bottom of MainWindow by one line height, so the overlap grows with
    // it from 16 to 20.
    EXPECT_EQ(r.top, 400 - 20);
}

TEST_F(MessageWindowTest, AMovedWindowOpensWhereItWasLeft) {
    MakeMain(100, 50, 400, 300);
    HWND window = Open();
    RECT r = Outer(window);
    MoveWindow(window, 210, 120, r.right - r.left, r.bottom - r.top, TRUE);
    session_.RunUntilIdle();
    DestroyWindow(window);
    EXPECT_EQ(MessageWindow, 0);
    // MainWindow moving on does not take the window with it.
    MoveWindow(MainWindow, 0, 0, 500, 400, TRUE);
    // A place worked out anew from the moved MainWindow would be 0, 384, so 210, 120 can come just
    // from the kept one.
    window = Open();
    EXPECT_EQ(Outer(window).left, 210);
    EXPECT_EQ(Outer(window).top, 120);
    // An icon's place is not kept: the window opens again where it stood before.
    ShowWindow(window, SW_MINIMIZE);
    session_.RunUntilIdle();
    DestroyWindow(window);
    window = Open();
    EXPECT_EQ(Outer(window).left, 210);
    EXPECT_EQ(Outer(window).top, 120);
    // A place moved partly off the screen is brought back onto it.
    MoveWindow(window, 900, 700, r.right - r.left, r.bottom - r.top, TRUE);
    session_.RunUntilIdle();
    DestroyWindow(window);
    window = Open();
    // 900 + 514 would reach 1414, so the window is shifted left and up, and its far corner lands
    // exactly on the screen's.
    EXPECT_EQ(Outer(window).right, 1024);
    EXPECT_EQ(Outer(window).bottom, 768);
}

TEST_F(MessageWindowTest, OneWindowAtATime) {
    MakeMain(100, 50, 400, 300);
    HWND first = Open();
    // The second call also answers 0, so success does not mean a new window was made; the handle
    // and the old caption show that it was not.
    EXPECT_EQ(CreateMessageWindow(MainWindow, "Again"), 0);
    EXPECT_EQ(MessageWindow, first);
    char caption[64];
    GetWindowText(first, caption, sizeof caption);
    EXPECT_STREQ(caption, "Choose");
}

TEST_F(MessageWindowTest, GoldenWithFiveLines) {
    const std::vector<std::string> lines = {"湖の絵を見る", "灯台の絵を見る", "風船を重ねる",
                                            "もう一度", "おしまい"};
    // The board takes code page 932 text, and it is filled before the window is created.
    for (const std::string& line : lines) AddMessageLine(win::cp932::FromUtf8(line).c_str());
    MakeMain(100, 50, 400, 300);
    ASSERT_EQ(CreateMessageWindow(MainWindow, MessageBoard.caption), 0);
    session_.RunUntilIdle();
    HWND window = MessageWindow;
    ASSERT_NE(window, 0);
    EXPECT_EQ(ListLines(), lines);
    RECT r = Outer(window);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    // The bevels: the outer one white at the top left, grey at the bottom right; the
    // list's sunken one grey at its top left.
    const win::gdi::Surface& screen = win::gdi::Screen();
    // These come from the outer rectangle, 514 and 112 here, with just the caption taken off the
    // height, so offsets from the far edges allow for the frame.
    int w = r.right - r.left, h = r.bottom - r.top - GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(screen.Pixel(client.x + 5, client.y), RGB(255, 255, 255));
    EXPECT_EQ(screen.Pixel(client.x + 5, client.y + 1), RGB(255, 255, 255));
    EXPECT_EQ(screen.Pixel(client.x + 5, client.y + h - 2), RGB(127, 127, 127));
    EXPECT_EQ(screen.Pixel(client.x + w - 3, client.y + 5), RGB(127, 127, 127));
    // The list covers client rows 16 to 95 and starts at column 16, so row 14 lies just above it
    // and row h - 15 = 97 just below.
    EXPECT_EQ(screen.Pixel(client.x + 30, client.y + 14), RGB(127, 127, 127));
    EXPECT_EQ(screen.Pixel(client.x + 30, client.y + h - 15), RGB(255, 255, 255));
    EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(r), "message_window_five_lines"));
}

TEST_F(MessageWindowTest, AClickOnALineWithTextChoosesIt) {
    for (const char* line : {"one", "two", "", "four"}) AddMessageLine(line);
    MakeMain(100, 50, 400, 300);
    HWND window = Open();
    // The empty third line only loses its selection.
    ClickLine(2);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(SendMessage(List(), LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SelectRegister, -1);
    EXPECT_TRUE(commands_.Take().empty());
    ClickLine(3);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(MessageWindow, 0);
    EXPECT_EQ(SelectRegister, 3);
    // Exactly one command reaches the host, and the chosen index travels in SelectRegister, not in
    // the command. The board is emptied by the choice, ready for the next set of lines.
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{1001});
    for (const char* line : MessageBoard.lines) EXPECT_STREQ(line, "");
    EXPECT_EQ(MessageBoard.count, 0);
}

TEST_F(MessageWindowTest, TheKeyboardChoosesToo) {
    AddMessageLine("one");
    AddMessageLine("two");
    MakeMain(100, 50, 400, 300);
    HWND window = Open();
    SetFocus(List());
    session_.Key("down");
    session_.RunUntilIdle();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SelectRegister, 0);
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{1001});
}

TEST_F(MessageWindowTest, TheListShowsTheBoardsLines) {
    // 70 bytes, and 59 ASCII bytes then a double-byte character across the 60th byte.
    const std::string long_line(70, 'x');
    // The two-byte character takes bytes 60 and 61. A plain cut at 60 would leave its first half
    // alone at the end, so the whole character goes and 59 bytes remain.
    const std::string straddling = std::string(59, 'y') + "\x82\xa0z";
    struct Case {
        const char* name;
        std::vector<std::string> set;
        std::vector<std::string> shown;
    } cases[] = {
        {"all empty", {}, {"ここをクリックしてね...", "", "", "", ""}},
        {"six lines: the sixth replaces the fifth",
         {"a", "b", "c", "d", "e", "f"},
         {"a", "b", "c", "d", "f"}},
        {"long lines are cut to 60 bytes, whole characters",
         {long_line, straddling},
         {std::string(60, 'x'), std::string(59, 'y'), "", "", ""}},
    };
    MakeMain(100, 50, 400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing the window without a choice leaves the board filled, so each case clears it by
        // hand.
        for (char* line : MessageBoard.lines) line[0] = 0;
        MessageBoard.count = 0;
        for (const std::string& line : c.set) AddMessageLine(line.c_str());
        Open();
        EXPECT_EQ(ListLines(), c.shown);
        // With the window still open, the next Open would keep it and show the lines of this case
        // again.
        DestroyWindow(MessageWindow);
    }
    // The board keeps the whole line; the cut is the window's.
    EXPECT_STREQ(MessageBoard.lines[0], long_line.c_str());
}

TEST_F(MessageWindowTest, TheLineOfAnEmptyBoardCanBeChosen) {
    MakeMain(100, 50, 400, 300);
    Open();
    ClickLine(0);
    EXPECT_EQ(MessageWindow, 0);
    EXPECT_EQ(SelectRegister, 0);
    // The prompt exists in the list and not on the board. The line counts as one with text all the
    // same, and choosing it gives index 0.
    EXPECT_STREQ(MessageBoard.lines[0], "");
}

TEST_F(MessageWindowTest, ALongLineIsChosenAsAnyOther) {
    AddMessageLine("short");
    // At 144 bytes the list's copy is cut to 60 and differs from the board's line, yet the choice
    // still gives the line's index.
    AddMessageLine(std::string(144, 'q').c_str());
    MakeMain(100, 50, 400, 300);
    Open();
    ClickLine(1);
    EXPECT_EQ(MessageWindow, 0);
    EXPECT_EQ(SelectRegister, 1);
}

}  // namespace
