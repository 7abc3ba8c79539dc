// The viewer: a top-level window with the push buttons Index, Search and Back across
// the top and, below them, the page: a child window, drawn with GDI, that shows a
// vertical scroll bar when the page is longer than its room.
#include "platform/help/viewer.h"

#include <algorithm>
#include <map>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "win/dialogs.h"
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
constexpr int kButtons = 3;
constexpr int kIndexButton = 0, kSearchButton = 1, kBackButton = 2;
constexpr int kFirstButtonId = 100;
constexpr COLORREF kLinkColour = RGB(0, 128, 0);
constexpr char kPageClass[] = "HelpViewerPage";
// A scroll bar's range and its thumb position travel as 16-bit signed values; a longer
// page moves the bar by several pixels a step.
constexpr int kMaxBarRange = 32767;

// Texts of the viewer, written here in UTF-8 and shown in code page 932.
const std::string& Text(const char* utf8) {
    static std::map<const char*, std::string> cache;
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(utf8, cp932::FromUtf8(utf8)).first;
    return it->second;
}
const char* const kButtonLabels[kButtons] = {"目次(&I)", "検索(&S)", "戻る(&B)"};
constexpr char kIndexHeading[] = "目次";
constexpr char kSearchHeading[] = "キーワード検索";
constexpr char kSearchPrompt[] = "キーワード: ";
constexpr char kNoMatch[] = "該当するキーワードはありません。";

struct Place {
    Page page = Page::kIndex;
    int topic = -1;
    int scroll = 0;
    std::string search;
};

bool SamePlace(const Place& a, const Place& b) {
    return a.page == b.page && (a.page != Page::kTopic || a.topic == b.topic) &&
           (a.page != Page::kSearch || a.search == b.search);
}

// A piece of one line, in page coordinates (0 is the top of the page below the bar).
struct Run {
    int x, y;
    std::string text;
    int link;  // -1 for plain text
    bool bold;
};
struct LaidLink {
    int target;
    std::string text;
    std::vector<RECT> rects;
};

struct Viewer {
    HWND window = 0;
    HWND page_window = 0;
    HTASK task = 0;
    std::string path;
    HelpFile file;
    bool shown = false;  // a page is up (place is valid)
    Place place;
    std::vector<Place> history;
    int focus = -1;
    HWND buttons[kButtons] = {};
    HBRUSH bar_brush = 0;  // behind the buttons' corners
    int pressed_link = -1;
    char pending_lead = 0;
    std::vector<Run> runs;
    std::vector<LaidLink> links;
    int height = 0;
    int bar_unit = 1;      // pixels of the page for one step of the scroll bar
    bool fitting = false;  // showing or hiding the bar resizes the page while it is fitted
};

Viewer& V() {
    static Viewer viewer;
    return viewer;
}

bool IsUp() {
    Viewer& v = V();
    if (!v.window || !IsWindow(v.window)) return false;
    char name[32] = {};
    GetClassName(v.window, name, sizeof name);
    return std::string_view(name) == kViewerClass;
}

RECT ButtonRect(int i) {
    int x = kBarPad + i * (kButtonWidth + kBarPad);
    return RECT{x, kBarPad, x + kButtonWidth, kBarPad + kButtonHeight};
}

bool ButtonEnabled(int i) {
    return i != kBackButton || !V().history.empty();
}

// The page window's size, its scroll bar included.
SIZE PageRoom() {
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
            if (upper.compare(0, wanted.size(), wanted) == 0) {
                out.emplace_back(k, static_cast<int>(t));
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return lstrcmpi(a.first.c_str(), b.first.c_str()) < 0;
    });
    return out;
}

class Layout {
  public:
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
        std::size_t first = v_.links.size();
        for (const Link& l : p.links) {
            v_.links.push_back(LaidLink{l.target, p.text.substr(l.begin, l.end - l.begin), {}});
        }
        for (const gdi::TextLine& line :
             gdi::BreakTextLines(dc_, p.text.data(), p.text.size(), width_)) {
            int x = kMargin;
            for (std::size_t pos = line.begin; pos < line.end;) {
                int link = -1;
                std::size_t stop = line.end;
                for (std::size_t i = 0; i < p.links.size(); ++i) {
                    const Link& l = p.links[i];
                    if (l.begin <= pos && pos < l.end) {
                        link = static_cast<int>(first + i);
                        stop = std::min(stop, l.end);
                    } else if (l.begin > pos) {
                        stop = std::min(stop, l.begin);
                    }
                }
                std::string piece = p.text.substr(pos, stop - pos);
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

void LayOut(int page_width) {
    Viewer& v = V();
    HDC dc = GetDC(v.page_window);
    {
        Layout layout(v, dc, page_width - 2 * kMargin);
        if (v.place.page == Page::kIndex) {
            layout.Heading(Text(kIndexHeading));
            for (std::size_t t = 0; t < v.file.topics.size(); ++t) {
                const std::string& title = v.file.topics[t].title;
                layout.Add(Paragraph{title, {Link{0, title.size(), static_cast<int>(t)}}}, false,
                           0);
            }
        } else if (v.place.page == Page::kTopic) {
            const Topic& topic = v.file.topics[v.place.topic];
            layout.Heading(topic.title);
            for (const Paragraph& p : topic.paragraphs) layout.Add(p);
        } else {
            layout.Heading(Text(kSearchHeading));
            layout.Add(Paragraph{Text(kSearchPrompt) + v.place.search + "_", {}});
            auto matches = Matches(v.file, v.place.search);
            if (matches.empty()) layout.Add(Paragraph{Text(kNoMatch), {}});
            for (const auto& [keyword, topic] : matches) {
                layout.Add(Paragraph{keyword, {Link{0, keyword.size(), topic}}}, false, 0);
            }
        }
    }
    ReleaseDC(v.page_window, dc);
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
    if (bar) LayOut(room.cx - GetSystemMetrics(SM_CXVSCROLL));
    ClampScroll();
    int max_scroll = MaxScroll();
    v.bar_unit = std::max(1, (max_scroll + kMaxBarRange - 1) / kMaxBarRange);
    v.fitting = true;
    SetScrollRange(v.page_window, SB_VERT, 0, (max_scroll + v.bar_unit - 1) / v.bar_unit, FALSE);
    v.fitting = false;
    SyncBar();
    InvalidateRect(v.page_window, nullptr, TRUE);
}

void Refresh() {
    Fit();
    EnableWindow(V().buttons[kBackButton], ButtonEnabled(kBackButton));
}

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
    return std::max(kLineHeight, ViewHeight() - kLineHeight);
}

// Scrolls so that the focused link's first line is in view.
void ShowFocus() {
    Viewer& v = V();
    if (v.focus < 0 || v.links[v.focus].rects.empty()) return;
    const RECT& r = v.links[v.focus].rects.front();
    int view = ViewHeight();
    if (r.top < v.place.scroll) ScrollTo(r.top - kMargin);
    if (r.bottom > v.place.scroll + view) ScrollTo(r.bottom + kMargin - view);
}

void Go(Place place) {
    Viewer& v = V();
    // The page shown asked for again starts at its top, without a page to go back to.
    if (v.shown && !SamePlace(place, v.place)) v.history.push_back(v.place);
    v.place = std::move(place);
    v.shown = true;
    v.focus = v.place.page == Page::kSearch ? 0 : -1;
    v.pending_lead = 0;
    Refresh();
}

void Back() {
    Viewer& v = V();
    if (v.history.empty()) return;
    v.place = v.history.back();
    v.history.pop_back();
    v.focus = -1;
    v.pending_lead = 0;
    Refresh();
}

void Follow(int link) {
    Viewer& v = V();
    if (link < 0 || link >= static_cast<int>(v.links.size())) return;
    Go(Place{Page::kTopic, v.links[link].target, 0, {}});
}

void Press(int button) {
    if (!ButtonEnabled(button)) return;
    if (button == kIndexButton) Go(Place{Page::kIndex, -1, 0, {}});
    if (button == kSearchButton) Go(Place{Page::kSearch, -1, 0, {}});
    if (button == kBackButton) Back();
}

void MoveFocus(int step) {
    Viewer& v = V();
    int n = static_cast<int>(v.links.size());
    if (n == 0) return;
    if (v.focus < 0) {
        v.focus = step > 0 ? 0 : n - 1;
    } else {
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
            ScrollTo(LOWORD(static_cast<DWORD>(lparam)) * v.bar_unit);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(v.height);
            break;
        default:
            break;
    }
}

void SearchText(std::string text) {
    Viewer& v = V();
    v.place.search = std::move(text);
    v.place.scroll = 0;
    v.focus = 0;
    Refresh();
}

void Character(char c) {
    Viewer& v = V();
    if (v.place.page != Page::kSearch) return;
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
        text.resize(static_cast<std::size_t>(AnsiPrev(start, start + text.size()) - start));
        SearchText(std::move(text));
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
        SearchText(v.place.search + c);
    }
}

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
            if (search) Back();
            break;
        default:
            break;
    }
}

// The link at a point of the page window's client area.
int LinkAt(POINT p) {
    Viewer& v = V();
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
    SelectObject(dc, old_pen);
    DeleteObject(rule);
    EndPaint(h, &ps);
}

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
        if (y + kLineHeight <= 0 || y >= c.bottom) continue;
        bool focused = run.link >= 0 && run.link == v.focus;
        SelectObject(dc, run.bold ? bold : run.link >= 0 ? link : plain);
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

LRESULT ViewerProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    Viewer& v = V();
    if (h != v.window) return DefWindowProc(h, message, wparam, lparam);
    switch (message) {
        case WM_PAINT:
            PaintBar(h);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            // A minimised viewer keeps its page as it was laid out.
            if (v.page_window && wparam != SIZE_MINIMIZED) {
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
            if (wparam == 'I' || wparam == 'S' || wparam == 'B') {
                Press(wparam == 'I' ? kIndexButton : wparam == 'S' ? kSearchButton : kBackButton);
                return 0;
            }
            return DefWindowProc(h, message, wparam, lparam);
        case WM_SYSCHAR:
            // The mnemonics were taken at WM_SYSKEYDOWN; no beep for them.
            if (AnsiUpper(static_cast<char>(wparam)) == 'I' ||
                AnsiUpper(static_cast<char>(wparam)) == 'S' ||
                AnsiUpper(static_cast<char>(wparam)) == 'B') {
                return 0;
            }
            return DefWindowProc(h, message, wparam, lparam);
        case WM_DESTROY: {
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
    int x = std::max(0, sw - w - 24), y = std::min(24, std::max(0, sh - h));
    Viewer& v = V();
    v = Viewer{};
    v.window = CreateWindow(kViewerClass, "", WS_OVERLAPPEDWINDOW, x, y, w, h, 0, 0, 0, nullptr);
    if (!v.window) return false;
    v.bar_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < kButtons; ++i) {
        RECT r = ButtonRect(i);
        v.buttons[i] = CreateWindow("button", Text(kButtonLabels[i]).c_str(),
                                    WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, v.window,
                                    static_cast<HMENU>(kFirstButtonId + i), 0, nullptr);
    }
    EnableWindow(v.buttons[kBackButton], FALSE);
    RECT c;
    GetClientRect(v.window, &c);
    v.page_window = CreateWindow(kPageClass, "", WS_CHILD | WS_VISIBLE, 0, kBarHeight, c.right,
                                 std::max(0, c.bottom - kBarHeight), v.window, 0, 0, nullptr);
    if (!v.page_window) {
        DestroyWindow(v.window);
        return false;
    }
    return true;
}

}  // namespace

BOOL ShowHelp(HelpFile file, const std::string& full_path, Page page, int topic,
              const std::string& search_text) {
    if (page == Page::kTopic && (topic < 0 || topic >= static_cast<int>(file.topics.size()))) {
        return FALSE;
    }
    if (!IsUp() && !MakeWindow()) return FALSE;
    Viewer& v = V();
    bool same = v.path == full_path && v.file.topics.size() == file.topics.size();
    for (std::size_t t = 0; same && t < file.topics.size(); ++t) {
        same = file.topics[t].id == v.file.topics[t].id;
    }
    if (!same) {
        v.history.clear();
        v.shown = false;
        v.focus = -1;
    }
    v.file = std::move(file);
    v.path = full_path;
    SetWindowText(v.window, v.file.title.c_str());
    Go(Place{page, topic, 0, search_text});
    ShowWindow(v.window, IsIconic(v.window) ? SW_RESTORE : SW_SHOWNORMAL);
    BringWindowToTop(v.window);
    SetActiveWindow(v.window);
    UpdateWindow(v.window);
    return TRUE;
}

void CloseViewer() {
    if (IsUp()) DestroyWindow(V().window);
}

std::string ViewerPath() {
    return IsUp() ? V().path : std::string();
}

void AdoptTask(HTASK task) {
    Viewer& v = V();
    if (!IsUp()) return;
    if (v.task && v.task != task) tasks::EndTask(v.task);
    v.task = task;
}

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
    for (const LaidLink& l : v.links) {
        ViewerLink out{l.text, v.file.topics[l.target].id, RECT{0, 0, 0, 0}};
        if (!l.rects.empty()) {
            RECT r = l.rects.front();
            int dy = kBarHeight - v.place.scroll;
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
    V() = Viewer{};
}

}  // namespace win::help
