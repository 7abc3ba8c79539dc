// The SDL back end end to end: a small window program of the tests' own in a real
// window under Xvfb, driven by X events from xdotool, its trace checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "tests/common/colour_pictures.h"
#include "win/shell.h"
#include "win/windows.h"

extern char** environ;

namespace {

// What a person would have seen the program do, a line each.
std::vector<std::string> g_trace;
std::string g_typed;  // code page 932

void Trace(const std::string& line) {
    g_trace.push_back(line);
}

LRESULT TestProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    auto xy = [&] {
        return std::to_string(static_cast<std::int16_t>(LOWORD(lparam))) + " " +
               std::to_string(static_cast<std::int16_t>(HIWORD(lparam)));
    };
    switch (message) {
        case WM_LBUTTONDOWN:
            Trace("down " + xy());
            return 0;
        case WM_LBUTTONDBLCLK:
            Trace("dblclk " + xy());
            return 0;
        case WM_RBUTTONUP:
            Trace("rup " + xy());
            return 0;
        case WM_VSCROLL:
            Trace("vscroll " + std::to_string(wparam));
            return 0;
        case WM_CHAR:
            if (wparam == '\b') {
                // Back over one character, which may be two bytes.
                const char* start = g_typed.c_str();
                g_typed.resize(AnsiPrev(start, start + g_typed.size()) - start);
            } else {
                g_typed += static_cast<char>(wparam);
            }
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_KEYDOWN:
            if (wparam == VK_F2) {
                // "入力: " and what was typed, as the caption.
                SetWindowText(h, ("\x93\xFC\x97\xCD: " + g_typed).c_str());
                MessageBeep(0);
                Trace("caption " + win::cp932::ToUtf8(g_typed));
            }
            return 0;
        case WM_DROPFILES: {
            HDROP drop = static_cast<HDROP>(wparam);
            char name[145];
            UINT n = DragQueryFile(drop, 0xFFFF, nullptr, 0);
            DragQueryFile(drop, 0, name, sizeof name);
            DragFinish(drop);
            Trace("drop " + std::to_string(n) + " " + name);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            HBRUSH brush = CreateSolidBrush(RGB(0, 128, 128));
            RECT band{r.left, r.top, r.right, r.top + 24};
            FillRect(dc, &band, brush);
            DeleteObject(brush);
            const char* text = "Mirevista on SDL";
            TextOut(dc, 8, 40, text, static_cast<int>(std::strlen(text)));
            TextOut(dc, 8, 64, g_typed.c_str(), static_cast<int>(g_typed.size()));
            EndPaint(h, &ps);
            return 0;
        }
        case WM_SYSCOMMAND:
            // Answered here: the menu loop would hold the test's own thread until an Esc
            // that the test could then never send.
            if ((wparam & 0xFFF0) == SC_KEYMENU) {
                // The character of an Alt chord (a mnemonic, or 32 for the system menu).
                Trace(lparam ? "keymenu " + std::to_string(lparam) : "keymenu");
                return 0;
            }
            if ((wparam & 0xFFF0) == SC_TASKLIST) {
                Trace("tasklist");
                return 0;
            }
            return DefWindowProc(h, message, wparam, lparam);
        case WM_DESTROY:
            Trace("destroy");
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

// Runs a program with the given arguments; its exit status, or -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Ends a child that a failed check left running.
struct Reaper {
    pid_t pid;
    ~Reaper() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

class Xvfb {
  public:
    // Starts a server on a free display; Display() is empty when it could not start.
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd",   fd,          "-screen",
                                      "0",    "1400x1050x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int devnull = open("/dev/null", O_WRONLY);
        posix_spawn_file_actions_adddup2(&actions, devnull, 2);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(devnull);
        close(fds[1]);
        // The server writes the number and then a newline; it dies if the pipe is gone.
        read_end_ = fds[0];
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ && number.size() < 8 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 &&
               c != '\n') {
            number += c;
        }
        if (c == '\n' && !number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        close(read_end_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = 0;
    int read_end_ = -1;
    std::string display_;
};

// One server for the tests of this file; its display is empty when it could not start.
Xvfb& Server() {
    static Xvfb server;
    return server;
}

// Standard output of a command, as popen gives it.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The X id of the first window whose title matches the pattern (xdotool's regular
// expression), waited for up to the given seconds; empty when none came.
std::string WindowNamed(const std::string& pattern, int seconds = 10) {
    return Output("timeout " + std::to_string(seconds) + " xdotool search --sync --name '" +
                  pattern + "' | head -n 1");
}

// Runs xdotool with the arguments (a shell's words) at a program in a process of its own;
// the test fails when it does.
void XdotoolAtProcess(const std::string& args) {
    EXPECT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
}

// The window's title once it reads want, or what it read last after five seconds: what
// the program shows is polled for, as a person waits for it.
std::string TitleOnceItIs(const std::string& wid, const std::string& want) {
    std::string title;
    for (int i = 0; i < 100 && (title = Output("xdotool getwindowname " + wid)) != want; ++i) {
        usleep(50 * 1000);
    }
    return title;
}

// Waits up to five seconds for the process to end; true when it did.
bool WaitForEnd(pid_t pid, int* status) {
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        usleep(50 * 1000);
    }
    return false;
}

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Server().Display().empty()) GTEST_SKIP() << "Xvfb cannot start here";
        setenv("DISPLAY", Server().Display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        home_ = std::filesystem::path(MIREVO_BINARY_DIR) / "sdl-test" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        setenv("XDG_PICTURES_DIR", (home_ / "Pictures").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    }

    // Runs xdotool from a thread other than the session's, which is busy in a modal loop of
    // its own: only that loop may pump the session.
    static bool XdotoolAside(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        pid_t pid = Spawn(args);
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }
    // Runs xdotool while the program keeps pumping its queue, then lets it settle.
    void Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        pid_t pid = Spawn(args);
        ASSERT_GT(pid, 0);
        int status = 0;
        for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
            session_->RunFor(10);
        }
        // X delivers late on a loaded machine; a generous settle keeps the test steady.
        session_->RunFor(400);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[1];
    }
    std::string Win() const { return std::to_string(session_->NativeWindowId()); }
    // A point of the window's client area on the host window.
    std::vector<std::string> At(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(window_, &p);
        int k = session_->Scale();
        return {"mousemove", "--window", Win(), std::to_string(p.x * k + k / 2),
                std::to_string(p.y * k + k / 2)};
    }
    std::vector<std::string> Then(std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    std::filesystem::path home_;
    std::unique_ptr<win::sdl::Session> session_;
    HWND window_ = 0;
};

TEST(SdlNoDisplay, SaysSoAndNamesTheWayOut) {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    bool ran = false;
    static bool* entered = &ran;
    int code = win::sdl::RunSdl({}, [](HINSTANCE, HINSTANCE, LPCSTR, int) {
        *entered = true;
        return 0;
    });
    std::string said = testing::internal::GetCapturedStderr();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
}

TEST(SdlOptions, BadOptionsAreRefusedAndHeadlessIsChosenAmongThem) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {{"--scale", "0"}, 2, "--scale takes a whole number from 1 to 16"},
        {{"--scale"}, 2, "--scale needs a value"},
        {{"--screen", "10x10"}, 2, "--screen takes WIDTHxHEIGHT"},
        {{"--mount", "nonsense"}, 2, "--mount takes X:=DIR"},
        {{"--events", "e.txt"}, 2, "--events works only with --headless"},
        // --headless after an option's value still picks the headless runner.
        {{"--screen", "640x480", "--headless", "--events", "/nonexistent/e.txt"},
         2,
         "cannot read the events file"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int code =
            win::sdl::RunProgram(c.args, [](HINSTANCE, HINSTANCE, LPCSTR, int) { return 9; });
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.args[0];
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST_F(SdlWindowTest, ClickedAndTypedIntoUnderXvfb) {
    std::filesystem::path pictures = home_ / "Pictures";

    std::string error;
    session_ = win::sdl::Session::Open({640, 480, 0, false}, &error);
    ASSERT_TRUE(session_) << error;
    EXPECT_EQ(session_->Scale(), 2);  // 640 x 480 twice fits 1400 x 1050
    g_trace.clear();
    g_typed.clear();

    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TestProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "SdlTest";
    ASSERT_TRUE(RegisterClass(&wc));
    window_ = CreateWindow("SdlTest", "Test window", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 40, 30, 420,
                           300, 0, 0, 0, nullptr);
    ASSERT_TRUE(window_);
    DragAcceptFiles(window_, TRUE);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    session_->RunFor(100);
    ASSERT_NE(session_->NativeWindowId(), 0u);
    EXPECT_EQ(session_->Title(), "Test window");
    // The host window shows the class icon, twice its size.
    std::string icon = Output("xprop -id " + Win() + " _NET_WM_ICON | head -n 1");
    EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon;
    Xdotool({"windowfocus", "--sync", Win()});

    // Mouse: a click, a double click, a right click and the wheel, at scale 2.
    Xdotool(Then(At(30, 40), {"click", "1"}));
    Xdotool(Then(At(100, 50), {"click", "--repeat", "2", "--delay", "60", "1"}));
    Xdotool(Then(At(60, 70), {"click", "3"}));
    Xdotool({"click", "5"});
    std::vector<std::string> want{"down 30 40", "down 100 50", "dblclk 100 50", "rup 60 70",
                                  "vscroll 1",  "vscroll 1",   "vscroll 1",     "vscroll 8"};
    EXPECT_EQ(g_trace, want);

    // Ctrl+Alt+Minus makes the window smaller, and the mouse follows the scale.
    Xdotool({"key", "ctrl+alt+minus"});
    EXPECT_EQ(session_->Scale(), 1);
    g_trace.clear();
    Xdotool(Then(At(200, 120), {"click", "1"}));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"down 200 120"}));

    // Keys and text: letters from the keys' text, Shift, punctuation, Japanese, F2.
    g_trace.clear();
    Xdotool({"type", "--delay", "30", "Ab1,x"});
    Xdotool({"key", "BackSpace"});
    // "あ": xdotool maps a spare key to it just before pressing it, and a window that
    // hears the key before the new map sees no character; such a key is lost, so again.
    for (int i = 0; i < 5 && g_typed.find("\x82\xA0") == std::string::npos; ++i) {
        Xdotool({"type", "\xE3\x81\x82"});
    }
    Xdotool({"key", "F2"});
    EXPECT_EQ(g_typed, std::string("Ab1,\x82\xA0"));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"caption Ab1,\xE3\x81\x82"}));
    // The host window's title follows the active window's caption, in UTF-8.
    EXPECT_EQ(session_->Title(), "\xE5\x85\xA5\xE5\x8A\x9B: Ab1,\xE3\x81\x82");

    // Print Screen writes the screen into the pictures folder and says where.
    Xdotool({"key", "Print"});
    std::vector<std::filesystem::path> shots;
    if (std::filesystem::exists(pictures)) {
        for (auto& e : std::filesystem::directory_iterator(pictures)) shots.push_back(e.path());
    }
    ASSERT_EQ(shots.size(), 1u);
    win::gdi::Surface shot;
    ASSERT_TRUE(win::gdi::ReadPng(shots[0].string(), &shot));
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 480);
    EXPECT_NE(session_->Title().find(shots[0].string()), std::string::npos) << session_->Title();

    // Ctrl+Esc is the system's: the active window is asked for the task list, and the
    // program hears no Esc.
    g_trace.clear();
    std::string before_ctrl_esc = g_typed;
    Xdotool({"key", "ctrl+Escape"});
    EXPECT_EQ(g_trace, std::vector<std::string>{"tasklist"});
    EXPECT_EQ(g_typed, before_ctrl_esc);

    // Alt+Enter goes full screen and back; the program hears no Enter, and the Alt of
    // the chord does not open the menu as an Alt pressed alone does.
    g_trace.clear();
    Xdotool({"key", "alt+Return"});
    EXPECT_TRUE(session_->Fullscreen());
    Xdotool({"key", "alt+Return"});
    EXPECT_FALSE(session_->Fullscreen());
    EXPECT_EQ(g_typed.back(), '\xA0');
    EXPECT_EQ(g_trace, std::vector<std::string>{});
    Xdotool({"key", "alt"});
    EXPECT_EQ(g_trace, std::vector<std::string>{"keymenu"});
    Xdotool({"key", "Escape"});

    // Alt and a letter, and Alt+Space, reach the menus as WM_SYSCHAR, with either Alt,
    // and type nothing.
    g_trace.clear();
    std::string typed = g_typed;
    Xdotool({"key", "alt+v"});
    Xdotool({"key", "alt+shift+f"});
    Xdotool({"key", "alt+space"});
    Xdotool({"key", "Alt_R+h"});
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"keymenu 118", "keymenu 70", "keymenu 32", "keymenu 104"}));
    EXPECT_EQ(g_typed, typed);
    // On a German keyboard the right Alt is AltGr: AltGr+Q types "@" and is no chord, and
    // its release alone opens no menu.
    ASSERT_EQ(std::system(("setxkbmap -display " + Server().Display() + " de").c_str()), 0);
    Xdotool({"key", "ISO_Level3_Shift+q"});
    EXPECT_EQ(std::system(("setxkbmap -display " + Server().Display() + " us").c_str()), 0);
    EXPECT_EQ(g_typed, typed + "@");
    EXPECT_EQ(g_trace.size(), 4u) << g_trace.back();

    // What the window shows, for a person to look at.
    win::gdi::Surface seen;
    ASSERT_TRUE(session_->ReadWindow(&seen));
    win::gdi::WritePng(std::string(MIREVO_BINARY_DIR) + "/sdl-window.png", seen);
    POINT band{10, 5};
    ClientToScreen(window_, &band);
    EXPECT_EQ(seen.Pixel(band.x, band.y), RGB(0, 128, 128));

    // A file dropped from the host's file manager arrives through the DOS name space.
    std::filesystem::path dropped = pictures.parent_path() / "picture.bmp";
    std::ofstream(dropped) << "BM";
    g_trace.clear();
    Xdotool(At(50, 50));
    EXPECT_TRUE(session_->DropHostFiles({dropped.string()}));
    session_->RunFor(50);
    ASSERT_EQ(g_trace.size(), 1u);
    EXPECT_EQ(g_trace[0].substr(0, 7), "drop 1 ");
    EXPECT_NE(g_trace[0].find("PICTURE.BMP"), std::string::npos) << g_trace[0];

    // With every letter taken by hand, a file from a folder of its own cannot be dropped: a box
    // says so (answered here by the Return key, as a person would).
    std::vector<char> mounted;
    for (char letter = 'E'; letter <= 'Z'; ++letter) {
        const win::dos::Drive* drive = win::dos::GetDrive(letter - 'A');
        if (!drive || drive->automatic) {
            ASSERT_TRUE(win::dos::Mount(letter, home_.string()));
            mounted.push_back(letter);
        }
    }
    std::filesystem::path lone = std::filesystem::temp_directory_path() / "mirevo-sdl-drop-XXXXXX";
    std::string lone_dir = lone.string();
    ASSERT_TRUE(mkdtemp(lone_dir.data()));
    std::ofstream(lone_dir + "/lone.bmp") << "BM";
    struct Boxes : win::user::Observer {
        void CaptionChanged(HWND, std::string_view, std::string_view text) override {
            if (text == win::cp932::FromUtf8("ファイルのドロップ")) up = true;
        }
        void MessageBoxClosed(std::string_view, std::string_view text, UINT, int answer) override {
            shown.push_back(win::cp932::ToUtf8(text) + " " + std::to_string(answer));
            closed = true;
        }
        std::vector<std::string> shown;
        std::atomic<bool> up{false}, closed{false};
    } boxes;
    win::user::AddObserver(&boxes);
    g_trace.clear();
    // Return once the box is up, again while it stays (a loaded machine is slow).
    std::thread answer([&boxes] {
        for (int i = 0; i < 600 && !boxes.closed; ++i) {
            usleep(100000);
            if ((boxes.up || i >= 30) && !boxes.closed && i % 5 == 0) {
                XdotoolAside({"key", "Return"});
            }
        }
    });
    EXPECT_FALSE(session_->DropHostFiles({lone_dir + "/lone.bmp"}));
    answer.join();
    win::user::RemoveObserver(&boxes);
    std::filesystem::remove_all(lone_dir);
    for (char letter : mounted) win::dos::Unmount(letter);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find(lone_dir + "/lone.bmp 1"), std::string::npos) << boxes.shown[0];
    session_->RunFor(50);
    EXPECT_EQ(g_trace, std::vector<std::string>{}) << "nothing was dropped";

    // Closing the host window closes the program's windows as ending the session did.
    g_trace.clear();
    raise(SIGTERM);  // SDL turns it into the host's request to quit
    EXPECT_FALSE(session_->RunFor(200));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"destroy"}));
    EXPECT_FALSE(IsWindow(window_));
    session_.reset();
}

// A scale asked for that would make the window larger than the display is limited to
// what fits, said on stderr, and the window stands in the middle of the display.
TEST_F(SdlWindowTest, AScaleThatDoesNotFitIsLimitedAndCentred) {
    std::string error;
    testing::internal::CaptureStderr();
    session_ = win::sdl::Session::Open({640, 480, 3, false}, &error);
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(session_) << error;
    EXPECT_EQ(session_->Scale(), 2);  // 3 x 480 is more than 1050
    EXPECT_EQ(said, "mirevo: --scale 3 does not fit the display (1400 x 1050); 2 is used\n");
    session_->RunFor(100);
    std::string at =
        Output("xwininfo -id " + Win() + " | awk '/Absolute upper-left/ { printf \"%s \", $4 }'");
    EXPECT_EQ(at, std::to_string((1400 - 1280) / 2) + " " + std::to_string((1050 - 960) / 2) + " ");
    session_.reset();
}

// The tests' own window program (tests/programs/demo_program.cpp) started in a window,
// clicked and typed into through X events, closed as the host closes a window.
TEST_F(SdlWindowTest, TheTestProgramRunsInARealWindow) {
    std::filesystem::path trace = home_ / "trace.txt";
    pid_t pid = Spawn({std::string(MIREVO_BINARY_DIR) + "/tests/demo_program", "--screen",
                       "640x480", "--scale", "1", "--trace", trace.string()});
    ASSERT_GT(pid, 0);
    Reaper reaper{pid};
    std::string wid = WindowNamed("^Demo");
    ASSERT_FALSE(wid.empty());
    auto trace_has = [&](const std::string& line) {
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(trace);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find(line) != std::string::npos) return true;
            usleep(50 * 1000);
        }
        return false;
    };
    XdotoolAtProcess("windowfocus --sync " + wid);
    EXPECT_EQ(TitleOnceItIs(wid, "Demo "), "Demo ");
    // A click opens the message box (its caption becomes the title, as the active
    // window's); Enter gives its default button, Yes.
    XdotoolAtProcess("mousemove --window " + wid + " 100 100 click 1");
    EXPECT_EQ(TitleOnceItIs(wid, "Demo"), "Demo");
    XdotoolAtProcess("key Return");
    EXPECT_EQ(TitleOnceItIs(wid, "Demo - yes"), "Demo - yes");
    XdotoolAtProcess("type b");
    EXPECT_TRUE(trace_has(" beep"));
    kill(pid, SIGTERM);  // as the host's window manager asks a program to quit
    int status = 0;
    bool ended = WaitForEnd(pid, &status);
    ASSERT_TRUE(ended) << "the program did not end when its window was closed";
    reaper.pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);

    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line.substr(line.find(' ') + 1));  // without the time
    }
    std::vector<std::string> want{
        "caption class=\"Demo\" text=\"Demo \"",
        "box caption=\"Demo\" text=\"Save\\r\\\"changes\\\"?\" style=0x0023 answer=6",
        "caption class=\"Demo\" text=\"Demo - yes\"", "beep", "exit 7"};
    EXPECT_EQ(lines, want);
}

// A script in the program itself in a real window: text typed through the host into the
// input box (the old value deleted first, so that OK takes only what was typed), then a
// click on the second line of the message window.
TEST_F(SdlWindowTest, AScriptsInputBoxAndMessageWindowTakeHostInput) {
    std::filesystem::path script = home_ / "ASK.BAC";
    std::ofstream(script, std::ios::binary)
        << "Bac Data\r\nINP_BOX Ask \"Type a name\" old\r\nIF_IDOK THEN\r\n"
           "SET_BMPCAPTION typed\r\nEND_IF\r\nSET_MSGCAPTION Pick\r\nSET_MSG one\r\nSET_MSG "
           "two\r\nDSP_MSG x\r\nIF_SEL2 THEN\r\nSET_BMPCAPTION \"two chosen\"\r\nEND_IF\r\n"
           "WAIT_MOUSE\r\n";
    std::filesystem::path trace = home_ / "trace.txt";
    pid_t pid = Spawn({std::string(MIREVO_BINARY_DIR) + "/mirevo", "--scale", "1", "--trace",
                       trace.string(), script.string()});
    ASSERT_GT(pid, 0);
    Reaper reaper{pid};
    std::string wid = WindowNamed("^Ask$");
    ASSERT_FALSE(wid.empty());
    XdotoolAtProcess("windowfocus --sync " + wid);
    XdotoolAtProcess("key Delete");
    XdotoolAtProcess("type --delay 20 'new name'");
    XdotoolAtProcess("key Return");
    // The message window, below the middle of a MainWindow of 768 x 576 at the top left.
    EXPECT_EQ(TitleOnceItIs(wid, "Pick"), "Pick");
    XdotoolAtProcess("mousemove --window " + wid + " 200 620 click 1");
    EXPECT_EQ(TitleOnceItIs(wid, "two chosen"), "two chosen");
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = WaitForEnd(pid, &status);
    ASSERT_TRUE(ended);
    reaper.pid = 0;
    std::ifstream in(trace);
    std::vector<std::string> captions;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" caption ") != std::string::npos)
            captions.push_back(line.substr(line.find(' ') + 1));
    }
    std::vector<std::string> want{"caption class=\"Mirevo\" text=\"Mirevista\"",
                                  "caption class=\"Mirevo\" text=\"アニメーション制御\"",
                                  "caption class=\"#32770\" text=\"データ入力\"",
                                  "caption class=\"#32770\" text=\"Ask\"",
                                  "caption class=\"Mirevo\" text=\"typed\"",
                                  "caption class=\"Mirevo_Child\" text=\"Pick\"",
                                  "caption class=\"Mirevo\" text=\"two chosen\""};
    EXPECT_EQ(captions, want);
}

// A desktop play list of the program itself in a real window: the picture on the
// program's desktop, MainWindow an icon, and a click on the desktop, through X, moving a
// play list that waits for clicks on to its frames (seen in a Print Screen picture).
TEST_F(SdlWindowTest, ADesktopPlayListGoesOnWithAClickOnTheDesktop) {
    auto solid = [](int w, int h, COLORREF c) {
        test::pictures::Bytes b = test::SolidBmp(w, h, c);
        return std::string(b.begin(), b.end());
    };
    std::ofstream(home_ / "base.bmp") << solid(64, 40, RGB(255, 0, 255));
    std::ofstream(home_ / "red.bmp") << solid(16, 16, RGB(255, 0, 0));
    std::ofstream(home_ / "green.bmp") << solid(16, 16, RGB(0, 255, 0));
    std::ofstream(home_ / "show.bwa")
        << "Bca Data\r\nDSK_POS 20 40\r\nNOL_SET base.bmp\r\n"
           "TIM_SET mouse 0\r\nNOL_OFF red.bmp green.bmp NO_LOOP 1 100\r\n";
    pid_t pid = Spawn({std::string(MIREVO_BINARY_DIR) + "/mirevo", "--screen", "640x480", "--scale",
                       "1", (home_ / "show.bwa").string()});
    ASSERT_GT(pid, 0);
    Reaper reaper{pid};
    // The host window's title is MainWindow's caption, the play list's name.
    std::string wid = WindowNamed("^show.bwa$");
    ASSERT_FALSE(wid.empty());
    std::filesystem::path pictures = home_ / "Pictures";
    // Print Screen, and the picture it wrote: the n-th of the run.
    auto shot = [&](std::size_t n) {
        XdotoolAtProcess("windowfocus --sync " + wid + " key Print");
        std::vector<std::filesystem::path> shots;
        for (int i = 0; i < 100 && shots.size() < n; ++i) {
            usleep(50 * 1000);
            shots.clear();
            if (std::filesystem::exists(pictures))
                for (auto& e : std::filesystem::directory_iterator(pictures))
                    shots.push_back(e.path());
        }
        std::sort(shots.begin(), shots.end());
        win::gdi::Surface s;
        if (shots.size() >= n) {
            EXPECT_TRUE(win::gdi::ReadPng(shots[n - 1].string(), &s));
        }
        return s;
    };
    win::gdi::Surface before = shot(1);
    ASSERT_EQ(before.width(), 640);
    EXPECT_EQ(before.Pixel(20, 40), RGB(255, 0, 255));
    EXPECT_EQ(before.Pixel(19, 40), RGB(192, 192, 192));
    // Print Screen names its pictures by the second: the next one needs a new name.
    sleep(1);
    XdotoolAtProcess("mousemove --window " + wid + " 300 300 click 1");
    usleep(500 * 1000);
    win::gdi::Surface after = shot(2);
    ASSERT_EQ(after.width(), 640);
    EXPECT_EQ(after.Pixel(20, 40), RGB(0, 255, 0)) << "the sequence ran to its last frame";
    EXPECT_EQ(after.Pixel(36, 40), RGB(255, 0, 255));
    kill(pid, SIGTERM);
    int status = 0;
    WaitForEnd(pid, &status);
    reaper.pid = 0;
}

// The merge in a real window, with the host's keys: File > マージ by its mnemonic, the
// overlay named in the Open dialog, then Shift+Right moving it one column and
// Ctrl+Shift+Right eight, each point shown in the caption (the host window's title).
TEST_F(SdlWindowTest, ShiftArrowsFromTheHostMoveTheMergeOverlay) {
    test::pictures::Bytes base = test::SolidBmp(64, 40, RGB(255, 0, 0));
    std::ofstream(home_ / "base.bmp", std::ios::binary) << std::string(base.begin(), base.end());
    test::pictures::CsLayout at;
    at.x = 5;
    at.y = 3;
    test::pictures::Bytes cel =
        test::pictures::CsFile(test::pictures::SolidPicture(12, 10, 0, 0, 255), at);
    std::ofstream(home_ / "cel.cs", std::ios::binary) << std::string(cel.begin(), cel.end());
    pid_t pid = Spawn({std::string(MIREVO_BINARY_DIR) + "/mirevo", "--screen", "640x480", "--scale",
                       "1", (home_ / "base.bmp").string()});
    ASSERT_GT(pid, 0);
    Reaper reaper{pid};
    std::string wid = WindowNamed("base.bmp");
    ASSERT_FALSE(wid.empty());
    XdotoolAtProcess("windowfocus --sync " + wid);
    XdotoolAtProcess("key alt+f");
    XdotoolAtProcess("key m");
    usleep(300 * 1000);
    XdotoolAtProcess("type --delay 20 'cel.cs'");
    XdotoolAtProcess("key Return");
    // The caption names the overlay's file first (in whatever case the Open dialog gave
    // it); the first move shows the point.
    auto lower = [](std::string t) {
        for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    std::string title;
    for (int i = 0;
         i < 100 && lower(title = Output("xdotool getwindowname " + wid)) != "mirevista - cel.cs";
         ++i)
        usleep(50 * 1000);
    EXPECT_EQ(lower(title), "mirevista - cel.cs");
    XdotoolAtProcess("key shift+Right");
    EXPECT_EQ(TitleOnceItIs(wid, "Marge point - 6,3"), "Marge point - 6,3");
    XdotoolAtProcess("key ctrl+shift+Right");
    EXPECT_EQ(TitleOnceItIs(wid, "Marge point - 14,3"), "Marge point - 14,3");
    XdotoolAtProcess("key shift+Down");
    EXPECT_EQ(TitleOnceItIs(wid, "Marge point - 14,4"), "Marge point - 14,4");
    kill(pid, SIGTERM);
    int status = 0;
    WaitForEnd(pid, &status);
    reaper.pid = 0;
}

}  // namespace

namespace {

// Ctrl+F12 on the host window puts the next disk of a set in its drive: an installer
// that asks for disk 2 until CHK_VOLID finds it goes on once the key is pressed and
// its box answered; Alt+F4 then ends it.
TEST_F(SdlWindowTest, CtrlF12ChangesTheDiskAnInstallerAsksFor) {
    for (const char* disk : {"d1", "d2"}) {
        std::filesystem::create_directories(home_ / disk);
        std::ofstream(home_ / disk / "DISK.ID") << (disk[1] == '1' ? "ONE" : "TWO");
    }
    std::filesystem::path script = home_ / "ASK.BAC";
    std::ofstream(script, std::ios::binary)
        << "Bac Data\r\nDO\r\nCHK_VOLID A:\\DISK.ID TWO\r\nIF_IDOK EXIT_DO\r\n"
           "MSG_BOX BEEP_OFF IDOK Disk \"Insert disk 2\"\r\nLOOP\r\n"
           "SET_BMPCAPTION \"disk two\"\r\nWAIT_MOUSE\r\n";
    pid_t pid = Spawn({std::string(MIREVO_BINARY_DIR) + "/mirevo", "--scale", "1", "--mount",
                       "A:=" + (home_ / "d1").string() + "," + (home_ / "d2").string() + ":ro",
                       script.string()});
    ASSERT_GT(pid, 0);
    Reaper reaper{pid};
    std::string wid = WindowNamed("^Disk$");
    ASSERT_FALSE(wid.empty());
    XdotoolAtProcess("windowfocus --sync " + wid + " key ctrl+F12");
    usleep(200 * 1000);
    XdotoolAtProcess("windowfocus --sync " + wid + " key Return");
    EXPECT_EQ(TitleOnceItIs(wid, "disk two"), "disk two");
    // Alt+F4 in the real window ends the program, as the system menu's Close does.
    XdotoolAtProcess("windowfocus --sync " + wid + " key alt+F4");
    int status = -1;
    EXPECT_TRUE(WaitForEnd(pid, &status)) << "Alt+F4 did not end the program";
    if (status == -1) {
        kill(pid, SIGTERM);
        WaitForEnd(pid, nullptr);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    reaper.pid = 0;
}

}  // namespace

namespace {

// RST_WIN in a real window: the session ends and the program starts again, in a new
// window, with what WIN.INI's run= line names, the script going on after its label.
TEST_F(SdlWindowTest, ARestartOpensTheProgramAgainOnWhatWinIniNames) {
    std::filesystem::path script = home_ / "AGAIN.BAC";
    std::ofstream(script, std::ios::binary)
        << "Bac Data\r\nREWRITE_INI WIN.INI windows run \"MIREVO.EXE D:\\AGAIN.BAC\"\r\n"
           "SAVE_LABEL @AFTER\r\nRST_WIN\r\n@AFTER\r\nREWRITE_INI WIN.INI windows run \"\"\r\n"
           "SET_BMPCAPTION \"after the restart\"\r\nWAIT_MOUSE\r\n";
    pid_t pid = Spawn({std::string(MIREVO_BINARY_DIR) + "/mirevo", "--scale", "1", "--mount",
                       "D:=" + home_.string(), script.string()});
    ASSERT_GT(pid, 0);
    Reaper reaper{pid};
    std::string wid = WindowNamed("^after the restart$", 15);
    EXPECT_FALSE(wid.empty());
    kill(pid, SIGTERM);
    WaitForEnd(pid, nullptr);
    reaper.pid = 0;
}

}  // namespace
