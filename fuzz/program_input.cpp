// The whole program under any sequence of user input: the bytes become a short run of
// clicks, drags, keys, typed text, drops, answers and waits, played into MirevoMain on
// the virtual clock over a small folder of pictures. Every run starts from a fresh
// folder, desktop and program state; it ends when the events or its time run out.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/application_state.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/fonts.h"
#include "dialogs/open_dialog.h"
#include "fuzz/program_state.h"
#include "look/look.h"
#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/help/viewer.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/session_settings.h"
#include "platform/kernel/tasks.h"
#include "platform/shell/drop.h"
#include "platform/user/user_backend.h"
#include "support/program_windows.h"
#include "view/view_window.h"
#include "win/entry.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxEvents = 48;
constexpr std::uint64_t kMaxVirtualMs = 120000;

// The bytes, taken from the front; zeros once they run out.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned Next16() { return Next() | Next() << 8; }
    std::string Text(std::size_t most) {
        std::size_t n = std::min<std::size_t>(Next() % (most + 1), size_ - std::min(at_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

const char* SourceDir() {
    const char* dir = std::getenv("MIREVO_SOURCE_DIR");
    return dir ? dir : MIREVO_FUZZ_SOURCE_DIR;
}

struct World {
    std::string root, data, config, work;
};

const World& TheWorld() {
    static World w = [] {
        struct stat shm;
        bool in_memory = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode);
        char root[64];
        std::snprintf(root, sizeof root, "%s/mirevo-monkey-XXXXXX",
                      in_memory ? "/dev/shm" : "/tmp");
        if (!mkdtemp(root)) std::abort();
        World made{root, std::string(root) + "/data", std::string(root) + "/config",
                   std::string(root) + "/work"};
        static std::string remove_at_exit = root;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(remove_at_exit, ec);
        });
        setenv("XDG_DATA_HOME", made.data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", made.config.c_str(), 1);
        return made;
    }();
    return w;
}

// The folder as the user left it before the run: a few pictures, a subfolder with more,
// an empty one, the help file; the program's INI files and drive C: made anew.
void FreshFolder(const World& w) {
    std::error_code ec;
    for (const std::string& d : {w.data, w.config, w.work}) {
        fs::remove_all(d, ec);
        fs::create_directories(d, ec);
    }
    fs::create_directories(w.work + "/PICS/DEEP", ec);
    fs::create_directories(w.work + "/EMPTY", ec);
    std::string samples = std::string(SourceDir()) + "/samples/";
    auto copy = [&](const char* from, const std::string& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    };
    copy((samples + "LIGHTHS.BMP").c_str(), w.work + "/LIGHTHS.BMP");
    copy((samples + "BALLOON.CS").c_str(), w.work + "/BALLOON.CS");
    copy((samples + "MOUNTAIN.CS").c_str(), w.work + "/PICS/MOUNTAIN.CS");
    copy((samples + "LIGHTHS.BMP").c_str(), w.work + "/PICS/DEEP/長い名前の絵.bmp");
    copy((std::string(SourceDir()) + "/resources/help/Mirevo.hlp").c_str(), w.work + "/Mirevo.hlp");
    std::FILE* f = std::fopen((w.work + "/BROKEN.BMP").c_str(), "wb");
    if (f) {
        std::fputs("BM not a picture", f);
        std::fclose(f);
    }
    if (chdir(w.work.c_str()) != 0) std::abort();
}

void FreshState() {
    FreshProgramState(win::help::InstallHelpStandIn);
}

// A point on the screen, biased to where the windows are: the active window (a dialog
// or MainWindow), its caption and menu rows, one of its controls, MainWindow's tool bar.
POINT PointFrom(Bytes& in) {
    unsigned where = in.Next() % 6;
    int dx = static_cast<int>(in.Next()), dy = static_cast<int>(in.Next());
    RECT r{0, 0, 1024, 768};
    HWND active = GetActiveWindow();
    switch (where) {
        case 1:
            if (active) GetWindowRect(active, &r);
            break;
        case 2:
            if (active) GetWindowRect(active, &r);
            r.bottom = std::min<LONG>(r.bottom, r.top + 44);
            break;
        case 3:
            if (MainWindow && IsWindow(MainWindow)) GetWindowRect(MainWindow, &r);
            r.bottom = std::min<LONG>(r.bottom, r.top + 90);
            break;
        case 4:
        case 5: {
            if (!active) break;
            std::vector<HWND> children;
            for (HWND c = GetWindow(active, GW_CHILD); c && children.size() < 64;
                 c = GetWindow(c, GW_HWNDNEXT)) {
                children.push_back(c);
            }
            if (children.empty()) break;
            GetWindowRect(children[in.Next() % children.size()], &r);
            break;
        }
        default:
            break;
    }
    int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
    // A few pixels either side, so edges and frames are hit too.
    return POINT{static_cast<LONG>(r.left - 4 + dx * (w + 8) / 256),
                 static_cast<LONG>(r.top - 4 + dy * (h + 8) / 256)};
}

constexpr const char* kKeys[] = {
    "ctrl+o", "ctrl+n",    "ctrl+z",  "ctrl+a",    "ctrl+d",    "ctrl+m", "ctrl+v",     "ctrl+ins",
    "enter",  "esc",       "tab",     "shift+tab", "left",      "right",  "up",         "down",
    "f1",     "alt+f4",    "alt",     "space",     "alt+space", "home",   "end",        "pgup",
    "pgdn",   "backspace", "delete",  "alt+f",     "alt+o",     "alt+h",  "alt+v",      "alt+s",
    "alt+n",  "alt+c",     "alt+d",   "alt+x",     "alt+a",     "alt+e",  "alt+minus",  "ctrl+esc",
    "f10",    "shift+f10", "alt+tab", "ctrl+f4",   "alt+down",  "alt+up", "shift+down", "f2",
};

constexpr const char* kTexts[] = {
    "*.*",
    "*.bmp",
    "*.cs",
    "a:",
    "c:",
    "d:",
    "z:\\",
    "d:\\pics",
    "..",
    "\\",
    "pics",
    "pics\\deep\\",
    "LIGHTHS.BMP",
    "balloon.cs",
    "broken.bmp",
    "nothing.bmp",
    "d:\\*.cs",
    "c:\\windows\\",
    "3",
    "0",
    "-1",
    "65535",
    "99999999",
    "1.5",
    "長い名前の絵.bmp",
    "ｶﾀｶﾅ",
    "表示",
    "?",
    "*",
    "con",
    "nul",
    "prn",
    "aux:",
    "com1",
    "lpt1.bmp",
    "a\\b\\c\\d\\e\\f",
    "\\\\server\\share",
    "d:pics",
    "pics/deep",
    "      ",
    "\"quoted\"",
    "%s%n%x",
    // Single letters: mnemonics in menus and dialogs.
    "r",
    "o",
    "f",
    "i",
    "s",
    "x",
    "y",
    "n",
    "a",
    "v",
    "1",
    "20",
};

constexpr int kAnswers[] = {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT, IDIGNORE};

// Plays one event when the program waits for input; false when the run is over.
bool Play(Bytes& in, win::headless::Session& session, std::size_t* played) {
    if (in.Empty() || ++*played > kMaxEvents || session.Now() > kMaxVirtualMs) {
        // To look at where an input ends: MIREVO_MONKEY_SHOT=FILE.png.
        if (const char* shot = std::getenv("MIREVO_MONKEY_SHOT")) {
            win::gdi::WritePng(shot, win::gdi::Screen());
        }
        return false;
    }
    win::user::SetHostTextInput(false);
    switch (in.Next() % 16) {
        case 0:
        case 1: {
            POINT p = PointFrom(in);
            session.Click(p.x, p.y);
            break;
        }
        case 2: {
            POINT p = PointFrom(in);
            session.DoubleClick(p.x, p.y);
            break;
        }
        case 3: {
            POINT p = PointFrom(in);
            session.Click(p.x, p.y, 1);
            break;
        }
        case 4: {
            POINT a = PointFrom(in), b = PointFrom(in);
            session.Drag(a.x, a.y, b.x, b.y);
            break;
        }
        case 5:
        case 6:
            session.Key(kKeys[in.Next() % std::size(kKeys)]);
            break;
        case 7:
            session.Type(kTexts[in.Next() % std::size(kTexts)]);
            break;
        case 8: {
            // Long text, or the input's own bytes as typed text.
            unsigned how = in.Next();
            session.Type(how % 4 == 0 ? std::string(200 + how, 'x') : in.Text(40));
            break;
        }
        case 9:
            if (win::user::CurrentMessageBox()) {
                win::user::AnswerMessageBox(kAnswers[in.Next() % std::size(kAnswers)]);
            }
            break;
        case 10:
            session.Wait(in.Next() * 50);
            break;
        case 11: {
            static const char* kDropped[] = {"D:\\LIGHTHS.BMP", "D:\\PICS\\MOUNTAIN.CS",
                                             "D:\\BROKEN.BMP", "D:\\PICS", "D:\\NONE.BMP"};
            std::vector<std::string> files;
            for (unsigned n = 1 + in.Next() % 3; n > 0; --n) {
                files.push_back(kDropped[in.Next() % std::size(kDropped)]);
            }
            POINT at = PointFrom(in);
            win::user::InjectMouseMove(at.x, at.y);
            win::shell::DropFiles(files, at);
            break;
        }
        case 13:
            // The system runs short of memory for the next few requests.
            switch (in.Next() % 3) {
                case 0:
                    win::memory::FailNextAllocations(1 + static_cast<int>(in.Next() % 4));
                    break;
                case 1:
                    win::memory::FailNextLocks(1 + static_cast<int>(in.Next() % 3));
                    break;
                default:
                    win::memory::SetByteLimit(in.Next16() * 256u);
                    break;
            }
            break;
        case 14: {
            // A button held down over the next events, or let go.
            POINT p = PointFrom(in);
            bool down = in.Next() % 2 == 0;
            win::user::InjectMouseMove(p.x, p.y);
            win::user::InjectButton(0, down);
            break;
        }
        case 15:
            // The host window closed: the session asks every window, then ends them.
            if (in.Next() % 4 == 0) win::user::EndWindowsSession(true);
            break;
        default: {
            int notches = static_cast<int>(in.Next() % 7) - 3;
            POINT at = PointFrom(in);
            win::user::InjectMouseMove(at.x, at.y);
            win::user::InjectWheel(notches, 0);
            break;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The program's start drive is the working folder; the fuzzer's own paths are
    // relative to the one it started in.
    static const std::string started_in = fs::current_path().string();
    const World& world = TheWorld();
    FreshFolder(world);
    FreshState();
    {
        win::headless::Session session;
        Bytes in(data, size);
        // A first byte from 0xF0 up picks the program's command line: started with a
        // file, as from the file manager, or shown minimised or hidden.
        static const char* kCommandLines[] = {
            "d:\\lighths.bmp",       "D:\\PICS\\MOUNTAIN.CS", "broken.bmp",
            "nothing.bmp /show-min", "balloon.cs /show-hide", "/show-min",
            "d:\\pics\\deep\\",      "\"d:\\lighths.bmp\""};
        const char* command_line = "";
        if (size > 0 && data[0] >= 0xF0) command_line = kCommandLines[in.Next() % 8];
        std::size_t played = 0;
        // The logo has gone before the first event, as a user would see the window.
        bool started = false;
        session.SetDriver([&] {
            if (!started) {
                started = true;
                session.Wait(1500);
                return true;
            }
            return Play(in, session, &played);
        });
        // A loop that never takes WM_QUIT after the input ran out would hang the run.
        win::user::SetAbandonHandler([] { __builtin_trap(); });
        MirevoMain(win::tasks::ProgramInstance(), 0, command_line, SW_SHOWNORMAL);
        win::user::SetAbandonHandler(nullptr);
        win::help::ResetViewer();
        ResetLook();
    }
    win::tasks::ResetTasks();
    win::memory::ResetGlobalMemory();
    if (chdir(started_in.c_str()) != 0) std::abort();
    return 0;
}
