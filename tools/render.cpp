// mirevo-tool render: the program run headless on the virtual clock, and what the screen
// (or MainWindow's client area) shows written as numbered PNG frames or one animated PNG.
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "animation/message_window.h"
#include "platform/backends/headless/headless.h"
#include "platform/backends/headless/runner.h"
#include "platform/companion/companion.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/help/viewer.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "platform/launcher/program_folder.h"
#include "platform/user/controls.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"
#include "support/program_windows.h"
#include "tools/animated_png.h"
#include "tools/commands.h"
#include "tools/tool_session.h"
#include "tools/whole_file.h"
#include "win/entry.h"

namespace tool {

namespace {

constexpr std::uint64_t kDefaultSecondsMs = 60000;
constexpr int kDefaultFolderFps = 10;

// The type that a signal handler may set while the program reads it; volatile makes each test read
// it anew.
volatile sig_atomic_t interrupted = 0;

// Only sets the flag, since little else is allowed inside a signal handler. Idle sees it and ends
// the session from ordinary code.
void OnInterrupt(int) {
    interrupted = 1;
}

// A file of that name that holds something other than a PNG (a picture the presentation
// reads, reached by a link of that name) is never written over: a render replaces only
// what a render made.
bool HoldsOtherThanPng(const std::string& path) {
    struct stat st;
    // A missing or empty file holds nothing to lose, and so does not count as other content.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char first[8] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::size_t n = std::fread(first, 1, sizeof first, f);
    std::fclose(f);
    // A file shorter than the eight signature bytes cannot be a PNG and counts as other content.
    return n != sizeof first || std::memcmp(first, kSignature, sizeof first) != 0;
}

bool EndsInAnimatedPng(const std::string& path) {
    std::size_t dot = path.rfind('.');
    // A dot in a folder's name is no extension: "a.png/frames" has a '/' after its last dot and is
    // taken as a folder.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    // The cast matters for bytes from 0x80 up, as tolower is undefined for negative values other
    // than EOF.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "apng";
}

std::string Seconds(std::uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g s", static_cast<double>(ms) / 1000.0);
    // Below a second three significant digits are kept, from there on one decimal: 250 gives "0.25
    // s" and 12345 gives "12.3 s".
    if (ms >= 1000) std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

struct RenderOptions {
    std::string input;
    std::string output;
    std::uint64_t end_ms = kDefaultSecondsMs;
    bool seconds_given = false;
    int fps = 0;  // 0: a frame at each change
    bool animated = false;
    bool window = false;
};

// Watches the run: the screen each time the program has done its work, turned into
// frames at the virtual times they were shown.
class Recorder final : public win::headless::RunWatcher {
  public:
    // Keeps a reference, so the options must outlive the recorder and have their final values
    // before the run starts.
    explicit Recorder(const RenderOptions& o) : o_(o) {}

    bool failed() const { return failed_; }

    // Each call notes the time and then takes the screen. Take does not write the new picture; it
    // writes the one before, whose length is known only now.
    void Idle(win::headless::Session& session) override {
        now_ = session.Now();
        if (failed_) return;
        // stopped_ keeps the session from being ended a second time, as `interrupted` stays set.
        // The screen of this turn is not taken.
        if (interrupted && !stopped_) {
            stopped_ = true;
            interrupted_at_ = now_;
            win::user::EndSession();
            return;
        }
        // A change is dated to the start of the turn that drew it, not to the time after it.
        Take(session.TurnStart());
        if (now_ >= o_.end_ms && !stopped_) {
            stopped_ = true;
            win::user::EndSession();
        }
        ShowProgress();
    }

    // Decides whether there is more to wait for: true after waiting on the session, false when the
    // render failed, was stopped, reached its end or came to rest.
    bool AfterEvents(win::headless::Session& session) override {
        now_ = session.Now();
        if (failed_ || stopped_ || now_ >= o_.end_ms) return false;
        // This goes before the test for rest below, which could otherwise take an open box for a
        // presentation that has finished and end the render as a success.
        if (std::optional<std::string> waiting = Unanswered()) {
            Fail(*waiting + " at " + Seconds(now_) + ", and nothing in " +
                 (events_given_ ? "the events" : "--events") + " answers it");
            return false;
        }
        if (!win::user::NextTimerDue() && win::user::QueueIdle()) {
            // Nothing can change without input: the presentation has come to rest.
            if (o_.seconds_given) {
                PrintError(o_.input + ": the program waits for input from " + Seconds(now_) +
                           " on; the render ends there");
            }
            return false;
        }
        // now_ is below end_ms here, as tested above, so the subtraction cannot wrap, and the wait
        // is limited to what is left of the render.
        session.Wait(o_.end_ms - now_);
        return true;
    }

    // Writes the last picture, then closes the output, then picks the exit status. A failure comes
    // first, then an interrupt, then the program's own status.
    int Ended(int status, bool event_failed) override {
        ClearProgressLine();
        // Marks the failure before the frames are closed, so that the last picture is not emitted
        // and the animation is abandoned.
        if (event_failed && !failed_) {
            failed_ = true;
            PrintError("render: " + o_.input + ": an event failed; nothing was written");
        }
        // An interrupt fixes the end at the moment it was seen, even if the clock moved on while
        // the session closed. Otherwise the end is the last time noted, cut to the length asked
        // for: 5200 with a limit of 5000 gives 5000.
        std::uint64_t end = std::min(interrupted_at_.value_or(now_), o_.end_ms);
        // The picture in state_ is still unwritten, because Take emits a picture only when another
        // replaces it.
        if (!failed_ && have_state_) Emit(end, true);
        if (failed_) {
            apng_.Abandon();
            return 1;
        }
        if (o_.animated && !apng_.Finish()) {
            PrintError(o_.output + ": cannot be written");
            return 1;
        }
        // Only frames made at each change need the list, since their durations differ. It is
        // written last, once the final duration is known.
        if (!o_.animated && o_.fps == 0 && !list_.empty() &&
            !WriteWholeFile(Folder() + "frames.ffconcat", list_.data(), list_.size())) {
            PrintError(Folder() + "frames.ffconcat: cannot be written");
            return 1;
        }
        if (interrupted_at_) {
            PrintError("render: interrupted at " + Seconds(*interrupted_at_) + "; " + o_.output +
                       " holds the " + std::to_string(written_) + " frames up to there");
            // 128 plus the number of SIGINT, 2, is the status by which shells know an interrupted
            // command.
            return 130;
        }
        // A status of 2 is passed on; any other that is not zero becomes 1.
        if (status != 0) return status == 2 ? 2 : 1;
        return 0;
    }

    void SetEventsGiven(bool given) { events_given_ = given; }

  private:
    // A box or dialog that waits for an answer, named for the user.
    std::optional<std::string> Unanswered() {
        // The order decides which one is named when several are up: a message box, then
        // MessageWindow, then an active dialog.
        if (auto box = win::user::CurrentMessageBox()) {
            return "a message box \"" + OneLine(box->caption) + "\" (" + OneLine(box->text) +
                   ") is up";
        }
        if (MessageWindow && IsWindowVisible(MessageWindow)) {
            char caption[256] = "";
            GetWindowText(MessageWindow, caption, sizeof caption);
            return "the choices \"" + OneLine(caption) + "\" (DSP_MSG) are up";
        }
        HWND active = GetActiveWindow();
        char name[64] = "";
        // Window class names do not depend on case, hence lstrcmpi.
        if (active && GetClassName(active, name, sizeof name) &&
            lstrcmpi(name, win::user::kDialogClass) == 0) {
            char caption[256] = "";
            GetWindowText(active, caption, sizeof caption);
            return "the dialog \"" + OneLine(caption) + "\" is up";
        }
        return std::nullopt;
    }

    // Texts from the program are in code page 932 and the messages are in UTF-8. Line breaks
    // become blanks so that a report stays on one line.
    static std::string OneLine(std::string_view cp932) {
        std::string text = win::cp932::ToUtf8(cp932);
        for (char& c : text) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        return text;
    }

    // Only the first failure is reported; a later one finds failed_ set and returns. Ending the
    // session lets the run reach Ended, which then returns 1.
    void Fail(const std::string& why) {
        if (failed_) return;
        failed_ = true;
        PrintError("render: " + o_.input + ": " + why + "; nothing was written");
        win::user::EndSession();
    }

    // back() needs a text that is not empty; RunRender refuses an empty output before a recorder
    // exists.
    std::string Folder() const { return o_.output.back() == '/' ? o_.output : o_.output + "/"; }

    // The part of the screen the frames show: all of it, or MainWindow's client area.
    bool Area(RECT* r) {
        const win::gdi::Surface& screen = win::gdi::Screen();
        *r = RECT{0, 0, static_cast<short>(screen.width()), static_cast<short>(screen.height())};
        if (!o_.window) return true;
        RECT client{};
        // A hidden window or an icon has no client area to show, so there is no picture to take.
        if (!MainWindow || !IsWindowVisible(MainWindow) || IsIconic(MainWindow)) return false;
        GetClientRect(MainWindow, &client);
        POINT at{0, 0};
        ClientToScreen(MainWindow, &at);
        // The client area is cut to the screen, because only pixels on the screen can be copied.
        // At x = -20 and 300 wide, the area runs from 0 to 280 on a screen at least that wide.
        r->left = std::max<int>(r->left, at.x);
        r->top = std::max<int>(r->top, at.y);
        r->right = std::min<int>(r->right, at.x + client.right);
        r->bottom = std::min<int>(r->bottom, at.y + client.bottom);
        // False for a window that lies wholly off the screen, where the cut leaves nothing.
        return r->left < r->right && r->top < r->bottom;
    }

    // The screen as the program left it at the end of the turn that began at `turn`.
    void Take(std::uint64_t turn) {
        bool touched = !win::gdi::TakeScreenChanges().empty();
        // The first picture is taken even if nothing was drawn, as later ones need something to be
        // compared with.
        if (have_state_ && !touched) return;
        RECT r;
        if (!Area(&r)) {
            if (!said_no_window_) {
                PrintError(o_.input + ": MainWindow shows no client area at " + Seconds(turn) +
                           " (an icon or hidden); no frames until it does");
                said_no_window_ = true;
            }
            return;
        }
        const win::gdi::Surface& screen = win::gdi::Screen();
        int w = r.right - r.left, h = r.bottom - r.top;
        // Drawing often leaves the same pixels behind. Such a turn makes no new state, and the old
        // picture's time runs on.
        if (have_state_ && w == state_.width() && h == state_.height()) {
            bool same = true;
            for (int y = 0; same && y < h; ++y) {
                // A pixel is three bytes, so an area that starts at x = 10 begins at byte 30 of
                // the screen's row.
                same = std::memcmp(screen.Row(r.top + y) + r.left * 3, state_.Row(y),
                                   state_.stride()) == 0;
            }
            if (same) return;
        }
        // Must come before state_ is overwritten: it writes the old picture for the time up to
        // this turn.
        if (have_state_) Emit(turn, false);
        if (state_.width() != w || state_.height() != h) state_.ResizeForOverwrite(w, h);
        for (int y = 0; y < h; ++y) {
            std::memcpy(state_.Row(y), screen.Row(r.top + y) + r.left * 3, state_.stride());
        }
        state_time_ = turn;
        have_state_ = true;
        // The encoded PNG belongs to the picture just replaced; if kept, WriteFrameFile would
        // write the old picture again.
        encoded_.clear();
    }

    // The frames that the state shown since state_time_ makes up to `until`.
    void Emit(std::uint64_t until, bool last) {
        if (failed_) return;
        // At a fixed rate the frames lie on a time grid that runs on across states. At 10 frames a
        // second, a state shown from 0 to 250 gives the frames at 0, 100 and 200, and the next
        // state begins with the one at 300.
        if (o_.fps > 0) {
            for (;;) {
                std::uint64_t at = FrameTime(next_frame_);
                // A frame at exactly `until` belongs to the next state. The exception is a run
                // that ends before any frame was written, even at time 0, which still gets one.
                if (at >= until && !(last && next_frame_ == 0)) break;
                if (!Write(FrameTime(next_frame_ + 1) - at)) return;
                ++next_frame_;
            }
            return;
        }
        // Two changes in the same millisecond leave the first with no duration, so it is dropped.
        // The last state is written even then, or the final picture would be lost.
        if (until == state_time_ && !last) return;  // never shown for any time
        Write(until - state_time_);
    }

    std::uint64_t FrameTime(std::uint64_t k) const {
        // Computed from frame 0 each time, so rounding does not add up: at 30 frames a second the
        // times are 0, 33, 66 and 100. fps must not be 0, which Emit has tested before it calls
        // this.
        return k * 1000 / static_cast<std::uint64_t>(o_.fps);
    }

    bool Write(std::uint64_t delay) {
        bool ok = o_.animated ? WriteAnimated(delay) : WriteFrameFile(delay);
        if (!ok) {
            // Sets failed_ so that Emit and Take do nothing more, and returns false to break off
            // Emit's loop.
            failed_ = true;
            PrintError(o_.output + ": cannot be written");
            win::user::EndSession();
            return false;
        }
        // Raised only after a frame is out, so the count in the messages holds finished frames.
        ++written_;
        return true;
    }

    bool WriteAnimated(std::uint64_t delay) {
        // The animation starts with its first frame, because the size of the area is not known
        // before that.
        if (apng_.frames() == 0) {
            canvas_ = win::gdi::Surface(state_.width(), state_.height());
            if (!apng_.Start(o_.output, canvas_.width(), canvas_.height())) return false;
        }
        if (state_.width() == canvas_.width() && state_.height() == canvas_.height()) {
            return apng_.Add(state_, delay);
        }
        // The first frame's size holds: a later one of another size is cut to it, on black.
        if (!said_size_) {
            PrintError(o_.input + ": MainWindow's client area changes size at " +
                       Seconds(state_time_) + "; the frames keep the first size");
            said_size_ = true;
        }
        // canvas_ still holds the previous frame it was used for, which would show beside a
        // smaller picture.
        canvas_.Fill(RGB(0, 0, 0));
        // The smaller of both sizes is copied at the top left: a larger picture loses its right
        // and bottom edges, a smaller one leaves black there.
        int w = std::min(state_.width(), canvas_.width());
        for (int y = 0; y < std::min(state_.height(), canvas_.height()); ++y) {
            std::memcpy(canvas_.Row(y), state_.Row(y), static_cast<std::size_t>(w) * 3);
        }
        return apng_.Add(canvas_, delay);
    }

    bool WriteFrameFile(std::uint64_t delay) {
        // An unchanged frame is the same file again: encoded once.
        if (encoded_.empty()) {
            png_image image;
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            image.width = static_cast<png_uint_32>(state_.width());
            image.height = static_cast<png_uint_32>(state_.height());
            image.format = PNG_FORMAT_BGR;
            // Sized for the worst case, so that the picture is compressed once.
            png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
            auto stride = static_cast<png_int_32>(state_.stride());
            // `size` goes in as the room in the buffer and comes back as the bytes used, so the
            // buffer is cut to it afterwards.
            encoded_.resize(size);
            bool ok = png_image_write_to_memory(&image, encoded_.data(), &size, 0, state_.data(),
                                                stride, nullptr) != 0;
            png_image_free(&image);
            if (!ok) {
                // An empty buffer means "not encoded yet"; a failed one must not pass for a
                // finished picture.
                encoded_.clear();
                return false;
            }
            encoded_.resize(size);
        }
        char name[32];
        // written_ goes up after the write, so the first file is 000001.png. RunRender looks for
        // names of this shape before the run, and the two must agree.
        std::snprintf(name, sizeof name, "%06d.png", written_ + 1);
        if (o_.fps == 0) {
            // The list gives durations in seconds: 250 ms becomes "duration 0.250000".
            list_ += std::string("file '") + name + "'\nduration " +
                     std::to_string(static_cast<double>(delay) / 1000.0) + "\n";
        }
        return WriteWholeFile(Folder() + name, encoded_.data(), encoded_.size());
    }

    void ShowProgress() {
        if (!isatty(STDERR_FILENO)) return;
        auto real = std::chrono::steady_clock::now();
        // Measured on the real clock and not the virtual one, so the line changes at most five
        // times a second however fast the run goes.
        if (real - last_progress_ < std::chrono::milliseconds(200)) return;
        last_progress_ = real;
        ShowProgressLine("render: " + Seconds(now_) + " of " + Seconds(o_.end_ms) + ", " +
                         std::to_string(written_) + " frames");
    }

    const RenderOptions& o_;
    win::gdi::Surface state_;  // what the area shows since state_time_
    std::uint64_t state_time_ = 0;
    bool have_state_ = false;
    std::vector<unsigned char> encoded_;  // state_ as a PNG, once written
    win::gdi::Surface canvas_;
    AnimatedPng apng_;
    std::string list_;
    // The next place on the fixed-rate grid; it never goes back, not even when the picture
    // changes.
    std::uint64_t next_frame_ = 0;
    std::uint64_t now_ = 0;
    // Empty unless the run was interrupted; Ended takes both the end time and the exit status from
    // it.
    std::optional<std::uint64_t> interrupted_at_;
    int written_ = 0;
    bool stopped_ = false;
    bool failed_ = false;
    bool said_no_window_ = false;
    bool said_size_ = false;
    bool events_given_ = false;
    std::chrono::steady_clock::time_point last_progress_{};
};

}  // namespace

int RunRender(const win::command_line::Parsed& args) {
    RenderOptions o;
    // The arguments for the headless run. Options that concern the program are checked here but
    // handed on as text.
    std::vector<std::string> run;
    bool on_change = false;
    std::string events;
    for (const win::command_line::Given& g : args.options) {
        std::string_view name = g.option->name;
        const std::string& v = g.value;
        if (name == "output") {
            o.output = v;
        } else if (name == "seconds") {
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // !(s > 0) also refuses NaN, which s <= 0 would let through. *end refuses text after
            // the number, as in "5s".
            if (v.empty() || *end || !(s > 0) || s > 86400) {
                return WrongArguments("--seconds takes a number of seconds from 0.001 to 86400");
            }
            o.end_ms = static_cast<std::uint64_t>(std::llround(s * 1000));
            o.seconds_given = o.end_ms > 0;
            // A small number can still round to nothing: 0.0004 gives 0 ms.
            if (!o.seconds_given) return WrongArguments("--seconds is below a millisecond");
        } else if (name == "fps") {
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 1 || n > 1000) {
                return WrongArguments("--fps takes a number of frames a second from 1 to 1000");
            }
            o.fps = static_cast<int>(n);
        } else if (name == "on-change") {
            on_change = true;
        } else if (name == "window") {
            o.window = true;
        } else if (name == "events") {
            events = v;
            run.insert(run.end(), {"--events", v});
        } else if (name == "seed" || name == "screen") {
            int w, h;
            char* end = nullptr;
            unsigned long n = std::strtoul(v.c_str(), &end, 10);
            if (name == "screen" && !win::headless::ParseScreenSize(v, &w, &h)) {
                return WrongArguments("--screen takes WIDTHxHEIGHT (160x120 to 8192x8192)");
            }
            // The sign has its own test because strtoul accepts one: "-0" would be read as 0.
            if (name == "seed" && (v.empty() || *end || n > 0xFFFF || v[0] == '-')) {
                return WrongArguments("--seed takes a number from 0 to 65535");
            }
            run.insert(run.end(), {"--" + std::string(name), v});
        } else {
            return WrongArguments("render does not take --" + std::string(name));
        }
    }
    if (args.operands.size() != 1) return WrongArguments("render takes one FILE and -o OUT");
    if (o.output.empty()) return WrongArguments("render needs -o OUT (a folder, or FILE.png)");
    if (o.fps && on_change) return WrongArguments("--fps and --on-change exclude each other");
    o.input = args.operands[0];
    o.animated = EndsInAnimatedPng(o.output);
    // Without --fps or --on-change, a folder gets 10 frames a second, while an animated PNG keeps
    // fps at 0 and gets a frame at each change.
    if (!o.fps && !on_change && !o.animated) o.fps = kDefaultFolderFps;

    std::error_code ec;
    // The error code overload reports a failure as false instead of throwing.
    if (!std::filesystem::is_regular_file(o.input, ec) || access(o.input.c_str(), R_OK) != 0) {
        PrintError(o.input + ": cannot be opened");
        return kExitAllFailed;
    }
    if (!events.empty() && access(events.c_str(), R_OK) != 0) {
        PrintError(events + ": the events file cannot be read");
        return kExitAllFailed;
    }
    auto refuse_other = [&](const std::string& path) {
        PrintError(path + ": holds something other than a PNG; nothing was written over it");
        return kExitAllFailed;
    };
    // All refusals come before the run, while the output still has its old content.
    if (o.animated && HoldsOtherThanPng(o.output)) return refuse_other(o.output);
    if (!o.animated && std::filesystem::is_directory(o.output, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(o.output, ec)) {
            std::string name = entry.path().filename().string();
            // Only names that a frame could take are looked at: "000012.png" is, "cover.png" and
            // "12.png" are not. Any of them may be written, as the number of frames is not known
            // yet.
            bool frame_name = name.size() == 10 && name.substr(6) == ".png" &&
                              name.find_first_not_of("0123456789") == 6;
            if (frame_name && HoldsOtherThanPng(entry.path().string())) {
                return refuse_other(entry.path().string());
            }
        }
    }
    if (o.animated) {
        // A missing folder for the file is made, as for the frames.
        std::filesystem::path folder = std::filesystem::path(o.output).parent_path();
        // A plain "out.png" has an empty parent path: it goes into the current folder, and nothing
        // is to be made.
        if (!folder.empty() && !std::filesystem::exists(folder, ec))
            std::filesystem::create_directories(folder, ec);
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            PrintError(o.output + ": its folder cannot be made");
            return kExitAllFailed;
        }
    } else {
        if (!std::filesystem::exists(o.output, ec))
            std::filesystem::create_directories(o.output, ec);
        // Tested whether or not the folder was just made, so this catches both a failed creation
        // and a file of that name.
        if (!std::filesystem::is_directory(o.output, ec)) {
            PrintError(o.output +
                       ": is not a folder (frames go into a folder; an animated PNG "
                       "ends in .png or .apng)");
            return kExitAllFailed;
        }
    }
    // "--" ends the options, so an input whose name begins with '-' is still taken as a file.
    run.insert(run.end(), {"--", o.input});
    // Frames are written while the program runs, whose folder changes may reach the host.
    o.output = std::filesystem::absolute(o.output, ec).string();

    // The program's folder and help, as mirevo sets them up before its run.
    win::help::InstallHelpStandIn();
    win::companion::InstallCompanionStandIn();
    std::filesystem::path folder = win::launcher::ProgramFolder();
    if (!folder.empty()) win::dos::MountProgramDirectory(folder.string());
    Recorder recorder(o);
    recorder.SetEventsGiven(!events.empty());
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction before {};
    // The handler is in place only around the run; the earlier one is kept in `before` and put
    // back afterwards.
    sigaction(SIGINT, &action, &before);
    int status = win::headless::RunHeadless(run, MirevoMain, &recorder);
    sigaction(SIGINT, &before, nullptr);
    return status;
}

}  // namespace tool
