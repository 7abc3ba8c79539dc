// The viewer driven as a person drives it: WinHelp opens a topic by key, the keyboard
// and the mouse follow links, Back returns, the search finds keywords, HELP_QUIT closes.
#include "platform/help/viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "tests/common/golden.h"
#include "tests/common/kernel_sandbox.h"
#include "win/windows.h"

namespace {

using win::help::CurrentViewer;
using win::help::Page;

std::string Sj(const char* utf8) {
    return win::cp932::FromUtf8(utf8);
}

std::string Sample() {
    std::ifstream in(std::string(MIREVO_SOURCE_DIR) + "/tests/data/sample.hlp", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HelpViewer : public ::testing::Test {
  protected:
    HelpViewer() {
        win::help::ResetViewer();
        win::tasks::ResetTasks();
        sandbox_.WriteFile(sandbox_.Work() + "/Mirevo.hlp", Sample());
    }
    ~HelpViewer() override {
        win::help::ResetViewer();
        win::tasks::ResetTasks();
    }

    BOOL Key(const char* utf8_key, const char* file = "MIREVO.HLP") {
        std::string key = Sj(utf8_key);
        BOOL shown =
            WinHelp(owner_, file, HELP_KEY, static_cast<DWORD>(PointerToLParam(key.c_str())));
        session_.RunUntilIdle();
        return shown;
    }
    BOOL Command(UINT command, DWORD data = 0, const char* file = "MIREVO.HLP") {
        BOOL shown = WinHelp(owner_, file, command, data);
        session_.RunUntilIdle();
        return shown;
    }
    win::help::ViewerState State() {
        std::optional<win::help::ViewerState> state = CurrentViewer();
        EXPECT_TRUE(state);
        return state.value_or(win::help::ViewerState{});
    }
    void Press(const char* chord) {
        EXPECT_TRUE(session_.Key(chord)) << chord;
        session_.RunUntilIdle();
    }
    // A click at the middle of a client rectangle of the viewer.
    void ClickAt(RECT r) {
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(State().window, &p);
        session_.Click(p.x, p.y);
        session_.RunUntilIdle();
    }
    void ClickLink(const char* utf8_text) {
        for (const win::help::ViewerLink& l : State().links) {
            if (l.text == Sj(utf8_text)) return ClickAt(l.rect);
        }
        ADD_FAILURE() << "no link " << utf8_text;
    }
    std::vector<std::string> LinkTexts() {
        std::vector<std::string> out;
        for (const win::help::ViewerLink& l : State().links)
            out.push_back(win::cp932::ToUtf8(l.text));
        return out;
    }

    test::KernelSandbox sandbox_;
    win::headless::Session session_{640, 480};
    HWND owner_ = 0;
};

TEST_F(HelpViewer, WinHelpFailsForWhatItCannotShowAndKeepsTheViewerAsItWas) {
    sandbox_.WriteFile(sandbox_.Work() + "/broken.hlp", "@help B\n@topic a\nno title\n");
    EXPECT_FALSE(Key("機能概要", "NOWHERE.HLP"));
    EXPECT_FALSE(CurrentViewer());
    EXPECT_FALSE(Command(HELP_INDEX, 0, "BROKEN.HLP"));
    EXPECT_FALSE(Command(HELP_INDEX, 0, ""));
    EXPECT_FALSE(CurrentViewer());
    EXPECT_TRUE(Command(HELP_QUIT));  // nothing to close

    ASSERT_TRUE(Key("Open"));
    HWND window = State().window;
    EXPECT_FALSE(Key("no such key"));
    EXPECT_FALSE(Command(HELP_KEY, 0));  // no key at all
    EXPECT_FALSE(Command(HELP_CONTEXT, 7));
    EXPECT_FALSE(Command(0x0009));  // a command the viewer does not know
    EXPECT_FALSE(Command(HELP_INDEX, 0, "BROKEN.HLP"));
    EXPECT_EQ(State().window, window);
    EXPECT_EQ(State().topic, "open");
    EXPECT_FALSE(State().can_go_back);
}

TEST_F(HelpViewer, ATopicOpenedByKeyThenLinksBackAndQuit) {
    ASSERT_TRUE(Key("機能概要"));
    win::help::ViewerState s = State();
    EXPECT_EQ(s.page, Page::kTopic);
    EXPECT_EQ(s.topic, "overview");
    EXPECT_EQ(GetActiveWindow(), s.window);
    char caption[64] = {};
    GetWindowText(s.window, caption, sizeof caption);
    EXPECT_EQ(caption, Sj("Mirevista ヘルプ"));
    EXPECT_EQ(LinkTexts(), (std::vector<std::string>{"開く...コマンド", "表示設定...コマンド"}));

    // Tab goes round the links, Shift+Tab back; Enter follows the focused one.
    EXPECT_EQ(s.focus, -1);
    Press("tab");
    Press("tab");
    EXPECT_EQ(State().focus, 1);
    Press("tab");
    EXPECT_EQ(State().focus, 0);
    Press("shift+tab");
    EXPECT_EQ(State().focus, 1);
    Press("shift+tab");
    Press("enter");
    EXPECT_EQ(State().topic, "open");
    EXPECT_TRUE(State().can_go_back);

    // A link clicked, then Back by its button, by Alt+B and by Backspace.
    ClickLink("機能概要に戻る");
    EXPECT_EQ(State().topic, "overview");
    ClickAt(win::help::ViewerButtonRect(2));
    EXPECT_EQ(State().topic, "open");
    Press("alt+b");
    EXPECT_EQ(State().topic, "overview");
    EXPECT_FALSE(State().can_go_back);
    Press("backspace");  // nothing further back
    EXPECT_EQ(State().topic, "overview");

    // The index lists every topic; a context number opens its topic.
    ClickAt(win::help::ViewerButtonRect(0));
    EXPECT_EQ(State().page, Page::kIndex);
    EXPECT_EQ(LinkTexts(),
              (std::vector<std::string>{"機能概要", "開く...コマンド", "表示設定...コマンド"}));
    ASSERT_TRUE(Command(HELP_CONTEXT, 201));
    EXPECT_EQ(State().topic, "view");
    EXPECT_EQ(State().window, s.window);  // one viewer, reused
    Press("backspace");
    EXPECT_EQ(State().page, Page::kIndex);

    EXPECT_TRUE(Command(HELP_QUIT));
    EXPECT_FALSE(CurrentViewer());
    EXPECT_FALSE(IsWindow(s.window));
}

TEST_F(HelpViewer, TheSearchShowsMatchingKeywordsAndOpensOne) {
    ASSERT_TRUE(Command(HELP_INDEX));
    Press("alt+s");
    EXPECT_EQ(State().page, Page::kSearch);
    EXPECT_EQ(LinkTexts().size(), 7u);  // every keyword while nothing is typed
    session_.Type("o");
    session_.RunUntilIdle();
    EXPECT_EQ(LinkTexts(), (std::vector<std::string>{"Open", "Overview"}));
    session_.Type("V");
    session_.RunUntilIdle();
    EXPECT_EQ(LinkTexts(), (std::vector<std::string>{"Overview"}));
    Press("backspace");
    Press("backspace");
    session_.Type("表示");
    session_.RunUntilIdle();
    EXPECT_EQ(State().search_text, Sj("表示"));
    EXPECT_EQ(LinkTexts(), (std::vector<std::string>{"表示設定...コマンド"}));
    Press("backspace");  // a double-byte character goes whole
    EXPECT_EQ(State().search_text, Sj("表"));
    session_.Type("x");
    session_.RunUntilIdle();
    EXPECT_TRUE(LinkTexts().empty());
    Press("enter");  // nothing to open
    EXPECT_EQ(State().page, Page::kSearch);
    Press("esc");
    EXPECT_EQ(State().page, Page::kIndex);

    // Down picks the next keyword; Enter opens its topic.
    ASSERT_TRUE(Command(HELP_PARTIALKEY, static_cast<DWORD>(PointerToLParam("O"))));
    EXPECT_EQ(State().focus, 0);
    Press("down");
    Press("enter");
    EXPECT_EQ(State().topic, "overview");
}

TEST_F(HelpViewer, AnotherFileReplacesTheOneShownAndItsHistory) {
    sandbox_.WriteFile(sandbox_.Work() + "/other.hlp",
                       "@help Other\n@topic only\n@title Only\n@keywords only\nText.\n");
    ASSERT_TRUE(Key("Open"));
    ClickLink("機能概要に戻る");
    HWND window = State().window;
    ASSERT_TRUE(State().can_go_back);
    ASSERT_TRUE(Key("only", "OTHER.HLP"));
    EXPECT_EQ(State().window, window);
    EXPECT_EQ(State().topic, "only");
    EXPECT_FALSE(State().can_go_back);  // the pages of the other file are gone
    char caption[32] = {};
    GetWindowText(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Other");
    EXPECT_EQ(win::help::ViewerPath(), "D:\\OTHER.HLP");
}

TEST_F(HelpViewer, ALongTopicScrollsByKeysAndToTheFocusedLink) {
    std::string text = "@help Long\n@topic long\n@title Long\n@keywords long\n";
    for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + ".\n\n";
    text += "{Last link|long}\n";
    sandbox_.WriteFile(sandbox_.Work() + "/long.hlp", text);
    ASSERT_TRUE(Key("long", "LONG.HLP"));
    EXPECT_EQ(State().scroll, 0);
    EXPECT_EQ(State().links.at(0).rect.bottom, 0);  // out of view
    Press("down");
    EXPECT_EQ(State().scroll, 16);
    Press("up");
    Press("up");  // not above the top
    EXPECT_EQ(State().scroll, 0);
    Press("pgdn");
    int page = State().scroll;
    EXPECT_GT(page, 16);
    Press("end");
    int bottom = State().scroll;
    EXPECT_GT(bottom, page);
    Press("pgdn");  // not below the end
    EXPECT_EQ(State().scroll, bottom);
    Press("home");
    EXPECT_EQ(State().scroll, 0);
    // Tab brings the link into view, and a click on it works there.
    Press("tab");
    EXPECT_GT(State().scroll, 0);
    ASSERT_GT(State().links.at(0).rect.bottom, 0);
    // A link to the topic shown goes to its top, with no page to go back to.
    ClickLink("Last link");
    EXPECT_EQ(State().scroll, 0);
    EXPECT_FALSE(State().can_go_back);
}

TEST_F(HelpViewer, WinHelpExeStartsTheSameViewerAsATask) {
    win::help::InstallHelpStandIn();
    EXPECT_EQ(WinExec("WINHELP.EXE missing.hlp", SW_SHOWNORMAL), 2);
    EXPECT_EQ(WinExec("WINHELP.EXE", SW_SHOWNORMAL), 2);
    UINT instance = WinExec("C:\\WINDOWS\\WINHELP.EXE -k Open mirevo.hlp", SW_SHOWNORMAL);
    EXPECT_GE(instance, 32);
    session_.RunUntilIdle();
    EXPECT_EQ(State().topic, "open");
    auto helper_task = [] {
        TASKENTRY e{};
        e.dwSize = sizeof e;
        for (BOOL more = TaskFirst(&e); more; more = TaskNext(&e)) {
            if (std::string_view(e.szModule) == "WINHELP") return e.hTask;
        }
        return HTASK{0};
    };
    HTASK task = helper_task();
    EXPECT_NE(task, 0);
    // The viewer closed by its owner's HELP_QUIT ends the task.
    EXPECT_TRUE(Command(HELP_QUIT));
    EXPECT_FALSE(IsTask(task));
    EXPECT_EQ(helper_task(), 0);
}

TEST_F(HelpViewer, TheViewerLooksAsTheHelpWindowOfTheTimeDid) {
    ASSERT_TRUE(Key("機能概要"));
    Press("tab");
    HWND window = State().window;
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const win::gdi::Surface& screen = win::gdi::Screen();
    win::gdi::Surface shot(client.right, client.bottom);
    for (int y = 0; y < client.bottom; ++y) {
        std::memcpy(shot.Row(y), screen.Row(origin.y + y) + origin.x * 3, shot.stride());
    }
    EXPECT_TRUE(mirevo::testing::MatchesGolden(shot, "help_viewer_topic"));
}

}  // namespace
