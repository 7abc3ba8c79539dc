// Timers: an absolute schedule per timer; WM_TIMER is made by the queue when one is due.
#include <algorithm>

#include "platform/user/user_state.h"

namespace win::user {

namespace {

// As many timers as the system of the time had.
constexpr std::size_t kMaxTimers = 32;

}  // namespace

std::optional<std::uint64_t> NextTimerDue() {
    std::optional<std::uint64_t> next;
    for (const Timer& t : State().timers) {
        if (!next || t.due < *next) next = t.due;
    }
    return next;
}

void KillWindowTimers(HWND h) {
    std::erase_if(State().timers, [h](const Timer& t) { return t.window == h; });
}

void FailTimers(int count) {
    State().failing_timers = count;
}

}  // namespace win::user

using namespace win::user;

UINT SetTimer(HWND window, UINT id, UINT elapse_ms, FARPROC callback) {
    UserState& s = State();
    if (window && !GetWindowObject(window)) return 0;
    if (s.failing_timers != 0) {
        if (s.failing_timers > 0) --s.failing_timers;
        return 0;
    }
    // A zero interval would fire on every pass of the queue; take the shortest one.
    UINT interval = std::max<UINT>(elapse_ms, 1);
    std::uint64_t now = Now();
    if (window) {
        auto it = std::find_if(s.timers.begin(), s.timers.end(),
                               [&](const Timer& t) { return t.window == window && t.id == id; });
        if (it != s.timers.end()) {
            // Setting a timer again starts its schedule anew.
            *it = Timer{window, id, interval, now, now + interval, callback};
            return id ? id : 1;
        }
    } else {
        // Timers without a window get a fresh id.
        id = 1;
        while (std::any_of(s.timers.begin(), s.timers.end(),
                           [&](const Timer& t) { return !t.window && t.id == id; })) {
            ++id;
        }
    }
    if (s.timers.size() >= kMaxTimers) return 0;
    s.timers.push_back(Timer{window, id, interval, now, now + interval, callback});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    auto& timers = State().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}
