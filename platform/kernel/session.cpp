/*
 * Backs the old Windows calls for system flags, debug text, time, procedure instances and random
 * numbers. The settings functions write one shared Session record that most of the API functions
 * read back, so a caller can plan a failure or pin the seed from outside the program. The debug
 * sink sits in a static of its own, so ResetSession leaves it in place.
 */
#include "win/session.h"

#include <utility>

#include "platform/kernel/clock.h"
#include "platform/kernel/session_settings.h"

namespace win::session {

namespace {

struct Session {
    bool standard_mode = false;
    int failing_proc_instances = 0;
    int live_proc_instances = 0;
    DWORD random_state = 1;
    std::optional<UINT> fixed_seed;
};

Session& State() {
    static Session state;
    return state;
}

}  // namespace

void SetStandardMode(bool standard) {
    State().standard_mode = standard;
}

void FailNextProcInstances(int count) {
    State().failing_proc_instances = count > 0 ? count : 0;
}

int LiveProcInstances() {
    return State().live_proc_instances;
}

void FixRandomSeed(std::optional<UINT> seed) {
    State().fixed_seed = seed;
    // Fixing a seed also restarts the generator at once, so rand repeats even before any srand;
    // nullopt leaves the running state alone.
    if (seed) State().random_state = *seed;
}

DWORD RandomState() {
    return State().random_state;
}

std::function<void(std::string_view)>& DebugSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

void SetDebugOutput(std::function<void(std::string_view)> sink) {
    DebugSink() = std::move(sink);
}

void ResetSession() {
    State() = Session{};
}

}  // namespace win::session

using win::session::State;

DWORD GetWinFlags() {
    DWORD mode = State().standard_mode ? WF_STANDARD : WF_ENHANCED;
    return WF_PMODE | WF_CPU486 | WF_80x87 | mode;
}

void OutputDebugString(LPCSTR text) {
    auto& sink = win::session::DebugSink();
    if (sink && text) sink(text);
}

BOOL DebugOutputWanted() {
    return win::session::DebugSink() ? TRUE : FALSE;
}

DWORD GetCurrentTime() {
    return win::CurrentClock().NowMs();
}

DWORD GetTickCount() {
    return win::CurrentClock().NowMs();
}

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE /*instance*/) {
    auto& s = State();
    if (!procedure) return nullptr;
    // A null procedure has already returned, so it does not use up a planned failure.
    if (s.failing_proc_instances > 0) {
        --s.failing_proc_instances;
        return nullptr;
    }
    ++s.live_proc_instances;
    return procedure;
}

void FreeProcInstance(FARPROC procedure) {
    auto& s = State();
    if (procedure && s.live_proc_instances > 0) --s.live_proc_instances;
}

namespace crt {

void srand(UINT seed) {
    auto& s = State();
    s.random_state = s.fixed_seed ? *s.fixed_seed : seed;
}

int rand() {
    auto& s = State();
    // From state 1 this gives 2745024, whose upper 16 bits are 41 before the mask.
    s.random_state = s.random_state * 214013u + 2531011u;
    return static_cast<int>((s.random_state >> 16) & kRandMax);
}

}  // namespace crt
