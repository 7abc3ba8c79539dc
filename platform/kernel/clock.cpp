/*
 * Hands out the session's time: callers go through CurrentClock, which returns the clock last
 * given to SetClock or, without one, a steady clock that counts from its own construction.
 */
#include "platform/kernel/clock.h"

#include <chrono>

namespace win {

namespace {
std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
Clock* g_clock = nullptr;
}  // namespace

RealClock::RealClock() : start_ns_(SteadyNs()) {}

std::uint32_t RealClock::NowMs() {
    return static_cast<std::uint32_t>((SteadyNs() - start_ns_) / 1000000);
}

Clock& CurrentClock() {
    static RealClock real;
    return g_clock ? *g_clock : real;
}

void SetClock(Clock* clock) {
    g_clock = clock;
}

}  // namespace win
