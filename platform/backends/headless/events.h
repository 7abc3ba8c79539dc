// The events file of headless runs: one event a line, all read before anything runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::headless {

struct Event {
    enum class Kind {
        kWait,
        kMove,
        kClick,
        kDoubleClick,
        kRightClick,
        kDown,
        kUp,
        kDrag,
        kKey,
        kType,
        kDrop,
        kAnswer,
        kScreenshot,
        kClose,
        kDisk,  // text the drive letter, x the disk's number
    };
    Kind kind = Kind::kWait;
    int line = 0;
    long long ms = 0;                  // wait
    int x = 0, y = 0, x2 = 0, y2 = 0;  // mouse events
    std::string text;                  // key chord, typed text, screenshot file
    std::vector<std::string> paths;    // drop (host paths)
    int answer = 0;                    // IDOK, IDCANCEL, IDYES, IDNO, IDRETRY
};

struct EventsError {
    int line = 0;
    std::string message;
};

// Parses the text of an events file (UTF-8). A "#" that begins a line, or follows a
// blank outside the text of `type`, starts a comment; blank lines are skipped. On the
// first unknown or malformed line, returns nothing and sets error.
// A line longer than kLongestEventLine bytes is refused.
std::optional<std::vector<Event>> ParseEvents(std::string_view text, EventsError* error);
// What a file may hold, so that a stream without end is refused instead of filling memory.
struct EventsLimits {
    std::size_t most_events = 1000000;
    std::size_t largest_file = std::size_t{64} << 20;
};

// The same for a file, read a piece at a time, so that no line past the limit is ever
// held whole (a device that never ends a line is refused at its first line), and no
// more events or bytes than the limits allow are taken. An error of line 0 means the
// file could not be opened.
std::optional<std::vector<Event>> ReadEventsFile(const std::string& path, EventsError* error,
                                                 EventsLimits limits = {});

inline constexpr std::size_t kLongestEventLine = 8192;

}  // namespace win::headless
