// The SDL back end: the screen in a real window, host input as Windows input, real time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/clock.h"
#include "platform/user/user_backend.h"

namespace win::sdl {

struct Options {
    int screen_width = gdi::kDefaultScreenWidth;
    int screen_height = gdi::kDefaultScreenHeight;
    int scale = 0;  // a whole factor; 0 picks the largest that fits the host display
    bool fullscreen = false;
};

// One window on the host's display. While it lives the layer's clock is real, the
// desktop is fresh and the window is the source of events behind the queue.
class Session final : public user::EventSource, public user::Observer, public user::HostClipboard {
  public:
    // Null, with the reason in *error, when no display can be opened.
    static std::unique_ptr<Session> Open(const Options& options, std::string* error);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the queue as a message loop would for ms of real time; false when the
    // session has ended.
    bool RunFor(std::uint32_t ms);
    // Shows what changed on the screen now (done before every wait anyway).
    void Present();

    Clock& SessionClock() { return clock_; }
    int Scale() const { return scale_; }
    // Sets the whole scale factor (clamped to 1 .. MaxScale()).
    void SetScale(int scale);
    int MaxScale() const { return max_scale_; }
    bool Fullscreen() const;
    void SetFullscreen(bool on);
    // The host window's title (UTF-8).
    std::string Title() const;
    // The X11 window id, for tools that drive the window; 0 elsewhere.
    unsigned long NativeWindowId() const;
    // The window's pixels as the host shows them (scaled), read back from the renderer.
    bool ReadWindow(gdi::Surface* out);
    // Drops host files (UTF-8 paths) where the pointer is, through the DOS name space,
    // as the host's file manager does; false when no window there takes them.
    bool DropHostFiles(const std::vector<std::string>& host_paths);
    // Writes the screen as PNG into the user's pictures folder: the host path, or
    // empty when it cannot be written. Print Screen does this and says where.
    std::string SaveScreenshot();

    // user::EventSource
    bool Idle(std::optional<std::uint64_t> next_timer, bool block) override;
    // user::Observer
    void Beep(UINT type) override;
    // user::HostClipboard
    void SetText(const std::string& utf8) override;
    std::optional<std::string> Text() override;

    struct Impl;

  private:
    Session();
    // Waits up to timeout_ms (negative: without end) for host events and handles them.
    void Wait(int timeout_ms);
    void UpdateTitle();
    void UpdateIcon();
    void UpdateCursor();

    std::unique_ptr<Impl> impl_;
    RealClock clock_;
    int scale_ = 1;
    int max_scale_ = 1;
};

// The user's pictures folder (XDG_PICTURES_DIR, then user-dirs.dirs, then ~/Pictures),
// made when missing; empty when there is none to be had.
std::string PicturesFolder();

// Runs the program in a window: mirevo [--screen WxH] [--scale N] [--fullscreen]
// [--mount X:=DIR[:ro]] [--trace FILE] [file [/show-min] [/show-hide]] (argv without the
// program's name). Returns the program's exit code; 2 for bad options; 1, after one
// line on stderr that names --headless, when there is no display.
int RunSdl(const std::vector<std::string>& args, headless::ProgramEntry entry);
// The choice of back end at start: headless with --headless among the options (see
// headless::RunHeadless), else a window.
int RunProgram(const std::vector<std::string>& args, headless::ProgramEntry entry);
// The program opens one file: arguments naming several become one run per file, each
// with the same options and switches. The first run is this process's; a single file,
// none, or a headless run gives args back as the one run.
std::vector<std::vector<std::string>> OneRunPerFile(const std::vector<std::string>& args);

}  // namespace win::sdl
