// The one source of time of the layer: real with a display, virtual headless.
// GetTickCount, GetCurrentTime, timers and the events runner all read it.
#pragma once

#include <cstdint>

namespace win {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since the session started; wraps at 2^32 as the tick count did.
    virtual std::uint32_t NowMs() = 0;
};

class RealClock final : public Clock {
  public:
    RealClock();
    std::uint32_t NowMs() override;

  private:
    std::int64_t start_ns_;
};

// Moves only when told: by the headless back end when idle, and per dispatched message.
class VirtualClock final : public Clock {
  public:
    std::uint32_t NowMs() override { return static_cast<std::uint32_t>(now_ms_); }
    std::uint64_t Now64() const { return now_ms_; }
    void Advance(std::uint64_t ms) { now_ms_ += ms; }
    void Set(std::uint64_t ms) { now_ms_ = ms; }

  private:
    std::uint64_t now_ms_ = 0;
};

// The clock in force; a real one until a back end or a test sets another.
Clock& CurrentClock();
// Sets the clock in force (not owned); null restores the real clock.
void SetClock(Clock* clock);

}  // namespace win
