#include "platform/backends/sdl/sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "platform/shell/drop.h"
#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"

namespace win::sdl {

namespace {

constexpr const char* kDefaultTitle = "Mirevista";
// How long the title says where a screenshot went.
constexpr std::uint32_t kStatusMs = 4000;
constexpr int kNoKey = 0xFF;

bool MakeFolders(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            struct stat st;
            if (stat(part.c_str(), &st) != 0 && mkdir(part.c_str(), 0755) != 0) return false;
        }
    }
    return true;
}

// XDG_PICTURES_DIR="$HOME/Pictures" as user-dirs.dirs writes it.
std::optional<std::string> FromUserDirs(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string file =
        (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.compare(0, 5, "$HOME") == 0) v = home + v.substr(5);
        if (!v.empty() && v[0] == '/') return v;
    }
    return std::nullopt;
}

}  // namespace

std::string PicturesFolder() {
    const char* home_env = std::getenv("HOME");
    std::string home = home_env ? home_env : "";
    std::string dir;
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p == '/') {
        dir = p;
    } else if (auto from_file = FromUserDirs(home)) {
        dir = *from_file;
    } else if (!home.empty()) {
        dir = home + "/Pictures";
    }
    if (dir.empty() || !MakeFolders(dir)) return {};
    return dir;
}

namespace {

// True when the renderer is OpenGL whose rasteriser is Mesa's processor one.
bool DrawnByProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(name, soft)) return true;
    }
    return false;
}

// The software renderer, drawing into the window's own frame (shared memory on X11)
// rather than through a texture of another renderer, unless the user says otherwise.
SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

struct Session::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_w = 0;
    int texture_h = 0;
    bool dirty = true;  // the whole window needs drawing again
    // The screen's rectangles changed since the last frame, for a renderer that draws
    // into a frame that lasts from one present to the next (the software one); others
    // draw the whole window each time.
    std::vector<SDL_Rect> changed;
    bool lasting_frame = false;
    std::string title;
    std::optional<std::uint32_t> status_until;  // the title shows status_ until then
    std::string status;
    HICON icon = 0;           // the host window's icon, a class icon of the program's
    HCURSOR cursor = 0xFFFF;  // what the host shows; 0xFFFF before the first
    int cursor_scale = 0;
    std::map<std::pair<HCURSOR, int>, SDL_Cursor*> cursors;  // by handle and scale
    std::set<SDL_Scancode> swallowed;  // keys whose press the back end kept for itself
    bool altgr_text = false;           // the next text is a character the right Alt made
    std::vector<std::string> drops;    // host paths of a drop still arriving
    SDL_AudioDeviceID audio = 0;
    bool audio_failed = false;

    ~Impl() {
        for (auto& [h, c] : cursors) SDL_FreeCursor(c);
        if (audio) SDL_CloseAudioDevice(audio);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

Session::Session() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<Session> Session::Open(const Options& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Session> {
        if (error) *error = why;
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Without a display server SDL would try the console's own drivers.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(driver && *driver) && !(x11 && *x11) && !(wayland && *wayland)) {
        return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    int w = std::max(options.screen_width, 1), h = std::max(options.screen_height, 1);

    std::unique_ptr<Session> s(new Session());
    Impl& m = *s->impl_;
    SDL_Rect usable{0, 0, w, h};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // Room for the host's window frame and title bar.
    constexpr int kFrameRoom = 48;
    s->max_scale_ = std::max(1, std::min(usable.w / w, (usable.h - kFrameRoom) / h));
    s->scale_ = options.scale > 0 ? std::min(options.scale, 16) : s->max_scale_;
    // A window larger than the display would put its caption out of reach.
    if (s->scale_ > s->max_scale_ && !options.fullscreen) {
        std::fprintf(stderr, "mirevo: --scale %d does not fit the display (%d x %d); %d is used\n",
                     s->scale_, usable.w, usable.h, s->max_scale_);
        s->scale_ = s->max_scale_;
    }
    s->max_scale_ = std::max(s->max_scale_, s->scale_);

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow(kDefaultTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                w * s->scale_, h * s->scale_, flags);
    if (!m.window) return fail(SDL_GetError());
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!asked || SDL_strcasecmp(asked, "software") != 0) {
        m.renderer = SDL_CreateRenderer(m.window, -1, 0);
        // OpenGL drawn by the processor costs a whole-window pass of its own each frame,
        // where the software renderer draws only what changed. Unless it was asked for.
        if (m.renderer && !asked && DrawnByProcessor(m.renderer)) {
            SDL_DestroyRenderer(m.renderer);
            m.renderer = nullptr;
        }
    }
    if (!m.renderer) m.renderer = SoftwareRenderer(m.window);
    if (!m.renderer) return fail(SDL_GetError());
    SDL_RendererInfo info{};
    m.lasting_frame =
        SDL_GetRendererInfo(m.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Mouse positions come back in screen pixels, and full screen keeps whole pixels.
    SDL_RenderSetLogicalSize(m.renderer, w, h);
    SDL_RenderSetIntegerScale(m.renderer, SDL_TRUE);
    SDL_SetWindowMinimumSize(m.window, w, h);
    m.title = kDefaultTitle;

    SetClock(&s->clock_);
    gdi::Reset(w, h);
    user::ResetUser(w, h);
    user::SetEventSource(s.get());
    user::AddObserver(s.get());
    user::SetHostClipboard(s.get());
    user::SetHostTextInput(true);
    SDL_StartTextInput();
    return s;
}

Session::~Session() {
    user::SetHostTextInput(false);
    user::SetHostClipboard(nullptr);
    user::RemoveObserver(this);
    user::SetEventSource(nullptr);
    user::ResetUser();
    gdi::Reset();
    SetClock(nullptr);
    SDL_StopTextInput();
    impl_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Video stays up until the process ends: quitting it unloads the display's
    // libraries, whose own lasting buffers would then look leaked. A later session
    // finds it running.
}

void Session::SetScale(int scale) {
    Impl& m = *impl_;
    scale_ = std::clamp(scale, 1, max_scale_);
    if (Fullscreen()) return;
    SDL_SetWindowSize(m.window, m.texture_w * scale_, m.texture_h * scale_);
    m.dirty = true;
}

bool Session::Fullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Session::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SetScale(scale_);
    impl_->dirty = true;
}

std::string Session::Title() const {
    const char* t = SDL_GetWindowTitle(impl_->window);
    return t ? t : "";
}

unsigned long Session::NativeWindowId() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl_->window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

void Session::Present() {
    Impl& m = *impl_;
    gdi::Surface& screen = gdi::Screen();
    if (!m.texture || m.texture_w != screen.width() || m.texture_h != screen.height()) {
        if (m.texture) SDL_DestroyTexture(m.texture);
        m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_BGR24,
                                      SDL_TEXTUREACCESS_STREAMING, screen.width(), screen.height());
        m.texture_w = screen.width();
        m.texture_h = screen.height();
        SDL_RenderSetLogicalSize(m.renderer, m.texture_w, m.texture_h);
        gdi::TakeScreenChanges();
        if (m.texture && screen.data()) {
            SDL_UpdateTexture(m.texture, nullptr, screen.data(), static_cast<int>(screen.stride()));
        }
        m.dirty = true;
    } else {
        for (RECT r : gdi::TakeScreenChanges()) {
            r.left = std::max(0, r.left);
            r.top = std::max(0, r.top);
            r.right = std::min(m.texture_w, r.right);
            r.bottom = std::min(m.texture_h, r.bottom);
            if (r.right <= r.left || r.bottom <= r.top) continue;
            SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
            SDL_UpdateTexture(m.texture, &rect, screen.Row(r.top) + r.left * 3,
                              static_cast<int>(screen.stride()));
            if (m.lasting_frame) {
                m.changed.push_back(rect);
            } else {
                m.dirty = true;
            }
        }
    }
    UpdateTitle();
    UpdateIcon();
    UpdateCursor();
    if (!m.texture || (!m.dirty && m.changed.empty())) return;
    if (m.dirty) {
        SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
        SDL_RenderClear(m.renderer);
        SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
    } else {
        for (const SDL_Rect& r : m.changed) SDL_RenderCopy(m.renderer, m.texture, &r, &r);
    }
    SDL_RenderPresent(m.renderer);
    m.dirty = false;
    m.changed.clear();
}

bool Session::ReadWindow(gdi::Surface* out) {
    Impl& m = *impl_;
    Present();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);
    SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
    // Read the whole output, not the logical area only.
    SDL_RenderSetLogicalSize(m.renderer, 0, 0);
    SDL_RenderSetScale(m.renderer, 1.0f, 1.0f);
    if (!out->ResizeForOverwrite(w, h)) return false;
    int r = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_BGR24, out->data(),
                                 static_cast<int>(out->stride()));
    SDL_RenderSetLogicalSize(m.renderer, m.texture_w, m.texture_h);
    SDL_RenderSetIntegerScale(m.renderer, SDL_TRUE);
    m.dirty = true;
    Present();
    return r == 0;
}

std::string Session::SaveScreenshot() {
    std::string dir = PicturesFolder();
    if (dir.empty()) return {};
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = dir + "/mirevo-" + stamp;
    std::string path = base + ".png";
    // Never over a picture that is there, even one made while this one was written.
    for (int n = 2; n < 1000; ++n) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            if (gdi::WritePng(path, gdi::Screen(), gdi::PngPacking::kFast, Replace::kOnlyNew))
                return path;
            if (stat(path.c_str(), &st) != 0) return {};
        }
        path = base + "-" + std::to_string(n) + ".png";
    }
    return {};
}

void Session::UpdateTitle() {
    Impl& m = *impl_;
    std::string title = kDefaultTitle;
    user::UserState& s = user::State();
    HWND shown = s.active;
    if (!shown) {
        // No active window: the topmost visible top-level window names the program.
        for (HWND top : user::GetWindowObject(s.desktop)->children) {
            if (IsWindowVisible(top)) {
                shown = top;
                break;
            }
        }
    }
    if (user::Window* w = user::GetWindowObject(shown); w && !w->text.empty()) {
        title = cp932::ToUtf8(w->text);
    }
    if (m.status_until) {
        if (static_cast<std::int32_t>(clock_.NowMs() - *m.status_until) < 0) {
            title = m.status;
        } else {
            m.status_until.reset();
        }
    }
    if (title != m.title) {
        m.title = title;
        SDL_SetWindowTitle(m.window, title.c_str());
    }
}

void Session::UpdateIcon() {
    Impl& m = *impl_;
    // The topmost top-level window whose class has an icon: the program's own, which
    // a window of no icon (the help viewer's) leaves as it is.
    HICON icon = 0;
    for (HWND top : user::GetWindowObject(user::State().desktop)->children) {
        user::Window* w = user::GetWindowObject(top);
        if (w && w->cls && w->cls->icon && user::CursorPicture(w->cls->icon)) {
            icon = w->cls->icon;
            break;
        }
    }
    if (!icon || icon == m.icon) return;
    const gdi::IconPicture& p = *user::CursorPicture(icon);
    // Twice the size, each pixel a square block, for the desktop's larger icons.
    constexpr int k = 2;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, p.width * k, p.height * k, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < p.height * k; ++y) {
        for (int x = 0; x < p.width * k; ++x) {
            std::size_t i = static_cast<std::size_t>((y / k) * p.width + x / k);
            std::uint8_t* o = pixels + y * surface->pitch + x * 4;
            o[0] = GetRValue(p.colour[i]);
            o[1] = GetGValue(p.colour[i]);
            o[2] = GetBValue(p.colour[i]);
            o[3] = p.mask[i] ? 0 : 255;
        }
    }
    SDL_SetWindowIcon(m.window, surface);
    SDL_FreeSurface(surface);
    m.icon = icon;
}

void Session::UpdateCursor() {
    Impl& m = *impl_;
    HCURSOR c = user::ShownCursor();
    float sx = 1, sy = 1;
    SDL_RenderGetScale(m.renderer, &sx, &sy);
    int k = std::max(1, static_cast<int>(sx));
    if (c == m.cursor && k == m.cursor_scale) return;
    m.cursor = c;
    m.cursor_scale = k;
    if (!c) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    auto it = m.cursors.find({c, k});
    if (it == m.cursors.end()) {
        // A cursor without a picture of its own shows as the arrow.
        const gdi::IconPicture* picture = user::CursorPicture(c);
        if (!picture) picture = user::CursorPicture(LoadCursor(0, IDC_ARROW));
        if (!picture || picture->width <= 0) return;
        const gdi::IconPicture& p = *picture;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, p.width * k, p.height * k, 32,
                                                              SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < p.height * k; ++y) {
            for (int x = 0; x < p.width * k; ++x) {
                std::size_t i = static_cast<std::size_t>((y / k) * p.width + x / k);
                COLORREF colour = p.colour[i];
                // A pixel that inverts the screen shows black: the host cannot invert.
                bool keep = p.mask[i] != 0;
                std::uint8_t* o = pixels + y * surface->pitch + x * 4;
                o[0] = keep ? 0 : GetRValue(colour);
                o[1] = keep ? 0 : GetGValue(colour);
                o[2] = keep ? 0 : GetBValue(colour);
                o[3] = keep && colour == 0 ? 0 : 255;
            }
        }
        SDL_Cursor* cursor =
            SDL_CreateColorCursor(surface, p.hot_spot.x * k + k / 2, p.hot_spot.y * k + k / 2);
        SDL_FreeSurface(surface);
        if (!cursor) return;
        it = m.cursors.emplace(std::make_pair(c, k), cursor).first;
    }
    SDL_SetCursor(it->second);
    SDL_ShowCursor(SDL_ENABLE);
}

namespace {

// Alt pressed and released alone opens the menu bar. A chord the window kept for
// itself, or Alt+Tab to another window, must not look like that: a key with no code
// (as Windows sent for keys it had none for) comes between.
void BreakAltAlone() {
    if (GetAsyncKeyState(VK_MENU) & 0x8000) {
        user::InjectKey(kNoKey, true);
        user::InjectKey(kNoKey, false);
    }
}

// With the right Alt alone held, a key is an Alt chord unless the host's text for it
// (queued right behind the key) is another character than the key's own: then the
// right Alt is AltGr, and only that character is wanted.
bool IsAltGrCharacter(const SDL_KeyboardEvent& key) {
    SDL_Keymod mod = static_cast<SDL_Keymod>(key.keysym.mod);
    if (!(mod & KMOD_RALT) || (mod & (KMOD_LALT | KMOD_CTRL))) return false;
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return false;
    const char* text = next.text.text;
    SDL_Keycode own = key.keysym.sym;
    bool same = text[0] && !text[1] && own < 0x80 &&
                std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(own);
    return !same;
}

// A point of the host window in screen pixels (the renderer's scale and letterbox).
POINT ToScreen(SDL_Renderer* renderer, int wx, int wy) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_Rect view{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer, &view);
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // Window coordinates may differ from output pixels on high-density displays.
    float dx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    float dy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
    float x = static_cast<float>(wx) * dx / (sx > 0 ? sx : 1) - static_cast<float>(view.x);
    float y = static_cast<float>(wy) * dy / (sy > 0 ? sy : 1) - static_cast<float>(view.y);
    return POINT{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

}  // namespace

void Session::Wait(int timeout_ms) {
    Impl& m = *impl_;
    if (m.status_until) {
        int left = static_cast<std::int32_t>(*m.status_until - clock_.NowMs());
        timeout_ms = timeout_ms < 0 ? std::max(left, 0) : std::min(timeout_ms, std::max(left, 0));
    }
    SDL_Event e;
    int got = timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms);
    if (!got) return;
    do {
        switch (e.type) {
            case SDL_QUIT:
                if (user::EndWindowsSession(true)) user::EndSession();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    if (user::EndWindowsSession(true)) user::EndSession();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    BreakAltAlone();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    m.dirty = true;
                }
                break;
            case SDL_MOUSEMOTION:
                user::InjectMouseMove(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                             : e.button.button == SDL_BUTTON_RIGHT  ? 1
                             : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                    : -1;
                if (button < 0) break;
                user::InjectMouseMove(e.button.x, e.button.y);
                user::InjectButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int v = e.wheel.y, h = e.wheel.x;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) v = -v, h = -h;
                // Shift turns the wheel sideways, as desktop programs do.
                if (SDL_GetModState() & KMOD_SHIFT) h = -v, v = 0;
                user::InjectWheel(v, h);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Scancode sc = e.key.keysym.scancode;
                if (!down && m.swallowed.erase(sc)) break;
                if (down) {
                    HostKey key = HostKeyOf(e.key.keysym.sym, e.key.keysym.mod);
                    if (key != HostKey::kNone) {
                        m.swallowed.insert(sc);
                        BreakAltAlone();
                        if (e.key.repeat) break;
                        if (key == HostKey::kFullscreen) SetFullscreen(!Fullscreen());
                        if (key == HostKey::kScaleUp) SetScale(scale_ + 1);
                        if (key == HostKey::kScaleDown) SetScale(scale_ - 1);
                        if (key == HostKey::kNextDisk) {
                            char drive = dos::FirstDiskSetDrive();
                            int disk = drive ? dos::NextDisk(drive) : 0;
                            if (disk && dos::ChangeDisk(drive, disk)) {
                                m.status = "Disk " + std::to_string(disk) + " in drive " +
                                           std::string(1, drive) + ":";
                            } else {
                                m.status = "No set of disks is mounted (--mount A:=DIR1,DIR2)";
                            }
                            std::fprintf(stderr, "mirevo: %s\n", m.status.c_str());
                            m.status_until = clock_.NowMs() + kStatusMs;
                        }
                        if (key == HostKey::kScreenshot) {
                            std::string path = SaveScreenshot();
                            m.status = path.empty() ? "Screenshot could not be written"
                                                    : "Screenshot saved: " + path;
                            std::fprintf(stderr, "mirevo: %s\n", m.status.c_str());
                            m.status_until = clock_.NowMs() + kStatusMs;
                        }
                        break;
                    }
                }
                if (down && IsAltGrCharacter(e.key)) {
                    m.swallowed.insert(sc);
                    m.altgr_text = true;
                    BreakAltAlone();
                    break;
                }
                if (int vk = VirtualKeyOf(e.key.keysym.sym, sc)) user::InjectKey(vk, down);
                break;
            }
            case SDL_TEXTINPUT: {
                // Ctrl and Alt chords are keys, not text (their WM_SYSCHAR comes from the
                // key), except what AltGr makes.
                bool altgr = std::exchange(m.altgr_text, false);
                if (!altgr && (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT))) break;
                std::string text = e.text.text;
                for (std::size_t i = 0; i < text.size();) {
                    if (unsigned code = cp932::FromUnicode(cp932::NextUtf8(text, i))) {
                        user::InjectCharacter(code);
                    }
                }
                break;
            }
            case SDL_DROPBEGIN:
                m.drops.clear();
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    m.drops.push_back(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_DROPCOMPLETE: {
                // A message box about the drop may pump events while it is up.
                std::vector<std::string> drops = std::move(m.drops);
                m.drops.clear();
                DropHostFiles(drops);
                break;
            }
            default:
                break;
        }
    } while (SDL_PollEvent(&e));
}

bool Session::DropHostFiles(const std::vector<std::string>& host_paths) {
    Impl& m = *impl_;
    // The drag held the pointer, so the window has not heard where it is.
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(m.window, &wx, &wy);
    POINT p = ToScreen(m.renderer, gx - wx, gy - wy);
    user::InjectMouseMove(p.x, p.y);
    return shell::DropHostFiles(host_paths, user::State().cursor_pos);
}

bool Session::Idle(std::optional<std::uint64_t> next_timer, bool block) {
    Present();
    int timeout = -1;
    if (!block) {
        // A loop polling an empty queue (waiting for a started program) must not keep a
        // core busy: the host gets a moment, cut short by any event or a timer due.
        constexpr int kYieldMs = 1;
        timeout = kYieldMs;
        if (next_timer) {
            std::uint64_t now = clock_.NowMs();
            if (*next_timer <= now) timeout = 0;
        }
    } else if (next_timer) {
        std::uint64_t now = clock_.NowMs();
        timeout = *next_timer > now
                      ? static_cast<int>(std::min<std::uint64_t>(*next_timer - now, INT_MAX))
                      : 0;
    }
    Wait(timeout);
    return true;
}

bool Session::RunFor(std::uint32_t ms) {
    std::uint32_t start = clock_.NowMs();
    for (;;) {
        MSG msg;
        while (user::RetrieveNow(&msg)) {
            if (msg.message == WM_QUIT) return false;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (user::SessionOver()) return false;
        std::uint32_t elapsed = clock_.NowMs() - start;
        if (elapsed >= ms) return true;
        Present();
        int timeout = static_cast<int>(ms - elapsed);
        if (auto due = user::NextTimerDue()) {
            std::uint64_t now = clock_.NowMs();
            timeout = std::min<int>(timeout, *due > now ? static_cast<int>(*due - now) : 0);
        }
        Wait(timeout);
    }
}

void Session::Beep(UINT type) {
    (void)type;
    Impl& m = *impl_;
    if (m.audio_failed) return;
    constexpr int kRate = 22050;
    if (!m.audio) {
        SDL_AudioSpec want{}, got{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            !(m.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0))) {
            m.audio_failed = true;
            return;
        }
        SDL_PauseAudioDevice(m.audio, 0);
    }
    // A short square tone, its ends softened so that it does not click.
    constexpr int kHz = 880, kMs = 120, kCount = kRate * kMs / 1000, kFade = kRate / 200;
    std::vector<std::int16_t> samples(kCount);
    for (int i = 0; i < kCount; ++i) {
        int amplitude = 6000 * std::min({i, kCount - 1 - i, kFade}) / kFade;
        samples[i] = static_cast<std::int16_t>((i * 2 * kHz / kRate) % 2 ? amplitude : -amplitude);
    }
    SDL_QueueAudio(m.audio, samples.data(), static_cast<Uint32>(samples.size() * 2));
}

void Session::SetText(const std::string& utf8) {
    SDL_SetClipboardText(utf8.c_str());
}

std::optional<std::string> Session::Text() {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* t = SDL_GetClipboardText();
    if (!t) return std::nullopt;
    std::string text = t;
    SDL_free(t);
    return text;
}

}  // namespace win::sdl

// Under LeakSanitizer: SDL's D-Bus connection (input methods, the screen saver) keeps
// its buffers until the process ends, which is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
