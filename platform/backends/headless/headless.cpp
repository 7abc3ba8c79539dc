/*
 * Stands in for the user and the clock: it queues mouse and key input for the program and moves
 * virtual time instead of sleeping. When the program's queue runs dry, Idle either jumps the clock
 * to the next timer or the end of a wait, or asks the driver for more input. Dispatched charges
 * time for each message and gives the driver a turn when the program stays busy too long. The
 * clock, desktop and event source it installs are shared by the whole layer, so sessions must not
 * overlap.
 */
#include "platform/backends/headless/headless.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/user/user_state.h"

namespace win::headless {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

int VirtualKeyOf(std::string_view name) {
    std::string n = Lower(name);
    if (n.size() == 1) {
        char c = n[0];
        // The virtual-key codes of letters and digits equal their capital ASCII codes, so no table
        // is needed for them.
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
    }
    if (n.size() >= 2 && n[0] == 'f') {
        int k = std::atoi(n.c_str() + 1);
        // The digit test refuses names such as "f1x", which atoi alone would read as 1. "f5" gives
        // VK_F1 + 4.
        if (k >= 1 && k <= 24 && n.find_first_not_of("0123456789", 1) == std::string::npos) {
            return VK_F1 + k - 1;
        }
    }
    struct Name {
        const char* name;
        int vk;
    };
    static const Name kNames[] = {
        {"enter", VK_RETURN},     {"return", VK_RETURN},     {"esc", VK_ESCAPE},
        {"escape", VK_ESCAPE},    {"tab", VK_TAB},           {"space", VK_SPACE},
        {"backspace", VK_BACK},   {"bs", VK_BACK},           {"delete", VK_DELETE},
        {"del", VK_DELETE},       {"insert", VK_INSERT},     {"ins", VK_INSERT},
        {"home", VK_HOME},        {"end", VK_END},           {"pgup", VK_PRIOR},
        {"pageup", VK_PRIOR},     {"pgdn", VK_NEXT},         {"pagedown", VK_NEXT},
        {"left", VK_LEFT},        {"right", VK_RIGHT},       {"up", VK_UP},
        {"down", VK_DOWN},        {"shift", VK_SHIFT},       {"ctrl", VK_CONTROL},
        {"control", VK_CONTROL},  {"alt", VK_MENU},          {"pause", VK_PAUSE},
        {"capslock", VK_CAPITAL}, {"print", VK_SNAPSHOT},    {"printscreen", VK_SNAPSHOT},
        {"numlock", VK_NUMLOCK},  {"scrolllock", VK_SCROLL},
    };
    for (const Name& k : kNames) {
        if (n == k.name) return k.vk;
    }
    return 0;
}

Session::Session(int screen_width, int screen_height) {
    SetClock(&clock_);
    gdi::Reset(screen_width, screen_height);
    user::ResetUser(screen_width, screen_height);
    user::SetEventSource(this);
}

// Undoes the constructor in reverse order. The event source goes first, so the resets cannot call
// back into this session, and the clock is detached before clock_ itself is destroyed.
Session::~Session() {
    user::SetEventSource(nullptr);
    user::ResetUser();
    gdi::Reset();
    SetClock(nullptr);
}

bool Session::Idle(std::optional<std::uint64_t> next_timer, bool block) {
    if (idle_watch_) idle_watch_();
    std::uint64_t now = clock_.Now64();
    if (wait_until_ && now < *wait_until_) {
        // During a wait the clock jumps to whichever comes first. At 100 with a wait until 600 and
        // a timer due at 300 it goes to 300, and the driver gets no turn until 600 is reached. The
        // max below keeps an overdue timer from turning the clock back.
        std::uint64_t t = next_timer ? std::min(*next_timer, *wait_until_) : *wait_until_;
        clock_.Set(std::max(t, now));
        turn_start_ = clock_.Now64();
        return true;
    }
    // With no wait left, time stands still and the driver is asked at once, even if a timer is
    // pending.
    wait_until_.reset();
    last_turn_ = now;
    turn_start_ = now;
    if (driver_) return driver_();
    // Without a driver only a loop that waits ends the session; a look is just a look.
    return !block;
}

void Session::Dispatched() {
    clock_.Advance(kDispatchCostMs);
    if (!driver_ || user::SessionOver()) return;
    std::uint64_t now = clock_.Now64();
    // At 1 ms a message, a program that never goes idle reaches this bound after about 60000
    // messages since the driver's last turn, sooner if time also moved in other ways. A running
    // wait still holds the driver back.
    if (now - last_turn_ < kBusyTurnMs) return;
    if (wait_until_ && now < *wait_until_) return;
    wait_until_.reset();
    last_turn_ = now;
    if (!driver_()) user::EndSession();
}

bool Session::RunUntilIdle() {
    MSG m;
    while (user::RetrieveNow(&m)) {
        if (m.message == WM_QUIT) return false;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return !user::SessionOver();
}

bool Session::RunFor(std::uint64_t ms) {
    std::uint64_t target = clock_.Now64() + ms;
    for (;;) {
        // Set again on each round, because Idle and Dispatched may clear it. While it lies ahead
        // they leave the driver alone.
        wait_until_ = target;
        if (!RunUntilIdle()) return false;
        std::uint64_t now = clock_.Now64();
        if (now >= target) break;
        auto next = user::NextTimerDue();
        // Goes to the next timer, or straight to the target when none is due before it, and the
        // loop then runs what has become due.
        clock_.Set(next && *next > now ? std::min(*next, target) : target);
    }
    wait_until_.reset();
    return true;
}

void Session::MoveMouse(int x, int y) {
    user::InjectMouseMove(x, y);
}

void Session::Press(int button, int x, int y) {
    user::InjectMouseMove(x, y);
    user::InjectButton(button, true);
}

void Session::Release(int button, int x, int y) {
    user::InjectMouseMove(x, y);
    user::InjectButton(button, false);
}

void Session::Click(int x, int y, int button) {
    Press(button, x, y);
    user::InjectButton(button, false);
}

// The session does not move its clock between the two clicks.
void Session::DoubleClick(int x, int y) {
    Click(x, y);
    Click(x, y);
}

void Session::Drag(int x1, int y1, int x2, int y2) {
    Press(0, x1, y1);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point: from 0 to
        // 20 the steps are 2, 5, 7, 10, 12, 15, 17 and 20.
        user::InjectMouseMove(x1 + (x2 - x1) * i / kSteps, y1 + (y2 - y1) * i / kSteps);
    }
    user::InjectButton(0, false);
}

bool Session::Key(std::string_view chord) {
    std::vector<int> keys;
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = chord.find('+', start);
        std::string_view part =
            chord.substr(start, plus == std::string_view::npos ? plus : plus - start);
        int vk = VirtualKeyOf(part);
        // All names are looked up before any key is pressed, so an unknown one sends nothing and
        // leaves no key held down.
        if (!vk) return false;
        keys.push_back(vk);
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    // Keys go down in the order written and up in reverse: "ctrl+o" is ctrl down, o down, o up,
    // ctrl up.
    for (int vk : keys) user::InjectKey(vk, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) user::InjectKey(*it, false);
    return true;
}

void Session::Type(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // NextUtf8 moves i past the character it returns; the loop has no step of its own.
        char32_t cp = cp932::NextUtf8(utf8, i);
        if (cp >= 'a' && cp <= 'z') {
            user::InjectKey(static_cast<int>(cp - 'a' + 'A'), true);
            user::InjectKey(static_cast<int>(cp - 'a' + 'A'), false);
        } else if ((cp >= 'A' && cp <= 'Z')) {
            // Capitals are wrapped in shift, so "Ab" sends shift down, A down, A up, shift up,
            // then B down and up.
            user::InjectKey(VK_SHIFT, true);
            user::InjectKey(static_cast<int>(cp), true);
            user::InjectKey(static_cast<int>(cp), false);
            user::InjectKey(VK_SHIFT, false);
        } else if ((cp >= '0' && cp <= '9') || cp == ' ') {
            int vk = cp == ' ' ? VK_SPACE : static_cast<int>(cp);
            user::InjectKey(vk, true);
            user::InjectKey(vk, false);
        } else if (unsigned code = cp932::FromUnicode(cp)) {
            user::InjectCharacter(code);
        }
    }
}

}  // namespace win::headless
