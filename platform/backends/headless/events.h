// The events file of headless runs: one event a line, read whole before anything runs.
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
std::optional<std::vector<Event>> ParseEvents(std::string_view text, EventsError* error);

}  // namespace win::headless
