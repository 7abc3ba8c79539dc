// The events file of headless runs over any bytes: events or the number of a line that
// is there, never a crash; each event's fields stay within their ranges.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/backends/headless/events.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    win::headless::EventsError error;
    auto events = win::headless::ParseEvents(text, &error);
    if (!events) {
        if (error.line < 1 || error.line > lines || error.message.empty()) __builtin_trap();
        return 0;
    }
    for (const win::headless::Event& e : *events) {
        if (e.line < 1 || e.line > lines) __builtin_trap();
        if (e.ms < 0 || e.x < -32768 || e.x > 32767 || e.y2 < -32768 || e.y2 > 32767) {
            __builtin_trap();
        }
    }
    return 0;
}
