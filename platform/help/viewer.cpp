// The viewer: a top-level window with the menus File, Edit, Bookmark and Help, the push
// buttons Contents, Search, Back and History across the top and, below them, the page: a
// child window, drawn with GDI, that shows a vertical scroll bar when the page is longer
// than its room.
#include "platform/help/viewer.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/help/bookmarks.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "platform/user/dialog_template.h"
#include "platform/user/layer_texts.h"
#include "win/dialogs.h"
#include "win/dos.h"
#include "win/windows.h"

namespace win::help {

namespace {

constexpr int kMargin = 8;
constexpr int kBarPad = 4;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;
constexpr int kBarHeight = kButtonHeight + 2 * kBarPad + 1;  // and its black rule
constexpr int kLineHeight = 16;
constexpr int kParagraphGap = 8;
constexpr int kButtons = 4;
// The button numbers also give the place across the bar, the index in Viewer::buttons and the
// offset from kFirstButtonId.
constexpr int kIndexButton = 0, kSearchButton = 1, kBackButton = 2, kHistoryButton = 3;
// The history lists at most this many topics, as the help of the time did.
constexpr std::size_t kMaxVisited = 40;
constexpr int kFirstButtonId = 100;
constexpr COLORREF kLinkColour = RGB(0, 128, 0);
constexpr char kPageClass[] = "HelpViewerPage";
// A scroll bar's range and its thumb position travel as 16-bit signed values; a longer
// page moves the bar by several pixels a step.
constexpr int kMaxBarRange = 32767;

using user::LayerText;

// The letter after & has to agree with kButtonKeys, which is what Alt is tested against.
const char* ButtonLabel(int i) {
    switch (i) {
        case kIndexButton:
            return LayerText("目次(&C)", "&Contents");
        case kSearchButton:
            return LayerText("検索(&S)", "&Search");
        case kBackButton:
            return LayerText("戻る(&B)", "&Back");
        default:
            return LayerText("履歴(&T)", "His&tory");
    }
}
// The buttons' mnemonics, taken with Alt.
constexpr char kButtonKeys[kButtons] = {'C', 'S', 'B', 'T'};

struct Place {
    Page page = Page::kIndex;
    // An index into the file's topics, used when page is kTopic.
    int topic = -1;
    // In pixels of the page, not in steps of the scroll bar, so a page Back returns to stands
    // where it was left.
    int scroll = 0;
    std::string search;
};

// Ignores the scroll position, and compares the topic or the search text just on the page that
// uses it: two Contents places are the same whatever their topic says.
bool SamePlace(const Place& a, const Place& b) {
    return a.page == b.page && (a.page != Page::kTopic || a.topic == b.topic) &&
           (a.page != Page::kSearch || a.search == b.search);
}

// A piece of one line, in page coordinates (0 is the top of the page below the bar).
struct Run {
    int x, y;
    std::string text;
    // An index into Viewer::links.
    int link;  // -1 for plain text
    bool bold;
};
// A link broken over two lines has a rectangle for each piece, in page coordinates.
struct LaidLink {
    int target;
    std::string text;
    std::vector<RECT> rects;
};

// The state of the one viewer. The history, the visited list and the place hold topic indexes, so
// they fit just the file they were made for. The runs and links are derived from the place and
// made anew by each layout.
struct Viewer {
    HWND window = 0;
    HWND page_window = 0;
    // The task that goes with the viewer; it is ended when the window is destroyed.
    HTASK task = 0;
    // The full path of the file shown: it chooses the bookmarks' section and the folder where the
    // Open dialog starts.
    std::string path;
    HelpFile file;
    bool shown = false;  // a page is up (place is valid)
    Place place;
    std::vector<Place> history;  // the pages Back returns to
    std::vector<int> visited;    // the topics shown, the last one first (the History page)
    HMENU bookmark_menu = 0;
    std::vector<Bookmark> bookmarks;  // as the Bookmark menu lists them
    // The link with the keyboard's focus, as an index into links; -1 for none.
    int focus = -1;
    HWND buttons[kButtons] = {};
    std::optional<HelpFile> pending_open;  // chosen in the Open dialog
    std::string pending_path;
    HBRUSH bar_brush = 0;  // behind the buttons' corners
    int pressed_link = -1;
    // The first half of a double-byte character typed on the search page, until its second half
    // comes.
    char pending_lead = 0;
    std::vector<Run> runs;
    std::vector<LaidLink> links;
    // The height of the whole page, with the margins above and below.
    int height = 0;
    int bar_unit = 1;      // pixels of the page for one step of the scroll bar
    bool fitting = false;  // showing or hiding the bar resizes the page while it is fitted
};

Viewer& V() {
    static Viewer viewer;
    return viewer;
}

// A handle left over may by now belong to another window, so the class name is compared as well.
bool IsUp() {
    Viewer& v = V();
    if (!v.window || !IsWindow(v.window)) return false;
    char name[32] = {};
    GetClassName(v.window, name, sizeof name);
    return std::string_view(name) == kViewerClass;
}

// Buttons stand side by side with a pad between them: button 1 runs from 80 to 152.
RECT ButtonRect(int i) {
    int x = kBarPad + i * (kButtonWidth + kBarPad);
    return RECT{x, kBarPad, x + kButtonWidth, kBarPad + kButtonHeight};
}

// Serves both the look of the buttons (Refresh) and the keys (Press), so that the two agree.
bool ButtonEnabled(int i) {
    if (i == kBackButton) return !V().history.empty();
    if (i == kHistoryButton) return !V().visited.empty();
    return true;
}

// The page window's size, its scroll bar included.
SIZE PageRoom() {
    // The window's rectangle, not the client area: the client shrinks when the bar appears, and
    // Fit would then decide by the result of its last run.
    RECT r{0, 0, 0, 0};
    if (V().page_window) GetWindowRect(V().page_window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int ViewHeight() {
    return PageRoom().cy;
}

// The keywords a search text matches: every (keyword, topic) whose keyword starts
// with the text, ASCII letters without regard to case, sorted by keyword.
std::vector<std::pair<std::string, int>> Matches(const HelpFile& file, const std::string& text) {
    std::string wanted = text;
    AnsiUpper(wanted.data());
    std::vector<std::pair<std::string, int>> out;
    for (std::size_t t = 0; t < file.topics.size(); ++t) {
        for (const std::string& k : file.topics[t].keywords) {
            std::string upper = k;
            AnsiUpper(upper.data());
            // An empty search text is the beginning of any keyword, so it lists them all.
            if (upper.compare(0, wanted.size(), wanted) == 0) {
                out.emplace_back(k, static_cast<int>(t));
            }
        }
    }
    // Stable, so equal keywords of several topics stay in the file's order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return lstrcmpi(a.first.c_str(), b.first.c_str()) < 0;
    });
    return out;
}

// Fills the viewer's runs and links from paragraphs, going down from the top margin. Making one
// discards the last layout; destroying it records the page's height, so the height is right once
// it has gone out of scope.
class Layout {
  public:
    // The lower bound keeps the width positive in a window narrower than its margins.
    Layout(Viewer& v, HDC dc, int width) : v_(v), dc_(dc), width_(std::max(width, 8)) {
        v_.runs.clear();
        v_.links.clear();
    }
    ~Layout() { v_.height = y_ + kMargin; }

    void Heading(const std::string& text) {
        Paragraph p;
        p.text = text;
        Add(p, true, kParagraphGap);
    }
    void Add(const Paragraph& p, bool bold = false, int gap = kParagraphGap) {
        // Where this paragraph's links begin in the page's list; the paragraph's link i is page
        // link first + i.
        std::size_t first = v_.links.size();
        for (const Link& l : p.links) {
            v_.links.push_back(LaidLink{l.target, p.text.substr(l.begin, l.end - l.begin), {}});
        }
        for (const gdi::TextLine& line :
             gdi::BreakTextLines(dc_, p.text.data(), p.text.size(), width_)) {
            int x = kMargin;
            // Cuts the line into runs at the edges of links. For "See Setup now" with a link at 4
            // to 9 the runs are 0 to 4 plain, 4 to 9 link and 9 to 13 plain.
            for (std::size_t pos = line.begin; pos < line.end;) {
                int link = -1;
                std::size_t stop = line.end;
                for (std::size_t i = 0; i < p.links.size(); ++i) {
                    const Link& l = p.links[i];
                    if (l.begin <= pos && pos < l.end) {
                        link = static_cast<int>(first + i);
                        // The link may go on past the line's end; the next line then continues it
                        // under the same index with another rectangle.
                        stop = std::min(stop, l.end);
                    } else if (l.begin > pos) {
                        stop = std::min(stop, l.begin);
                    }
                }
                std::string piece = p.text.substr(pos, stop - pos);
                // GetTextExtent packs the width in the low word and the height in the high word.
                int w = LOWORD(GetTextExtent(dc_, piece.data(), static_cast<int>(piece.size())));
                if (link >= 0) v_.links[link].rects.push_back(RECT{x, y_, x + w, y_ + kLineHeight});
                v_.runs.push_back(Run{x, y_, std::move(piece), link, bold});
                x += w;
                pos = stop;
            }
            y_ += kLineHeight;
        }
        y_ += gap;
    }

  private:
    Viewer& v_;
    HDC dc_;
    int width_;
    int y_ = kMargin;
};

// Lays out the page the place names. Entries of the contents, history and search pages are
// paragraphs that consist of one link, so clicks, Tab and Enter work there as they do in a topic.
void LayOut(int page_width) {
    Viewer& v = V();
    HDC dc = GetDC(v.page_window);
    {
        // The block ends the Layout, which sets v.height, before its device context is released.
        Layout layout(v, dc, page_width - 2 * kMargin);
        if (v.place.page == Page::kIndex) {
            layout.Heading(LayerText("目次", "Contents"));
            for (std::size_t t = 0; t < v.file.topics.size(); ++t) {
                const std::string& title = v.file.topics[t].title;
                layout.Add(Paragraph{title, {Link{0, title.size(), static_cast<int>(t)}}}, false,
                           0);
            }
        } else if (v.place.page == Page::kTopic) {
            const Topic& topic = v.file.topics[v.place.topic];
            layout.Heading(topic.title);
            for (const Paragraph& p : topic.paragraphs) layout.Add(p);
        } else if (v.place.page == Page::kHistory) {
            layout.Heading(LayerText("履歴", "History"));
            for (int t : v.visited) {
                const std::string& title = v.file.topics[t].title;
                layout.Add(Paragraph{title, {Link{0, title.size(), t}}}, false, 0);
            }
        } else {
            layout.Heading(LayerText("キーワード検索", "Search"));
            // The underscore stands for a caret behind the text typed so far.
            layout.Add(
                Paragraph{LayerText("キーワード: ", "Keyword: ") + v.place.search + "_", {}});
            auto matches = Matches(v.file, v.place.search);
            if (matches.empty()) {
                layout.Add(Paragraph{
                    LayerText("該当するキーワードはありません。", "No keyword matches."), {}});
            }
            for (const auto& [keyword, topic] : matches) {
                layout.Add(Paragraph{keyword, {Link{0, keyword.size(), topic}}}, false, 0);
            }
        }
    }
    ReleaseDC(v.page_window, dc);
    // A new layout can have fewer links, as when a search narrows: the focus falls back to the
    // first, or to none, so that it stays a valid index.
    if (v.focus >= static_cast<int>(v.links.size())) v.focus = v.links.empty() ? -1 : 0;
}

int MaxScroll() {
    return std::max(0, V().height - ViewHeight());
}

void ClampScroll() {
    Viewer& v = V();
    v.place.scroll = std::clamp(v.place.scroll, 0, MaxScroll());
}

// The bar's thumb where the page is scrolled to; the last step is the page's end.
void SyncBar() {
    Viewer& v = V();
    // Rounds up, so that the very end of the page gets the last step even when a step is several
    // pixels.
    SetScrollPos(v.page_window, SB_VERT, (v.place.scroll + v.bar_unit - 1) / v.bar_unit, TRUE);
}

// Lays the page out for its room: at the full width when it fits, else beside the bar,
// whose range then covers the part that does not fit (0..0, hidden, when all fits).
void Fit() {
    Viewer& v = V();
    if (!v.shown || !v.page_window) return;
    SIZE room = PageRoom();
    LayOut(room.cx);
    bool bar = v.height > room.cy;
    // The bar takes width, so lines break sooner and the page may grow; the height and the range
    // must come from this second layout.
    if (bar) LayOut(room.cx - GetSystemMetrics(SM_CXVSCROLL));
    ClampScroll();
    int max_scroll = MaxScroll();
    // The smallest step that keeps the range within the limit: 40000 pixels to scroll give a unit
    // of 2 and a range of 20000, while 32767 still give a unit of 1.
    v.bar_unit = std::max(1, (max_scroll + kMaxBarRange - 1) / kMaxBarRange);
    // SetScrollRange can send the page a WM_SIZE; without the flag PageProc would enter Fit again
    // from inside itself.
    v.fitting = true;
    SetScrollRange(v.page_window, SB_VERT, 0, (max_scroll + v.bar_unit - 1) / v.bar_unit, FALSE);
    v.fitting = false;
    SyncBar();
    InvalidateRect(v.page_window, nullptr, TRUE);
}

// Brings the window into line with the place, the history and the visited list. Code that changes
// those calls it afterwards.
void Refresh() {
    Viewer& v = V();
    Fit();
    EnableWindow(v.buttons[kBackButton], ButtonEnabled(kBackButton));
    EnableWindow(v.buttons[kHistoryButton], ButtonEnabled(kHistoryButton));
    // A bookmark marks a topic.
    EnableMenuItem(GetMenu(v.window), kDefineBookmarkCommand,
                   v.place.page == Page::kTopic ? MF_ENABLED : MF_GRAYED);
}

// A topic shown goes to the front of the history, once.
void Visit() {
    Viewer& v = V();
    if (v.place.page != Page::kTopic) return;
    // Removing the topic first keeps it from being listed twice.
    std::erase(v.visited, v.place.topic);
    v.visited.insert(v.visited.begin(), v.place.topic);
    if (v.visited.size() > kMaxVisited) v.visited.resize(kMaxVisited);
}

// Takes any position and clamps it, so callers may aim past either end. Nothing is repainted when
// the clamped position is the old one.
void ScrollTo(int y) {
    Viewer& v = V();
    int before = v.place.scroll;
    v.place.scroll = y;
    ClampScroll();
    if (v.place.scroll == before) return;
    SyncBar();
    InvalidateRect(v.page_window, nullptr, TRUE);
}

void Scroll(int dy) {
    ScrollTo(V().place.scroll + dy);
}

int PageStep() {
    // A page less one line, so the last line read stays in view; in a very low window still one
    // line.
    return std::max(kLineHeight, ViewHeight() - kLineHeight);
}

// Scrolls so that the focused link's first line is in view.
void ShowFocus() {
    Viewer& v = V();
    if (v.focus < 0 || v.links[v.focus].rects.empty()) return;
    const RECT& r = v.links[v.focus].rects.front();
    int view = ViewHeight();
    // Rectangles are in page coordinates, as the scroll position is, so the two compare directly.
    // The margin leaves a little room beyond the link.
    if (r.top < v.place.scroll) ScrollTo(r.top - kMargin);
    if (r.bottom > v.place.scroll + view) ScrollTo(r.bottom + kMargin - view);
}

// The way to a new page, for links, buttons, bookmarks and ShowHelp. The old place goes onto the
// history before it is overwritten; the page is laid out last, from the new place.
void Go(Place place) {
    Viewer& v = V();
    // The page shown asked for again starts at its top, without a page to go back to.
    if (v.shown && !SamePlace(place, v.place)) v.history.push_back(v.place);
    v.place = std::move(place);
    v.shown = true;
    // On the search page the first match has the focus, so Enter opens it at once.
    v.focus = v.place.page == Page::kSearch ? 0 : -1;
    v.pending_lead = 0;
    Visit();
    Refresh();
}

// Unlike Go it pushes nothing, so there is no way forward again. The scroll position comes back
// with the place and is clamped to the new layout.
void Back() {
    Viewer& v = V();
    if (v.history.empty()) return;
    v.place = v.history.back();
    v.history.pop_back();
    v.focus = -1;
    v.pending_lead = 0;
    Visit();
    Refresh();
}

void Follow(int link) {
    Viewer& v = V();
    // Enter without a focused link comes here with -1 and does nothing.
    if (link < 0 || link >= static_cast<int>(v.links.size())) return;
    // The target is copied into the Place before Go runs, because the new layout clears the list
    // of links.
    Go(Place{Page::kTopic, v.links[link].target, 0, {}});
}

void Press(int button) {
    // The Alt keys come here without passing through a button, so a greyed button has to be
    // refused here too.
    if (!ButtonEnabled(button)) return;
    if (button == kIndexButton) Go(Place{Page::kIndex, -1, 0, {}});
    if (button == kSearchButton) Go(Place{Page::kSearch, -1, 0, {}});
    if (button == kBackButton) Back();
    if (button == kHistoryButton) Go(Place{Page::kHistory, -1, 0, {}});
}

void MoveFocus(int step) {
    Viewer& v = V();
    int n = static_cast<int>(v.links.size());
    if (n == 0) return;
    // Without a focus, Tab starts at the first link and Shift+Tab at the last.
    if (v.focus < 0) {
        v.focus = step > 0 ? 0 : n - 1;
    } else {
        // Adding n makes the remainder positive: with 5 links, one step back from 0 gives 4.
        v.focus = ((v.focus + step) % n + n) % n;
    }
    ShowFocus();
    InvalidateRect(v.page_window, nullptr, TRUE);
}

// WM_VSCROLL of the page's bar (and of the wheel, which sends the line codes).
void BarScroll(WPARAM code, LPARAM lparam) {
    Viewer& v = V();
    switch (code) {
        case SB_LINEUP:
            Scroll(-kLineHeight);
            break;
        case SB_LINEDOWN:
            Scroll(kLineHeight);
            break;
        case SB_PAGEUP:
            Scroll(-PageStep());
            break;
        case SB_PAGEDOWN:
            Scroll(PageStep());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb's position is in steps of the bar. The last step, rounded up, can point
            // past the end, and ScrollTo clamps it.
            ScrollTo(LOWORD(static_cast<DWORD>(lparam)) * v.bar_unit);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            // The full height lies beyond the last position, so the clamp makes it the end.
            ScrollTo(v.height);
            break;
        default:
            break;
    }
}

// A changed text gives a new list, so the page starts at the top with the first match focused. It
// adds nothing to the history: typing is not a series of pages for Back.
void SearchText(std::string text) {
    Viewer& v = V();
    v.place.search = std::move(text);
    v.place.scroll = 0;
    v.focus = 0;
    Refresh();
}

// Edits the search text. A double-byte character comes as two WM_CHAR messages, and the list is
// searched again once both halves are there.
void Character(char c) {
    Viewer& v = V();
    if (v.place.page != Page::kSearch) return;
    // Tested first, because a second half may look like a lead byte or a plain letter.
    if (v.pending_lead) {
        std::string text = v.place.search;
        text += v.pending_lead;
        text += c;
        v.pending_lead = 0;
        SearchText(std::move(text));
        return;
    }
    if (IsDBCSLeadByte(static_cast<BYTE>(c))) {
        v.pending_lead = c;
    } else if (c == '\b') {
        std::string text = v.place.search;
        const char* start = text.c_str();
        // Takes off the last character whole, be it one byte or two; in an empty text AnsiPrev
        // stays at the start.
        text.resize(static_cast<std::size_t>(AnsiPrev(start, start + text.size()) - start));
        SearchText(std::move(text));
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
        SearchText(v.place.search + c);
    }
}

// Handles the keys that are not text. On the search page Up and Down move among the matches and
// Backspace is left to Character; on the other pages they scroll and go back.
void Key(int vk) {
    Viewer& v = V();
    bool search = v.place.page == Page::kSearch;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
        case VK_TAB:
            MoveFocus(shift ? -1 : 1);
            break;
        case VK_RETURN:
            Follow(v.focus);
            break;
        case VK_UP:
            search ? MoveFocus(-1) : Scroll(-kLineHeight);
            break;
        case VK_DOWN:
            search ? MoveFocus(1) : Scroll(kLineHeight);
            break;
        case VK_PRIOR:
            Scroll(-PageStep());
            break;
        case VK_NEXT:
            Scroll(PageStep());
            break;
        case VK_HOME:
            if (!search) Scroll(-v.place.scroll);
            break;
        case VK_END:
            if (!search) Scroll(v.height);
            break;
        case VK_BACK:
            if (!search) Back();
            break;
        case VK_ESCAPE:
            if (search || v.place.page == Page::kHistory) Back();
            break;
        case VK_INSERT:
            // Takes the menu's own way; the zero lparam marks it as a menu command in ViewerProc.
            if (GetKeyState(VK_CONTROL) < 0) SendMessage(v.window, WM_COMMAND, kCopyCommand, 0);
            break;
        default:
            break;
    }
}

// The link at a point of the page window's client area.
int LinkAt(POINT p) {
    Viewer& v = V();
    // Rectangles are in page coordinates, so the scroll position is added. Right and bottom edges
    // are excluded, so a point between two lines belongs to one of them.
    int y = p.y + v.place.scroll;
    for (std::size_t i = 0; i < v.links.size(); ++i) {
        for (const RECT& r : v.links[i].rects) {
            if (p.x >= r.left && p.x < r.right && y >= r.top && y < r.bottom) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

HFONT MakeFont(bool bold, bool underline) {
    return CreateFont(16, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, underline ? 1 : 0, 0,
                      SHIFTJIS_CHARSET, 0, 0, 0, 0, "System");
}

void PaintBar(HWND h) {
    Viewer& v = V();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    // The bar around the buttons, which paint themselves.
    int saved = SaveDC(dc);
    for (int i = 0; i < kButtons; ++i) {
        RECT r = ButtonRect(i);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    RECT bar_rect{0, 0, c.right, kBarHeight - 1};
    FillRect(dc, &bar_rect, v.bar_brush);
    RestoreDC(dc, saved);
    HPEN rule = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ old_pen = SelectObject(dc, rule);
    Line(dc, 0, kBarHeight - 1, c.right, kBarHeight - 1);
    // The pen has to leave the context before it can be deleted.
    SelectObject(dc, old_pen);
    DeleteObject(rule);
    EndPaint(h, &ps);
}

// Paints from the runs of the last layout and measures nothing. It fills the whole client area
// itself, which is why PageProc answers WM_ERASEBKGND without erasing.
void PaintPage(HWND h) {
    Viewer& v = V();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    HBRUSH page = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &c, page);
    DeleteObject(page);
    HFONT plain = MakeFont(false, false), bold = MakeFont(true, false),
          link = MakeFont(false, true);
    HGDIOBJ old_font = SelectObject(dc, plain);
    for (const Run& run : v.runs) {
        int y = run.y - v.place.scroll;
        // Leaves out runs wholly above or below the view; one partly in view is drawn and clipped.
        if (y + kLineHeight <= 0 || y >= c.bottom) continue;
        bool focused = run.link >= 0 && run.link == v.focus;
        SelectObject(dc, run.bold ? bold : run.link >= 0 ? link : plain);
        // The background colour shows in opaque mode, so just the focused link gets a bar of the
        // highlight colour.
        SetBkMode(dc, focused ? OPAQUE : TRANSPARENT);
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, focused         ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                         : run.link >= 0 ? kLinkColour
                                         : GetSysColor(COLOR_WINDOWTEXT));
        TextOut(dc, run.x, y, run.text.c_str(), static_cast<int>(run.text.size()));
    }
    SelectObject(dc, old_font);
    DeleteObject(plain);
    DeleteObject(bold);
    DeleteObject(link);
    EndPaint(h, &ps);
}

POINT PointOf(LPARAM lparam) {
    return POINT{LoSigned(static_cast<DWORD>(lparam)), HiSigned(static_cast<DWORD>(lparam))};
}

// ---- The menus' commands ---------------------------------------------------------------

// What the page says, as text: a topic's title and paragraphs (links as their text), or
// the lines of any other page as they are laid out.
std::string PageText() {
    Viewer& v = V();
    std::string text;
    // Taken from the topic and not from the runs, which are broken to the width of the window.
    if (v.place.page == Page::kTopic) {
        const Topic& topic = v.file.topics[v.place.topic];
        text = topic.title;
        for (const Paragraph& p : topic.paragraphs) text += "\r\n\r\n" + p.text;
        return text + "\r\n";
    }
    // Runs at the same height belong to one line and are joined; a change of y starts a new one.
    // The -1 means no line yet, as real lines begin at the margin.
    int y = -1;
    for (const Run& run : v.runs) {
        if (y >= 0) text += run.y != y ? "\r\n" : "";
        text += run.text;
        y = run.y;
    }
    return text + "\r\n";
}

// Puts the page's text on the clipboard. Once SetClipboardData succeeds the block belongs to the
// clipboard, so it is freed here just on the paths where that did not happen.
void CopyPage() {
    Viewer& v = V();
    std::string text = PageText();
    // One byte more for the terminator, by which CF_TEXT marks its end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block) return;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    if (!OpenClipboard(v.window)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

// The Bookmark menu: Define..., then the file's bookmarks numbered from 1.
void FillBookmarkMenu() {
    Viewer& v = V();
    if (!v.bookmark_menu) return;
    while (GetMenuItemCount(v.bookmark_menu) > 1) DeleteMenu(v.bookmark_menu, 1, MF_BYPOSITION);
    v.bookmarks.clear();
    for (const Bookmark& b : ReadBookmarks(v.path)) {
        // A bookmark whose topic this version of the help file lacks stays in the bookmarks file
        // but is not offered.
        if (v.file.FindId(b.topic) < 0) continue;
        if (v.bookmarks.size() == static_cast<std::size_t>(kMaxBookmarkItems)) break;
        v.bookmarks.push_back(b);
    }
    if (!v.bookmarks.empty()) AppendMenu(v.bookmark_menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < v.bookmarks.size(); ++i) {
        std::string item = "&" + std::to_string(i + 1) + " " + v.bookmarks[i].name;
        // The command number is the index into v.bookmarks, so the menu and that list must be
        // filled together; GoToBookmark relies on it.
        AppendMenu(v.bookmark_menu, MF_STRING, kFirstBookmarkCommand + static_cast<UINT>(i),
                   item.c_str());
    }
}

// Shared by the Define and Open dialogs, which both have a name field above a list.
constexpr WORD kNameEdit = 300, kNameList = 301, kDeleteButton = 302, kFolderText = 303;

// Dialogs of the viewer, made in code: 1 dialog unit is 2 pixels across and down.
win::user::DialogItem DialogPart(int x, int y, int w, int h, WORD id, DWORD style, const char* cls,
                                 const char* text) {
    // Callers give pixels, halved here to dialog units: 12 becomes 6, and an odd pixel is lost.
    return win::user::DialogItem{x / 2, y / 2, w / 2, h / 2, id, style | WS_VISIBLE, cls, text};
}

std::vector<BYTE> DialogBytes(const char* caption, int width, int height,
                              std::vector<win::user::DialogItem> items) {
    win::user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    RECT r;
    GetWindowRect(V().window, &r);
    // Centred on the viewer, in its client's dialog units.
    int frame_h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    // The clamp is made in screen coordinates, so the dialog does not start above or left of the
    // screen; after the conversion the position may well be negative.
    POINT at{std::max(0, (int{r.left} + r.right - width) / 2),
             std::max(0, (int{r.top} + r.bottom - height - frame_h) / 2)};
    ScreenToClient(V().window, &at);
    t.x = at.x / 2;
    t.y = at.y / 2;
    t.cx = width / 2;
    t.cy = height / 2;
    t.items = std::move(items);
    return win::user::BuildDialogTemplate(t);
}

std::string ItemText(HWND dialog, int id) {
    // Text beyond 255 bytes is cut off.
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Blanks at both ends go, as the bookmarks file would drop them.
std::string Trimmed(std::string text) {
    std::size_t first = text.find_first_not_of(" \t");
    // A text of nothing but blanks becomes empty, which the dialogs treat as no name.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void ListBookmarks(HWND dialog) {
    // Emptied first, as the list is filled again after a deletion.
    SendDlgItemMessage(dialog, kNameList, LB_RESETCONTENT, 0, 0);
    // Read from the file and not from v.bookmarks, so entries that the menu leaves out can be seen
    // and deleted here.
    for (const Bookmark& b : ReadBookmarks(V().path)) {
        SendDlgItemMessage(dialog, kNameList, LB_ADDSTRING, 0, PointerToLParam(b.name.c_str()));
    }
}

void CannotSave(HWND dialog) {
    std::string text =
        std::string(LayerText("しおりを保存できません。\r", "The bookmark cannot be saved.\r")) +
        LayerText("名前を変えるか、", "Give it another name, or check ") + BookmarksFile();
    MessageBox(dialog, text.c_str(), LayerText("しおり", "Bookmark"), MB_OK | MB_ICONEXCLAMATION);
}

// The Define dialog's procedure. OK saves the name for the topic shown and closes; when saving
// fails the dialog stays open for another name. Delete takes effect at once and leaves it open, so
// Cancel does not undo it.
BOOL DefineProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    Viewer& v = V();
    switch (message) {
        case WM_INITDIALOG:
            // The topic's title is offered as the name, wholly selected so that typing replaces
            // it.
            SetDlgItemText(h, kNameEdit, v.file.topics[v.place.topic].title.c_str());
            SendDlgItemMessage(h, kNameEdit, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
            ListBookmarks(h);
            return TRUE;
        case WM_COMMAND:
            // The control's id comes in wparam and its notification code in the high word of
            // lparam.
            if (wparam == kNameList && HIWORD(static_cast<DWORD>(lparam)) == LBN_SELCHANGE) {
                char name[256] = {};
                LRESULT i = SendDlgItemMessage(h, kNameList, LB_GETCURSEL, 0, 0);
                // LB_GETCURSEL gives a negative value when nothing is selected.
                if (i >= 0) {
                    SendDlgItemMessage(h, kNameList, LB_GETTEXT, static_cast<WPARAM>(i),
                                       PointerToLParam(name));
                    // A name picked from the list goes into the field, which is where OK and
                    // Delete take theirs.
                    SetDlgItemText(h, kNameEdit, name);
                }
            } else if (wparam == IDOK) {
                std::string name = Trimmed(ItemText(h, kNameEdit));
                if (name.empty()) {
                    MessageBeep(0);
                } else if (!SetBookmark(v.path, Bookmark{name, v.file.topics[v.place.topic].id})) {
                    CannotSave(h);
                } else {
                    EndDialog(h, IDOK);
                }
            } else if (wparam == kDeleteButton) {
                std::string name = Trimmed(ItemText(h, kNameEdit));
                if (!name.empty() && !DeleteBookmark(v.path, name)) CannotSave(h);
                ListBookmarks(h);
            } else if (wparam == IDCANCEL) {
                EndDialog(h, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

void DefineBookmark() {
    Viewer& v = V();
    // The dialog's procedure uses the place's topic as an index, which holds on a topic page.
    if (v.place.page != Page::kTopic) return;
    std::vector<BYTE> bytes =
        DialogBytes(LayerText("しおりの定義", "Bookmark Define"), 340, 212,
                    {DialogPart(12, 12, 216, 16, 0xFFFF, SS_LEFT, "static",
                                LayerText("しおり名(&B):", "&Bookmark Name:")),
                     DialogPart(12, 32, 216, 24, kNameEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                                "edit", ""),
                     DialogPart(12, 64, 216, 132, kNameList,
                                WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, "listbox", ""),
                     DialogPart(240, 12, 88, 28, IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
                                "button", "OK"),
                     DialogPart(240, 48, 88, 28, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, "button",
                                LayerText("キャンセル", "Cancel")),
                     DialogPart(240, 84, 88, 28, kDeleteButton, WS_TABSTOP | BS_PUSHBUTTON,
                                "button", LayerText("削除(&D)", "&Delete"))});
    DialogBoxIndirectParam(0, bytes.data(), v.window, ToFarProc(DefineProc), 0);
    // The viewer may have been closed while the dialog ran. The menu is filled again whatever the
    // answer, because Delete changes the file even if Cancel follows.
    if (IsUp()) FillBookmarkMenu();
}

void GoToBookmark(std::size_t i) {
    Viewer& v = V();
    if (i >= v.bookmarks.size()) return;
    // Looked up by name, since a bookmark stores the topic's id and not its index.
    int topic = v.file.FindId(v.bookmarks[i].topic);
    if (topic >= 0) Go(Place{Page::kTopic, topic, 0, {}});
}

// The Open dialog lists folders, drives and help files; the program's current folders
// are its own, so the dialog's walking about is undone when it closes.
struct Folders {
    int drive = getdisk();
    std::vector<std::optional<std::string>> folders;  // by drive, A: first; none when absent
    // Notes the current folder of each drive, A: as 1, when the object is made. The destructor
    // goes back to them, so its scope has to enclose the dialog.
    Folders() {
        for (int d = 1; d <= 26; ++d) {
            char folder[128] = {};
            folders.push_back(getcurdir(d, folder) == 0 ? std::optional<std::string>(folder)
                                                        : std::nullopt);
        }
    }
    ~Folders() {
        for (int d = 1; d <= 26; ++d) {
            const auto& f = folders[static_cast<std::size_t>(d - 1)];
            if (!f) continue;
            // getcurdir leaves out the drive and the first backslash: for drive 3, "HELP" becomes
            // "C:\HELP" and an empty text the root "C:\".
            std::string path = std::string(1, static_cast<char>('A' + d - 1)) + ":\\" + *f;
            _chdir(path.c_str());
        }
        // Changing a drive's folder does not select the drive, so the current one is set
        // separately.
        setdisk(drive);
    }
};

// The help files of a folder, then every folder and drive to go to: the pattern is for
// the files only. False when the folder does not exist.
bool ListFolder(HWND dialog, LPSTR path) {
    // DlgDirList goes to the folder named in path and leaves the bare pattern there, so path must
    // be a writable buffer; callers show what is left of it.
    if (!DlgDirList(dialog, path, kNameList, kFolderText, DDL_READWRITE)) return false;
    // Adds to the list just filled; DDL_EXCLUSIVE keeps ordinary files from being listed a second
    // time.
    SendDlgItemMessage(dialog, kNameList, LB_DIR, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE,
                       PointerToLParam("*.*"));
    return true;
}

bool IsFolder(const std::string& name) {
    // Answered without a search, as a root folder has no entries of these names.
    if (name == "." || name == "..") return true;
    find_t found{};
    // _A_SUBDIR makes the search find folders as well as ordinary files, so the attribute found
    // must still be tested.
    return _dos_findfirst(name.c_str(), _A_SUBDIR, &found) == 0 && (found.attrib & _A_SUBDIR);
}

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// Opens a help file into the viewer; false (and a message) when it cannot be shown.
bool OpenFileNamed(HWND dialog, const std::string& name) {
    std::string full;
    std::optional<HelpFile> file = LoadHelpFile(name, &full, nullptr);
    if (!file || file->topics.empty()) {
        std::string text = std::string(LayerText("ヘルプ ファイルとして開けません:\r",
                                                 "This is no help file that can be opened:\r")) +
                           name;
        MessageBox(dialog, text.c_str(), LayerText("開く", "Open"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The full path is taken before the dialog gives the current folder back.
    V().pending_open = std::move(*file);
    V().pending_path = full;
    return true;
}

// The Open dialog's procedure. Choosing a folder, a drive or a pattern lists it again and keeps
// the dialog open; it closes with OK once a file has been read and parsed.
BOOL OpenProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG: {
            // The folder of the file shown first, where its neighbours are.
            const std::string& shown = V().path;
            std::size_t cut = 0;
            // Steps by character, so a trail byte with the value of a backslash does not count as
            // one.
            for (const char* p = shown.c_str(); *p; p = AnsiNext(p)) {
                if (*p == '\\') cut = static_cast<std::size_t>(p - shown.c_str()) + 1;
            }
            std::string start = shown.substr(0, cut);
            char pattern[128] = {};
            // The buffer starts zeroed and its last byte is left alone, so a long path is cut but
            // still terminated.
            std::strncpy(pattern, (start + "*.HLP").c_str(), sizeof pattern - 1);
            // Without a folder, or when it is gone, the current folder is listed instead.
            if (start.empty() || !ListFolder(h, pattern)) {
                std::strcpy(pattern, "*.HLP");
                ListFolder(h, pattern);
            }
            SetDlgItemText(h, kNameEdit, pattern);
            return TRUE;
        }
        case WM_COMMAND: {
            // A double click acts like OK, but on the entry in the list and not on the text in the
            // field.
            bool chosen_in_list =
                wparam == kNameList && HIWORD(static_cast<DWORD>(lparam)) == LBN_DBLCLK;
            if (wparam == kNameList && HIWORD(static_cast<DWORD>(lparam)) == LBN_SELCHANGE) {
                char item[128] = {};
                // DlgDirSelect answers nonzero for a folder or drive, so a single click copies
                // just file names into the field.
                if (!DlgDirSelect(h, item, kNameList)) SetDlgItemText(h, kNameEdit, item);
            } else if (chosen_in_list || wparam == IDOK) {
                char item[128] = {};
                std::string name;
                if (chosen_in_list) {
                    bool folder = DlgDirSelect(h, item, kNameList);
                    // A folder comes with its backslash and a drive with its colon, so the pattern
                    // can follow directly: "SUB\" becomes "SUB\*.HLP".
                    name = folder ? std::string(item) + "*.HLP" : std::string(item);
                } else {
                    name = Trimmed(ItemText(h, kNameEdit));
                }
                if (name.empty()) return TRUE;
                char path[128] = {};
                std::strncpy(path, name.c_str(), sizeof path - 1);
                // A folder, a drive or a pattern is listed; anything else is opened.
                bool folder = HasWildcard(name) || name.back() == '\\' || name.back() == ':' ||
                              IsFolder(name);
                if (folder) {
                    if (!ListFolder(h, path)) {
                        // The folder cannot be listed: the field keeps what was typed, to be
                        // corrected.
                        MessageBeep(0);
                        return TRUE;
                    }
                    SetDlgItemText(h, kNameEdit, path);
                } else if (OpenFileNamed(h, name)) {
                    EndDialog(h, IDOK);
                }
            } else if (wparam == IDCANCEL) {
                EndDialog(h, IDCANCEL);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void OpenAnother() {
    Viewer& v = V();
    int answer;
    {
        // Gives the current folders back at the end of this block, before the new file is shown.
        Folders kept;
        std::vector<BYTE> bytes = DialogBytes(
            LayerText("ファイルを開く", "Open"), 340, 268,
            {DialogPart(12, 12, 216, 16, 0xFFFF, SS_LEFT, "static",
                        LayerText("ファイル名(&N):", "File &Name:")),
             DialogPart(12, 32, 216, 24, kNameEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "edit",
                        ""),
             DialogPart(12, 64, 216, 16, kFolderText, SS_LEFT | SS_NOPREFIX, "static", ""),
             DialogPart(12, 84, 216, 172, kNameList,
                        WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, "listbox", ""),
             DialogPart(240, 12, 88, 28, IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "button",
                        "OK"),
             DialogPart(240, 48, 88, 28, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, "button",
                        LayerText("キャンセル", "Cancel"))});
        answer = DialogBoxIndirectParam(0, bytes.data(), v.window, ToFarProc(OpenProc), 0);
    }
    // Destroying the viewer's window clears its state, so both the window and the waiting file are
    // checked.
    if (answer != IDOK || !IsUp() || !v.pending_open) return;
    // Moved out and reset first, so that no old choice is left for the next time the dialog runs.
    HelpFile file = std::move(*v.pending_open);
    v.pending_open.reset();
    ShowHelp(std::move(file), v.pending_path, Page::kIndex, -1, {});
}

void About() {
    MessageBox(V().window,
               LayerText("ヘルプ ビューア\r\rヘルプ ファイルの目次、キーワード検索、しおり、"
                         "履歴を使えます。",
                         "Help viewer\r\rShows help files with their contents, a keyword "
                         "search, bookmarks and a history."),
               LayerText("バージョン情報", "About Help"), MB_OK | MB_ICONASTERISK);
}

// Carries out one command by its number. CloseViewer clears the viewer's state, but the tests
// after it look just at the id.
void MenuCommand(UINT id) {
    if (id == kOpenCommand) OpenAnother();
    if (id == kExitCommand) CloseViewer();
    if (id == kCopyCommand) CopyPage();
    if (id == kDefineBookmarkCommand) DefineBookmark();
    if (id >= kFirstBookmarkCommand && id < kFirstBookmarkCommand + kMaxBookmarkItems) {
        GoToBookmark(id - kFirstBookmarkCommand);
    }
    if (id == kAboutCommand) About();
}

HMENU MakeMenuBar() {
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), edit = CreatePopupMenu(),
          bookmark = CreatePopupMenu(), help = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpenCommand, LayerText("開く(&O)...", "&Open..."));
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExitCommand, LayerText("終了(&X)", "E&xit"));
    AppendMenu(edit, MF_STRING, kCopyCommand, LayerText("コピー(&C)\tCtrl+Ins", "&Copy\tCtrl+Ins"));
    AppendMenu(bookmark, MF_STRING, kDefineBookmarkCommand, LayerText("定義(&D)...", "&Define..."));
    AppendMenu(help, MF_STRING, kAboutCommand,
               LayerText("バージョン情報(&A)...", "&About Help..."));
    // The menus' letters F, E, M and H must stay clear of the buttons' C, S, B and T, which
    // ViewerProc takes before the menus see them.
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(file), LayerText("ファイル(&F)", "&File"));
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(edit), LayerText("編集(&E)", "&Edit"));
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(bookmark), LayerText("しおり(&M)", "Book&mark"));
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(help), LayerText("ヘルプ(&H)", "&Help"));
    // Kept for FillBookmarkMenu. The popup belongs to the bar and goes with it.
    V().bookmark_menu = bookmark;
    return bar;
}

// The window procedure of the viewer's frame: it paints the bar, sizes the page window, and passes
// keys, buttons and menu commands on to the functions above.
LRESULT ViewerProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    Viewer& v = V();
    // While CreateWindow runs, v.window is still 0, so the first messages get the default
    // handling.
    if (h != v.window) return DefWindowProc(h, message, wparam, lparam);
    switch (message) {
        case WM_PAINT:
            PaintBar(h);
            return 0;
        // Says the background is done; PaintBar covers the bar and the page window covers the
        // rest.
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            // A minimised viewer keeps its page as it was laid out.
            if (v.page_window && wparam != SIZE_MINIMIZED) {
                // The page gets what is left below the bar, at least 0. The move sends it a
                // WM_SIZE, and that lays it out again.
                MoveWindow(v.page_window, 0, kBarHeight, LOWORD(static_cast<DWORD>(lparam)),
                           std::max(0, HIWORD(static_cast<DWORD>(lparam)) - kBarHeight), TRUE);
            }
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_COMMAND:
            if (wparam >= kFirstButtonId && wparam < kFirstButtonId + kButtons) {
                // The keys stay with the page, not with the button just clicked.
                SetFocus(h);
                Press(wparam - kFirstButtonId);
            } else if (LOWORD(static_cast<DWORD>(lparam)) == 0) {
                MenuCommand(wparam);
            }
            return 0;
        case WM_CTLCOLOR:
            if (HIWORD(static_cast<DWORD>(lparam)) == CTLCOLOR_BTN && v.bar_brush) {
                return v.bar_brush;
            }
            return DefWindowProc(h, message, wparam, lparam);
        case WM_KEYDOWN:
            Key(wparam);
            return 0;
        case WM_CHAR:
            Character(static_cast<char>(wparam));
            return 0;
        case WM_SYSKEYDOWN:
            for (int i = 0; i < kButtons; ++i) {
                // The virtual key codes of letters are their upper-case ASCII values. Other Alt
                // keys go to DefWindowProc, which opens the menus.
                if (wparam == static_cast<WPARAM>(kButtonKeys[i])) {
                    Press(i);
                    return 0;
                }
            }
            return DefWindowProc(h, message, wparam, lparam);
        case WM_SYSCHAR:
            // The buttons' mnemonics were taken at WM_SYSKEYDOWN; the menus' go on.
            if (std::memchr(kButtonKeys, AnsiUpper(static_cast<char>(wparam)), kButtons)) {
                return 0;
            }
            return DefWindowProc(h, message, wparam, lparam);
        case WM_DESTROY: {
            // The state is cleared before the task is ended, so IsUp is false by the time EndTask
            // runs. The task's handle is copied out first, because clearing drops it.
            HTASK task = v.task;
            if (v.bar_brush) DeleteObject(v.bar_brush);
            v = Viewer{};
            if (task) tasks::EndTask(task);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

// The page below the bar: it paints, scrolls and takes the clicks on links; the keys stay
// with the viewer's window.
LRESULT PageProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    Viewer& v = V();
    // Covers the messages that come while the window is being made, and those after the frame's
    // WM_DESTROY has cleared the state.
    if (!v.page_window || h != v.page_window) return DefWindowProc(h, message, wparam, lparam);
    switch (message) {
        case WM_PAINT:
            PaintPage(h);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            if (!v.fitting) Fit();
            return 0;
        case WM_VSCROLL:
            BarScroll(wparam, lparam);
            return 0;
        case WM_LBUTTONDOWN:
            // A link is followed on release, and just when the button comes up over the link where
            // it went down.
            v.pressed_link = LinkAt(PointOf(lparam));
            return 0;
        case WM_LBUTTONUP: {
            int link = v.pressed_link;
            v.pressed_link = -1;
            if (link >= 0 && LinkAt(PointOf(lparam)) == link) Follow(link);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

// Registers the two classes unless they are there already, so opening a second viewer later does
// not fail on them.
bool RegisterClasses() {
    WNDCLASS wc{};
    if (!GetClassInfo(0, kViewerClass, &wc)) {
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ViewerProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = kViewerClass;
        if (!RegisterClass(&wc)) return false;
    }
    if (!GetClassInfo(0, kPageClass, &wc)) {
        // Clears what was set for the frame's class, so that none of it carries over into the
        // page's.
        wc = WNDCLASS{};
        wc.lpfnWndProc = PageProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = kPageClass;
        if (!RegisterClass(&wc)) return false;
    }
    return true;
}

bool MakeWindow() {
    if (!RegisterClasses()) return false;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int w = std::min(560, sw), h = std::min(420, sh);
    // Near the upper right corner: on a 640 by 480 screen the window is 560 by 420 at 56, 24. On a
    // smaller one the position falls back to 0.
    int x = std::max(0, sw - w - 24), y = std::min(24, std::max(0, sh - h));
    Viewer& v = V();
    // Reset before the menu is made, since MakeMenuBar stores the Bookmark menu in this state.
    v = Viewer{};
    HMENU bar = MakeMenuBar();
    v.window = CreateWindow(kViewerClass, "", WS_OVERLAPPEDWINDOW, x, y, w, h, 0, bar, 0, nullptr);
    if (!v.window) {
        // No window has taken the menu over, so it has to be destroyed here.
        DestroyMenu(bar);
        v.bookmark_menu = 0;
        return false;
    }
    v.bar_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < kButtons; ++i) {
        RECT r = ButtonRect(i);
        v.buttons[i] = CreateWindow("button", ButtonLabel(i), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                    r.left, r.top, r.right - r.left, r.bottom - r.top, v.window,
                                    static_cast<HMENU>(kFirstButtonId + i), 0, nullptr);
    }
    // There is nothing yet to go back to or to list; Refresh enables these two later.
    EnableWindow(v.buttons[kBackButton], FALSE);
    EnableWindow(v.buttons[kHistoryButton], FALSE);
    RECT c;
    GetClientRect(v.window, &c);
    v.page_window = CreateWindow(kPageClass, "", WS_CHILD | WS_VISIBLE, 0, kBarHeight, c.right,
                                 std::max(0, c.bottom - kBarHeight), v.window, 0, 0, nullptr);
    if (!v.page_window) {
        // ViewerProc's WM_DESTROY then deletes the brush and clears the state.
        DestroyWindow(v.window);
        return false;
    }
    return true;
}

}  // namespace

// Shows a page of a file, making the window if there is none and otherwise using the one that is
// up. Returns FALSE for a topic outside the file, checked before anything is changed, or when the
// window cannot be made.
BOOL ShowHelp(HelpFile file, const std::string& full_path, Page page, int topic,
              const std::string& search_text, UINT show) {
    if (page == Page::kTopic && (topic < 0 || topic >= static_cast<int>(file.topics.size()))) {
        return FALSE;
    }
    if (!IsUp() && !MakeWindow()) return FALSE;
    Viewer& v = V();
    // The same path with the same topic ids in the same order: then the indexes in the history and
    // the visited list still mean the same topics, even if their texts have changed.
    bool same = v.path == full_path && v.file.topics.size() == file.topics.size();
    for (std::size_t t = 0; same && t < file.topics.size(); ++t) {
        same = file.topics[t].id == v.file.topics[t].id;
    }
    if (!same) {
        v.history.clear();
        v.visited.clear();
        // Keeps Go from putting a place of the old file onto the history just cleared.
        v.shown = false;
        v.focus = -1;
    }
    v.file = std::move(file);
    v.path = full_path;
    // Needs the new file and path in place: it reads the bookmarks by the path and checks their
    // topics against the file.
    FillBookmarkMenu();
    SetWindowText(v.window, v.file.title.c_str());
    Go(Place{page, topic, 0, search_text});
    // Any other way of showing is passed on as it is, without bringing the window to the front or
    // making it active.
    if (show != SW_SHOWNORMAL) {
        ShowWindow(v.window, show);
        return TRUE;
    }
    ShowWindow(v.window, IsIconic(v.window) ? SW_RESTORE : SW_SHOWNORMAL);
    BringWindowToTop(v.window);
    SetActiveWindow(v.window);
    UpdateWindow(v.window);
    return TRUE;
}

// The clearing up is done in ViewerProc at WM_DESTROY, so closing by the window's own menu ends
// the same way.
void CloseViewer() {
    if (IsUp()) DestroyWindow(V().window);
}

std::string ViewerPath() {
    return IsUp() ? V().path : std::string();
}

// Ties a task to the viewer, which ends it when its window goes. A different task held before is
// ended now; without a viewer nothing is taken over.
void AdoptTask(HTASK task) {
    Viewer& v = V();
    if (!IsUp()) return;
    if (v.task && v.task != task) tasks::EndTask(v.task);
    v.task = task;
}

// A snapshot of the viewer in copies, so it stays valid when the page changes; nullopt when no
// viewer is up.
std::optional<ViewerState> CurrentViewer() {
    if (!IsUp()) return std::nullopt;
    Viewer& v = V();
    ViewerState s;
    s.window = v.window;
    s.page_window = v.page_window;
    s.page = v.place.page;
    if (v.place.page == Page::kTopic) s.topic = v.file.topics[v.place.topic].id;
    s.search_text = v.place.search;
    s.focus = v.focus;
    s.can_go_back = !v.history.empty();
    s.scroll = v.place.scroll;
    for (int t : v.visited) s.visited.push_back(v.file.topics[t].id);
    for (const LaidLink& l : v.links) {
        ViewerLink out{l.text, v.file.topics[l.target].id, RECT{0, 0, 0, 0}};
        if (!l.rects.empty()) {
            RECT r = l.rects.front();
            // From page coordinates to the frame's client area: with the bar 33 high and the page
            // scrolled by 16, a link at 40 is at 57.
            int dy = kBarHeight - v.place.scroll;
            // A link whose first line is not wholly in view keeps the empty rectangle.
            if (r.top + dy >= kBarHeight && r.bottom + dy <= kBarHeight + ViewHeight()) {
                out.rect = RECT{r.left, r.top + dy, r.right, r.bottom + dy};
            }
        }
        s.links.push_back(std::move(out));
    }
    return s;
}

RECT ViewerButtonRect(int button) {
    return ButtonRect(button);
}

void ResetViewer() {
    // Clears the record of the viewer and sends no message to a window; CloseViewer is what
    // destroys one.
    V() = Viewer{};
}

}  // namespace win::help
