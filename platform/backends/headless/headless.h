// The headless back end: virtual time, and input given by a test or an events file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/clock.h"
#include "platform/user/user_backend.h"

namespace win::headless {

// Each dispatched message costs this much virtual time, so a program that never waits
// still moves the clock.
inline constexpr std::uint64_t kDispatchCostMs = 1;
// A program that has not waited for input for this long (it posts without end, say)
// gets the next event anyway, so that a run can always go on.
inline constexpr std::uint64_t kBusyTurnMs = 60000;

// One headless session: while it lives, the layer's clock is virtual, the desktop is
// fresh, and the session is the source of events behind the queue.
class Session final : public user::EventSource {
  public:
    explicit Session(int screen_width = 1024, int screen_height = 768);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    VirtualClock& Clock() { return clock_; }
    std::uint64_t Now() const { return clock_.Now64(); }

    // Called when the program waits for input at the present time and no wait is
    // running; returns false when there is nothing more to give (the session ends).
    // Without a driver the session ends when a loop first waits (GetMessage); an empty
    // PeekMessage just finds nothing.
    using Driver = std::function<bool()>;
    void SetDriver(Driver driver) { driver_ = std::move(driver); }
    // Lets the program run for ms of virtual time (from inside the driver, or from a
    // test through RunFor).
    void Wait(std::uint64_t ms) { wait_until_ = clock_.Now64() + ms; }
    // Called each time the program waits for input with all its work done, before the
    // clock moves on (a render takes the screen then).
    using IdleWatch = std::function<void()>;
    void SetIdleWatch(IdleWatch watch) { idle_watch_ = std::move(watch); }
    // The virtual time at which the program's present turn of work began: the due time
    // of the timer, or the input, that woke it. What it drew since happened then.
    std::uint64_t TurnStart() const { return turn_start_; }

    // Runs the queue as a message loop would until the program waits for input at the
    // present time. Returns false when the session has ended.
    bool RunUntilIdle();
    // Runs the queue for ms of virtual time: timers fire, time moves on when idle.
    bool RunFor(std::uint64_t ms);

    // Input at screen coordinates, as a device gives it (queued for the program).
    void MoveMouse(int x, int y);
    void Press(int button, int x, int y);    // button down at (x, y)
    void Release(int button, int x, int y);  // button up at (x, y)
    void Click(int x, int y, int button = 0);
    void DoubleClick(int x, int y);
    void Drag(int x1, int y1, int x2, int y2);
    // A chord like "ctrl+o", "alt+f4", "shift+ctrl+right", "enter", "f1"; false when a
    // key name is not known.
    bool Key(std::string_view chord);
    // Types UTF-8 text: letters and digits as keys, everything else as characters of the
    // host's text input.
    void Type(std::string_view utf8);

    // user::EventSource
    bool Idle(std::optional<std::uint64_t> next_timer, bool block) override;
    void Dispatched() override;

  private:
    VirtualClock clock_;
    std::optional<std::uint64_t> wait_until_;
    std::uint64_t last_turn_ = 0;  // when the driver last had its turn
    std::uint64_t turn_start_ = 0;
    Driver driver_;
    IdleWatch idle_watch_;
};

// The virtual-key code of a key name ("enter", "f4", "a", "pgdn"...); 0 when unknown.
int VirtualKeyOf(std::string_view name);

}  // namespace win::headless
