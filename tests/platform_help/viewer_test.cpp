// The viewer driven as a person drives it: WinHelp opens a topic by key, the keyboard
// and the mouse follow links, Back returns, the search finds keywords, HELP_QUIT closes.
#include "platform/help/viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/help/bookmarks.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "platform/user/layer_texts.h"
#include "platform/user/user_backend.h"
#include "tests/common/golden.h"
#include "tests/common/kernel_sandbox.h"
#include "win/windows.h"

namespace {

using win::help::CurrentViewer;
using win::help::Page;

std::string Sj(const char* utf8) {
    return win::cp932::FromUtf8(utf8);
}

std::string SourceFile(const char* path) {
    std::ifstream in(std::string(MIREVO_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A topic of `lines` one-line paragraphs and a last link, `long` by name and key.
std::string LongTopic(int lines) {
    std::string text = "@help Long\n@topic long\n@title Long\n@keywords long\n";
    for (int i = 0; i < lines; ++i) text += "Line " + std::to_string(i) + ".\n\n";
    return text + "{Last link|long}\n";
}
// Its page in pixels: the margins, the title and each paragraph with their gaps of 8.
int LongTopicHeight(int lines) {
    return 8 + (lines + 2) * (16 + 8) + 8;
}

class HelpViewer : public ::testing::Test {
  protected:
    HelpViewer() {
        win::user::SetLayerLanguage(win::user::Language::kJapanese);
        win::help::ResetViewer();
        win::tasks::ResetTasks();
        sandbox_.WriteFile(sandbox_.Work() + "/Mirevo.hlp", SourceFile("tests/data/sample.hlp"));
    }
    ~HelpViewer() override {
        win::user::SetLayerLanguage(std::nullopt);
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
    // Keys given at once, as a menu's loop takes them.
    void Keys(std::initializer_list<const char*> chords) {
        for (const char* c : chords) EXPECT_TRUE(session_.Key(c)) << c;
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
    // The page's scroll bar as it stands.
    struct Bar {
        bool shown;
        int max, pos;
    };
    Bar PageBar() {
        HWND page = State().page_window;
        int lo = -1, hi = -1;
        GetScrollRange(page, SB_VERT, &lo, &hi);
        EXPECT_EQ(lo, 0);
        return Bar{(GetWindowLong(page, GWL_STYLE) & WS_VSCROLL) != 0, hi,
                   GetScrollPos(page, SB_VERT)};
    }
    // The height of the page's room, and its width beside the bar.
    RECT PageClient() {
        RECT c;
        GetClientRect(State().page_window, &c);
        return c;
    }
    void SendBar(WPARAM code, int position = 0) {
        SendMessage(State().page_window, WM_VSCROLL, code, MAKELPARAM(position, 0));
        session_.RunUntilIdle();
    }
    void Wheel(int notches) {
        RECT r;
        GetWindowRect(State().page_window, &r);
        session_.MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win::user::InjectWheel(notches, 0);
        session_.RunUntilIdle();
    }
    void Resize(int width, int height) {
        RECT r;
        GetWindowRect(State().window, &r);
        MoveWindow(State().window, r.left, r.top, width, height, TRUE);
        session_.RunUntilIdle();
    }
    // The screen's pixels under a rectangle given in screen coordinates.
    static win::gdi::Surface Grab(RECT r) {
        const win::gdi::Surface& screen = win::gdi::Screen();
        win::gdi::Surface shot(r.right - r.left, r.bottom - r.top);
        for (int y = 0; y < shot.height(); ++y) {
            std::memcpy(shot.Row(y), screen.Row(r.top + y) + r.left * 3, shot.stride());
        }
        return shot;
    }
    ::testing::AssertionResult MatchesGoldenWindow(const std::string& name) {
        RECT r;
        GetWindowRect(State().window, &r);
        return mirevo::testing::MatchesGolden(Grab(r), name);
    }
    std::vector<std::string> LinkTexts() {
        std::vector<std::string> out;
        for (const win::help::ViewerLink& l : State().links)
            out.push_back(win::cp932::ToUtf8(l.text));
        return out;
    }

    // Steps that run, one each time, when a loop of the viewer's (a dialog) waits. The
    // session goes on after them; a loop still waiting long after the last ends it, so a
    // dialog left open fails the test instead of holding it.
    void Steps(std::vector<std::function<void()>> steps) {
        steps_ = std::move(steps);
        next_step_ = 0;
        idle_after_steps_ = 0;
        session_.SetDriver([this] {
            if (next_step_ < steps_.size()) {
                steps_[next_step_++]();
                return true;
            }
            return ++idle_after_steps_ < 1000;
        });
    }
    // The item texts of a menu of the viewer's bar.
    std::vector<std::string> MenuItems(int position) {
        HMENU popup = GetSubMenu(GetMenu(State().window), position);
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            char text[128] = {};
            GetMenuString(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            out.push_back(win::cp932::ToUtf8(text));
        }
        return out;
    }
    std::string Clipboard() {
        std::string text;
        if (!OpenClipboard(0)) return text;
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }
    std::string DialogCaption() {
        char caption[64] = {};
        GetWindowText(GetActiveWindow(), caption, sizeof caption);
        return win::cp932::ToUtf8(caption);
    }

    std::vector<std::function<void()>> steps_;
    std::size_t next_step_ = 0;
    int idle_after_steps_ = 0;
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
    sandbox_.WriteFile(sandbox_.Work() + "/long.hlp", LongTopic(40));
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
    EXPECT_EQ(PageBar().pos, bottom);  // the thumb follows the keys
    Press("pgdn");                     // not below the end
    EXPECT_EQ(State().scroll, bottom);
    Press("home");
    EXPECT_EQ(State().scroll, 0);
    EXPECT_EQ(PageBar().pos, 0);
    // Tab brings the link into view, and a click on it works there.
    Press("tab");
    EXPECT_GT(State().scroll, 0);
    EXPECT_EQ(PageBar().pos, State().scroll);
    ASSERT_GT(State().links.at(0).rect.bottom, 0);
    // A link to the topic shown goes to its top, with no page to go back to.
    ClickLink("Last link");
    EXPECT_EQ(State().scroll, 0);
    EXPECT_EQ(PageBar().pos, 0);
    EXPECT_FALSE(State().can_go_back);
}

// The bar shows only while the page is longer than its room, its range is the part that
// does not fit, and the page is laid out beside it; resizing the window redoes both.
TEST_F(HelpViewer, TheScrollBarsRangeFollowsTheTopicAndTheWindow) {
    sandbox_.WriteFile(sandbox_.Work() + "/long.hlp", LongTopic(40));
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    ASSERT_TRUE(Key("long", "LONG.HLP"));
    RECT page;
    GetWindowRect(State().page_window, &page);
    const int room_width = page.right - page.left, room = page.bottom - page.top;
    ASSERT_LT(room, LongTopicHeight(40));
    EXPECT_TRUE(PageBar().shown);
    EXPECT_EQ(PageBar().max, LongTopicHeight(40) - room);
    EXPECT_EQ(PageClient().right, room_width - bar);
    EXPECT_EQ(PageClient().bottom, room);

    // Text that fills its lines wraps before the bar, not under it.
    std::string wide = "@help Wide\n@topic wide\n@title Wide\n@keywords wide\n";
    for (int i = 0; i < 800; ++i) wide += "{あ|wide}";
    sandbox_.WriteFile(sandbox_.Work() + "/wide.hlp", wide + "\n");
    ASSERT_TRUE(Key("wide", "WIDE.HLP"));
    ASSERT_TRUE(PageBar().shown);
    int seen = 0;
    for (const win::help::ViewerLink& l : State().links) {
        if (l.rect.bottom == 0) continue;
        ++seen;
        EXPECT_LE(l.rect.right, PageClient().right) << l.rect.left << "," << l.rect.top;
    }
    EXPECT_GT(seen, 100);

    ASSERT_TRUE(Key("機能概要"));  // a short topic: no bar, the whole width
    EXPECT_FALSE(PageBar().shown);
    EXPECT_EQ(PageBar().max, 0);
    EXPECT_EQ(PageClient().right, room_width);

    // Made smaller, the short topic no longer fits; made larger again, it does.
    RECT window;
    GetWindowRect(State().window, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    Resize(width, height - room + 40);
    EXPECT_TRUE(PageBar().shown);
    EXPECT_GT(PageBar().max, 0);
    EXPECT_EQ(PageClient().right, room_width - bar);
    Press("end");
    EXPECT_EQ(State().scroll, PageBar().max);
    Resize(width, height);
    EXPECT_FALSE(PageBar().shown);
    EXPECT_EQ(State().scroll, 0);  // all of it in view again

    // The long topic in a window 100 pixels lower has 100 more to scroll; scrolled to
    // its end, a taller window keeps the end at the bottom.
    ASSERT_TRUE(Key("long", "LONG.HLP"));
    Resize(width, height - 100);
    EXPECT_EQ(PageBar().max, LongTopicHeight(40) - room + 100);
    Press("end");
    Resize(width, height);
    EXPECT_EQ(PageBar().max, LongTopicHeight(40) - room);
    EXPECT_EQ(State().scroll, PageBar().max);
    EXPECT_EQ(PageBar().pos, PageBar().max);
}

TEST_F(HelpViewer, EachScrollBarCodeMovesThePageAndStopsAtBothEnds) {
    sandbox_.WriteFile(sandbox_.Work() + "/long.hlp", LongTopic(80));
    ASSERT_TRUE(Key("long", "LONG.HLP"));
    const int max = PageBar().max, page = PageClient().bottom - 16;
    ASSERT_GT(max, 3 * page);
    struct Case {
        int from;
        WPARAM code;
        int position;  // of the thumb codes
        int to;
    } cases[] = {
        {0, SB_LINEDOWN, 0, 16},      {40, SB_LINEUP, 0, 24},
        {0, SB_LINEUP, 0, 0},         {10, SB_LINEUP, 0, 0},
        {max, SB_LINEDOWN, 0, max},   {max - 5, SB_LINEDOWN, 0, max},
        {0, SB_PAGEDOWN, 0, page},    {2 * page, SB_PAGEUP, 0, page},
        {10, SB_PAGEUP, 0, 0},        {max - 10, SB_PAGEDOWN, 0, max},
        {0, SB_THUMBTRACK, 123, 123}, {0, SB_THUMBPOSITION, 200, 200},
        {0, SB_THUMBTRACK, max, max}, {300, SB_TOP, 0, 0},
        {0, SB_BOTTOM, 0, max},       {50, SB_ENDSCROLL, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.from);
        SendBar(SB_THUMBPOSITION, c.from);
        ASSERT_EQ(State().scroll, c.from);
        SendBar(c.code, c.position);
        EXPECT_EQ(State().scroll, c.to);
        EXPECT_EQ(PageBar().pos, c.to);
    }

    // The same with the mouse on the bar: the arrows, the shaft and the thumb dragged.
    RECT r;
    GetWindowRect(State().page_window, &r);
    const int x = r.right - GetSystemMetrics(SM_CXVSCROLL) / 2,
              arrow = GetSystemMetrics(SM_CYVSCROLL);
    SendBar(SB_TOP);
    session_.Click(x, r.bottom - arrow / 2);
    session_.RunUntilIdle();
    EXPECT_EQ(State().scroll, 16);
    session_.Click(x, r.bottom - arrow - 4);  // the shaft below the thumb
    session_.RunUntilIdle();
    EXPECT_EQ(State().scroll, 16 + page);
    session_.Click(x, r.top + arrow / 2);
    session_.RunUntilIdle();
    EXPECT_EQ(State().scroll, page);
    SendBar(SB_TOP);
    session_.Drag(x, r.top + arrow + 4, x, r.bottom);  // the thumb, to the end
    session_.RunUntilIdle();
    EXPECT_EQ(State().scroll, max);
    EXPECT_EQ(PageBar().pos, max);
}

TEST_F(HelpViewer, TheWheelScrollsThreeLinesANotchWithinThePage) {
    sandbox_.WriteFile(sandbox_.Work() + "/long.hlp", LongTopic(40));
    ASSERT_TRUE(Key("long", "LONG.HLP"));
    const int max = PageBar().max;
    struct Case {
        int from, notches, to;
    } cases[] = {
        {0, -1, 48}, {48, -2, 144}, {100, 1, 52}, {20, 1, 0}, {0, 3, 0}, {max - 20, -1, max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notches << " from " << c.from);
        SendBar(SB_THUMBPOSITION, c.from);
        Wheel(c.notches);
        EXPECT_EQ(State().scroll, c.to);
        EXPECT_EQ(PageBar().pos, c.to);
    }
    ASSERT_TRUE(Key("機能概要"));  // all of it in view: the wheel moves nothing
    Wheel(-1);
    EXPECT_EQ(State().scroll, 0);
}

// The index of the program's help file is longer than the window: a link below the fold,
// scrolled into view, opens its own topic at its top; Back returns to the index where it
// was scrolled to.
TEST_F(HelpViewer, ALinkClickedAfterScrollingOpensItsTopic) {
    const std::string text = SourceFile("resources/help/Mirevo.hlp");
    std::optional<win::help::HelpFile> file = win::help::ParseHelpFile(text, nullptr);
    ASSERT_TRUE(file);
    sandbox_.WriteFile(sandbox_.Work() + "/Mirevo.hlp", text);
    ASSERT_TRUE(Command(HELP_INDEX));
    ASSERT_TRUE(PageBar().shown);
    const int links = static_cast<int>(file->topics.size());
    // The index's entries follow its heading, one line each, from 8 + 16 + 8 down.
    auto entry_top = [](int i) { return 32 + 16 * i; };
    const int room = PageClient().bottom;
    int hidden = 0;  // the first entry not wholly in view
    while (entry_top(hidden) + 16 <= room) ++hidden;
    ASSERT_LT(hidden, links);
    Wheel(-1);
    const int scroll = State().scroll;
    ASSERT_EQ(scroll, 48);
    ASSERT_LE(entry_top(hidden) + 16 - scroll, room);  // now in view
    EXPECT_TRUE(MatchesGoldenWindow("help_viewer_scrolled"));
    RECT page;
    GetWindowRect(State().page_window, &page);
    for (int i : {hidden, 3}) {  // the one that came into view, one that moved up
        SCOPED_TRACE(i);
        session_.Click(page.left + 24, page.top + entry_top(i) - scroll + 8);
        session_.RunUntilIdle();
        EXPECT_EQ(State().topic, file->topics[i].id);
        EXPECT_EQ(State().scroll, 0);
        EXPECT_EQ(PageBar().pos, 0);
        Press("alt+b");
        EXPECT_EQ(State().page, Page::kIndex);
        EXPECT_EQ(State().scroll, scroll);
        EXPECT_EQ(PageBar().pos, scroll);
    }
}

// A page taller than a bar's 16-bit range: the bar steps several pixels at a time, its
// end is still the page's end, and lines still scroll by one line.
TEST_F(HelpViewer, APageTallerThanTheBarsRangeScrollsToItsEnd) {
    sandbox_.WriteFile(sandbox_.Work() + "/long.hlp", LongTopic(3000));
    ASSERT_TRUE(Key("long", "LONG.HLP"));
    const int end = LongTopicHeight(3000) - PageClient().bottom;
    ASSERT_GT(end, 32767);
    Bar bar = PageBar();
    EXPECT_LE(bar.max, 32767);
    EXPECT_GT(bar.max, 32767 / 2);
    SendBar(SB_THUMBPOSITION, bar.max);
    EXPECT_EQ(State().scroll, end);
    SendBar(SB_THUMBTRACK, bar.max / 2);
    EXPECT_NEAR(State().scroll, end / 2, 3);
    int middle = State().scroll;
    SendBar(SB_LINEDOWN);
    EXPECT_EQ(State().scroll, middle + 16);
    Press("end");
    EXPECT_EQ(State().scroll, end);
    EXPECT_EQ(PageBar().pos, bar.max);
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

// WINHELP.EXE takes WinExec's show command, as a script's WIN_SHOW gives it: an icon
// that leaves the active window alone, hidden, and with SW_SHOWNORMAL up in front again.
TEST_F(HelpViewer, WinHelpExeShowsTheViewerAsItIsTold) {
    win::help::InstallHelpStandIn();
    HWND before = GetActiveWindow();
    EXPECT_GE(WinExec("WINHELP.EXE mirevo.hlp", SW_SHOWMINNOACTIVE), 32u);
    session_.RunUntilIdle();
    HWND viewer = State().window;
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_TRUE(IsIconic(viewer));
    EXPECT_EQ(GetActiveWindow(), before);
    EXPECT_GE(WinExec("WINHELP.EXE mirevo.hlp", SW_HIDE), 32u);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(viewer));
    EXPECT_GE(WinExec("WINHELP.EXE mirevo.hlp", SW_SHOWNORMAL), 32u);
    session_.RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_FALSE(IsIconic(viewer));
    EXPECT_EQ(GetActiveWindow(), viewer);
    EXPECT_TRUE(Command(HELP_QUIT));
}

TEST_F(HelpViewer, TheViewerLooksAsTheHelpWindowOfTheTimeDid) {
    ASSERT_TRUE(Key("機能概要"));
    Press("tab");
    HWND window = State().window;
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(
        Grab(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}),
        "help_viewer_topic"));
}

// The menus and buttons of the help of the time, as far as the layer's format has use
// for them.
TEST_F(HelpViewer, TheMenuBarAndTheButtonsOfTheHelpOfTheTime) {
    ASSERT_TRUE(Command(HELP_INDEX));
    HMENU bar = GetMenu(State().window);
    ASSERT_TRUE(bar);
    std::vector<std::string> titles;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[32] = {};
        GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        titles.push_back(win::cp932::ToUtf8(text));
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"ファイル(&F)", "編集(&E)", "しおり(&M)", "ヘルプ(&H)"}));
    EXPECT_EQ(MenuItems(0), (std::vector<std::string>{"開く(&O)...", "", "終了(&X)"}));
    EXPECT_EQ(MenuItems(1), (std::vector<std::string>{"コピー(&C)\tCtrl+Ins"}));
    EXPECT_EQ(MenuItems(2), (std::vector<std::string>{"定義(&D)..."}));
    EXPECT_EQ(GetMenuState(GetSubMenu(bar, 2), 0, MF_BYPOSITION), MF_GRAYED)
        << "a bookmark marks a topic";
    std::vector<std::string> buttons;
    for (int i = 0; i < 4; ++i) {
        char text[32] = {};
        GetWindowText(GetDlgItem(State().window, 100 + i), text, sizeof text);
        buttons.push_back(win::cp932::ToUtf8(text));
    }
    EXPECT_EQ(buttons, (std::vector<std::string>{"目次(&C)", "検索(&S)", "戻る(&B)", "履歴(&T)"}));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(State().window, 103))) << "nothing seen yet";
    // Alt and a menu's letter opens it; Exit closes the viewer.
    Keys({"alt+f", "x"});
    EXPECT_FALSE(CurrentViewer());
}

TEST_F(HelpViewer, TheHistoryListsTheTopicsShownTheLastFirst) {
    ASSERT_TRUE(Key("機能概要"));
    ClickLink("開く...コマンド");
    ClickLink("機能概要に戻る");
    ClickLink("表示設定...コマンド");
    Press("alt+t");
    EXPECT_EQ(State().page, Page::kHistory);
    // Each topic once, where it was last seen.
    EXPECT_EQ(State().visited, (std::vector<std::string>{"view", "overview", "open"}));
    EXPECT_EQ(LinkTexts(),
              (std::vector<std::string>{"表示設定...コマンド", "機能概要", "開く...コマンド"}));
    ClickLink("開く...コマンド");
    EXPECT_EQ(State().topic, "open");
    EXPECT_EQ(State().visited.front(), "open");
    ClickAt(win::help::ViewerButtonRect(3));
    Press("esc");  // back to the topic it was opened from
    EXPECT_EQ(State().topic, "open");
    // Another file has a history of its own.
    sandbox_.WriteFile(sandbox_.Work() + "/other.hlp",
                       "@help Other\n@topic only\n@title Only\n@keywords only\nText.\n");
    ASSERT_TRUE(Command(HELP_INDEX, 0, "OTHER.HLP"));
    EXPECT_TRUE(State().visited.empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(State().window, 103)));
}

TEST_F(HelpViewer, CopyPutsTheTopicsTextOnTheClipboard) {
    ASSERT_TRUE(Key("Open"));
    Press("ctrl+insert");
    EXPECT_EQ(Clipboard(),
              Sj("開く...コマンド\r\n\r\n[ファイル] メニューの [開く...] を選ぶと、ファイルを選ぶ"
                 "ダイアログが出ます。ファイル名を入力するか、一覧から選んで OK を押してね。"
                 "ドライブとディレクトリも一覧から選べます。機能概要に戻る\r\n"));
    // From the menu, on the index: its lines.
    ASSERT_TRUE(Command(HELP_INDEX));
    Keys({"alt+e", "c"});
    EXPECT_EQ(Clipboard(), Sj("目次\r\n機能概要\r\n開く...コマンド\r\n表示設定...コマンド\r\n"));
}

TEST_F(HelpViewer, BookmarksAreKeptInTheSettingsFolderAndOpenTheirTopic) {
    ASSERT_TRUE(Key("Open"));
    Steps({[&] {
        EXPECT_EQ(DialogCaption(), "しおりの定義");
        char name[64] = {};
        GetDlgItemText(GetActiveWindow(), 300, name, sizeof name);
        EXPECT_EQ(name, Sj("開く...コマンド")) << "the topic's title to start with";
        session_.Type("Opening");
        session_.Key("enter");
    }});
    Keys({"alt+m", "d"});
    ASSERT_TRUE(Command(HELP_INDEX));
    Keys({"alt+m", "d", "esc", "esc"});  // grey on the index: a beep, and nothing opens
    EXPECT_EQ(State().page, Page::kIndex);
    ASSERT_TRUE(Key("機能概要"));
    Steps({[&] {
               session_.Type("=bad");  // no key of an INI file: said, and the dialog stays
               session_.Key("enter");
           },
           [&] { session_.Key("enter"); },  // the message
           [&] {
               EXPECT_EQ(DialogCaption(), "しおりの定義");
               session_.Key("esc");
           }});
    Keys({"alt+m", "d"});
    EXPECT_EQ(sandbox_.ReadFile(sandbox_.ConfigHome() + "/mirevo/bookmarks.ini"),
              "[MIREVO.HLP]\r\nOpening=open\r\n");
    EXPECT_EQ(MenuItems(2), (std::vector<std::string>{"定義(&D)...", "", "&1 Opening"}));
    // A new session finds it, and the menu opens its topic.
    EXPECT_TRUE(Command(HELP_QUIT));
    win::help::ResetViewer();
    ASSERT_TRUE(Command(HELP_INDEX));
    Keys({"alt+m", "1"});
    EXPECT_EQ(State().topic, "open");
    // Deleted in the dialog, it goes from the file and the menu.
    Steps({[&] {
               SendDlgItemMessage(GetActiveWindow(), 301, LB_SETCURSEL, 0, 0);
               SendMessage(GetActiveWindow(), WM_COMMAND, 301,
                           MAKELPARAM(GetDlgItem(GetActiveWindow(), 301), LBN_SELCHANGE));
               session_.Key("alt+d");
           },
           [&] { session_.Key("esc"); }});
    Keys({"alt+m", "d"});
    EXPECT_TRUE(win::help::ReadBookmarks("D:\\MIREVO.HLP").empty());
    EXPECT_EQ(MenuItems(2), (std::vector<std::string>{"定義(&D)..."}));
}

// The bookmarks file is replaced whole, never written through what another program or an
// earlier crash left beside it: a link there is left alone, and so is the file it leads to.
TEST_F(HelpViewer, BookmarksAreWrittenWholeAndNeverThroughALeftoverName) {
    std::string folder = sandbox_.ConfigHome() + "/mirevo";
    sandbox_.WriteFile(folder + "/bookmarks.ini", "[MIREVO.HLP]\r\nOld=open\r\n");
    sandbox_.WriteFile("outside.txt", "mine");
    std::filesystem::create_symlink(sandbox_.HostPath("outside.txt"),
                                    folder + "/bookmarks.ini.new");
    ASSERT_TRUE(win::help::SetBookmark("D:\\MIREVO.HLP", {"New", "open"}));
    EXPECT_EQ(sandbox_.ReadFile("outside.txt"), "mine");
    EXPECT_FALSE(std::filesystem::is_symlink(folder + "/bookmarks.ini"));
    EXPECT_EQ(sandbox_.ReadFile(folder + "/bookmarks.ini"),
              "[MIREVO.HLP]\r\nOld=open\r\nNew=open\r\n");
}

TEST_F(HelpViewer, OpenShowsAnotherHelpFileAndLeavesTheCurrentFolderAsItWas) {
    sandbox_.WriteFile(sandbox_.Work() + "/more/other.hlp",
                       "@help Other\n@topic only\n@title Only\n@keywords only\nText.\n");
    sandbox_.WriteFile(sandbox_.Work() + "/more/broken.hlp", "not a help file\n");
    ASSERT_TRUE(Command(HELP_INDEX));
    char before[128] = {};
    getcurdir(0, before);
    Steps({[&] {
               EXPECT_EQ(DialogCaption(), "ファイルを開く");
               HWND list = GetDlgItem(GetActiveWindow(), 301);
               std::vector<std::string> items;
               for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
                   char text[64] = {};
                   SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), PointerToLParam(text));
                   items.push_back(text);
               }
               EXPECT_NE(std::find(items.begin(), items.end(), "mirevo.hlp"), items.end());
               EXPECT_NE(std::find(items.begin(), items.end(), "[more]"), items.end());
               SetDlgItemText(GetActiveWindow(), 300, "more\\");
               session_.Key("enter");  // a folder is listed
           },
           [&] {
               SetDlgItemText(GetActiveWindow(), 300, "broken.hlp");
               session_.Key("enter");
           },
           [&] { session_.Key("enter"); },  // cannot be opened: said
           [&] {
               SetDlgItemText(GetActiveWindow(), 300, "other.hlp");
               session_.Key("enter");
           }});
    Keys({"alt+f", "o"});
    EXPECT_EQ(win::help::ViewerPath(), "D:\\MORE\\OTHER.HLP");
    EXPECT_EQ(State().page, Page::kIndex);
    EXPECT_EQ(LinkTexts(), (std::vector<std::string>{"Only"}));
    char after[128] = {};
    getcurdir(0, after);
    EXPECT_STREQ(after, before);
}

TEST_F(HelpViewer, EnglishTextsWhenTheSettingsAskForThem) {
    win::user::SetLayerLanguage(win::user::Language::kEnglish);
    ASSERT_TRUE(Key("Open"));
    EXPECT_EQ(MenuItems(1), (std::vector<std::string>{"&Copy\tCtrl+Ins"}));
    char text[32] = {};
    GetWindowText(GetDlgItem(State().window, 100), text, sizeof text);
    EXPECT_STREQ(text, "&Contents");
    ClickAt(win::help::ViewerButtonRect(0));
    EXPECT_EQ(LinkTexts().size(), 3u);
    Press("alt+c");
    EXPECT_EQ(State().page, Page::kIndex);
}

}  // namespace
