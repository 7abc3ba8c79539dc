/*
 * Turns the text of an events file into a list of events, stopping at the first bad line with its
 * number and a message. Two entry points share the same line parser: one walks a text already in
 * memory, the other reads a file in chunks and carries an unfinished line from one chunk to the
 * next. Each line is checked for length and encoding, trimmed, split into a command word and its
 * arguments, and matched against the known commands. Nothing is run here, and a failure returns no
 * events at all, even those parsed before it.
 */
#include "platform/backends/headless/events.h"
#include <cctype>
#include <cstdlib>

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/backends/headless/headless.h"
#include "win/user.h"

namespace win::headless {

namespace {

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow. Stray continuation bytes and the
        // leads 0xC0 and 0xC1, which could only begin overlong forms, are turned away by the next
        // test.
        std::size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        // A sequence cut off by the end of the text fails here, before its missing bytes are read:
        // a three-byte lead as the last byte of a 5-byte text gives 4 + 2 >= 5. For a single byte
        // the bound is one higher, so it cannot fail.
        if ((c >= 0x80 && c < 0xC2) || c > 0xF4 || i + extra >= s.size() + (extra ? 0 : 1)) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        unsigned char second = extra ? static_cast<unsigned char>(s[i + 1]) : 0;
        // Some leads narrow the range of the second byte: after 0xE0 and 0xF0 a low one would be
        // overlong, after 0xED a high one would be a surrogate, and after 0xF4 a high one would
        // pass U+10FFFF.
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) ||
            (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // A carriage return is dropped at the end only, which lets files with CRLF line ends parse
    // like the others.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The line without a trailing comment: "#" after a blank.
std::string_view StripComment(std::string_view s) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '#' && (s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
    }
    return s;
}

// Words split at blanks; a word in double quotes may hold blanks. False for an open quote.
bool Words(std::string_view s, std::vector<std::string>* out) {
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::string word;
        // A quote opens a quoted word only at the start of a word, and there is no escape for a
        // quote inside one. An empty pair of quotes yields an empty word.
        if (s[i] == '"') {
            std::size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            word = std::string(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            std::size_t end = s.find_first_of(" \t", i);
            if (end == std::string_view::npos) end = s.size();
            word = std::string(s.substr(i, end - i));
            i = end;
        }
        out->push_back(word);
    }
    return true;
}

// The whole string has to be a decimal number within low and high, both included. An empty string,
// a leading "+", trailing characters or an overflow give false and leave *out as it was.
bool Number(const std::string& s, long long low, long long high, long long* out) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return false;
    *out = v;
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Splits at "+" just as Session::Key does and looks up each part in the same key names, so a bad
// chord is reported with its line before the run starts. An empty part, as in "ctrl+", is unknown
// and fails.
bool ValidChord(const std::string& chord) {
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = chord.find('+', start);
        std::string part = chord.substr(start, plus == std::string::npos ? plus : plus - start);
        if (!VirtualKeyOf(part)) return false;
        if (plus == std::string::npos) return true;
        start = plus + 1;
    }
}

// One line of an events file: appends its event, if it has one; false with error set
// when the line is malformed.
bool ParseLine(std::string_view raw, int line_number, std::vector<Event>* events,
               EventsError* error) {
    auto fail = [&](std::string message) {
        if (error) *error = EventsError{line_number, std::move(message)};
        return false;
    };
    // Length is tested first because ReadEventsFile hands over an overlong line before its end is
    // known and relies on this check to refuse it.
    if (raw.size() > kLongestEventLine) {
        return fail("the line is longer than " + std::to_string(kLongestEventLine) + " bytes");
    }
    if (raw.find('\0') != std::string_view::npos || !ValidUtf8(raw)) {
        return fail("the line is not UTF-8 text");
    }
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') return true;
    std::size_t blank = line.find_first_of(" \t");
    // Only the command is lowered; file names and typed text keep their case.
    std::string word = Lower(std::string(line.substr(0, blank)));
    std::string_view rest = blank == std::string_view::npos ? "" : Trim(line.substr(blank));

    Event e;
    e.line = line_number;
    // Handled before comments and quotes are looked at, so the typed text keeps its "#" and quote
    // marks and loses just the blanks at its edges.
    if (word == "type") {
        // The rest of the line is the text, "#" and all.
        if (rest.empty()) return fail("type: no text");
        e.kind = Event::Kind::kType;
        e.text = std::string(rest);
        events->push_back(e);
        return true;
    }
    std::vector<std::string> args;
    if (!Words(Trim(StripComment(rest)), &args)) return fail(word + ": a quote is not closed");
    // Takes exactly count numbers in the signed 16-bit range and stores them in the event. With a
    // count of 2 the end point stays 0, 0.
    auto coordinates = [&](std::size_t count) {
        if (args.size() != count) return false;
        long long v[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < count; ++i) {
            if (!Number(args[i], -32768, 32767, &v[i])) return false;
        }
        e.x = static_cast<int>(v[0]);
        e.y = static_cast<int>(v[1]);
        e.x2 = static_cast<int>(v[2]);
        e.y2 = static_cast<int>(v[3]);
        return true;
    };
    struct Mouse {
        const char* name;
        Event::Kind kind;
    };
    static const Mouse kMouse[] = {
        {"move", Event::Kind::kMove},
        {"click", Event::Kind::kClick},
        {"dblclick", Event::Kind::kDoubleClick},
        {"rclick", Event::Kind::kRightClick},
        {"down", Event::Kind::kDown},
        {"up", Event::Kind::kUp},
    };
    bool mouse = false;
    for (const Mouse& m : kMouse) {
        if (word == m.name) {
            if (!coordinates(2)) return fail(word + ": expected X Y");
            e.kind = m.kind;
            mouse = true;
        }
    }
    // The table above has already filled in the event for the mouse commands that take one point;
    // this branch keeps them from reaching the unknown-event error.
    if (mouse) {
        // done
    } else if (word == "wait") {
        if (args.size() != 1 || !Number(args[0], 0, 0x7FFFFFFF, &e.ms)) {
            return fail("wait: expected milliseconds");
        }
        e.kind = Event::Kind::kWait;
    } else if (word == "drag") {
        if (!coordinates(4)) return fail("drag: expected X1 Y1 X2 Y2");
        e.kind = Event::Kind::kDrag;
    } else if (word == "key") {
        if (args.size() != 1 || !ValidChord(args[0])) return fail("key: unknown key chord");
        e.kind = Event::Kind::kKey;
        e.text = args[0];
    } else if (word == "drop") {
        if (args.empty()) return fail("drop: no files");
        e.kind = Event::Kind::kDrop;
        e.paths = args;
    } else if (word == "answer") {
        static const std::pair<const char*, int> kAnswers[] = {
            {"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},       {"no", IDNO},
            {"retry", IDRETRY}, {"abort", IDABORT},   {"ignore", IDIGNORE},
        };
        if (args.size() == 1) {
            for (const auto& [name, id] : kAnswers) {
                if (Lower(args[0]) == name) e.answer = id;
            }
        }
        // Zero means that no name matched, which works because the dialog IDs in the table are all
        // nonzero.
        if (!e.answer) return fail("answer: expected OK, CANCEL, YES, NO, RETRY, ABORT or IGNORE");
        e.kind = Event::Kind::kAnswer;
    } else if (word == "screenshot") {
        if (args.size() != 1) return fail("screenshot: expected one file");
        e.kind = Event::Kind::kScreenshot;
        e.text = args[0];
    } else if (word == "close") {
        if (!args.empty()) return fail("close: takes nothing");
        e.kind = Event::Kind::kClose;
    } else if (word == "disk") {
        // The drive pointer is set only when there are exactly two arguments, and the later tests
        // hang on it, so args[1] and *end are not touched otherwise. "disk a: 2" passes and gives
        // text "A" and x = 2.
        const std::string* drive = args.size() == 2 ? &args[0] : nullptr;
        bool letter = drive && drive->size() == 2 && (*drive)[1] == ':' &&
                      std::isalpha(static_cast<unsigned char>((*drive)[0]));
        char* end = nullptr;
        long n = letter ? std::strtol(args[1].c_str(), &end, 10) : 0;
        // An empty number stops strtol at once and leaves n at 0, which the lower bound refuses;
        // "2x" is refused because end does not reach the terminating zero.
        if (!letter || *end != 0 || n < 1 || n > 99) return fail("disk: takes X: N");
        e.kind = Event::Kind::kDisk;
        e.text = std::string(1, static_cast<char>(std::toupper((*drive)[0])));
        e.x = static_cast<int>(n);
    } else {
        return fail("unknown event \"" + word + "\"");
    }
    events->push_back(e);
    return true;
}

}  // namespace

std::optional<std::vector<Event>> ParseEvents(std::string_view text, EventsError* error) {
    std::vector<Event> events;
    int line_number = 0;
    std::size_t pos = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark
    // The bound includes text.size(), so an empty text or one that ends in a newline gives a last
    // empty line, which adds no event.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        if (!ParseLine(text.substr(pos, end - pos), ++line_number, &events, error)) {
            return std::nullopt;
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    return events;
}

std::optional<std::vector<Event>> ReadEventsFile(const std::string& path, EventsError* error,
                                                 EventsLimits limits) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = EventsError{0, "cannot read the events file"};
        return std::nullopt;
    }
    std::vector<Event> events;
    int line_number = 0;
    std::string line;
    bool first = true, ok = true;
    std::size_t read = 0;
    char chunk[1 << 16];
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
        // A stream that never ends (a pipe fed without end) is refused where it passes the
        // limits, before it holds more memory than an events file ever needs.
        read += n;
        // The total is tested before the chunk is parsed, so nothing from the chunk that crosses
        // the limit becomes an event. The line named is the one being read when the limit was
        // passed.
        if (read > limits.largest_file) {
            if (error)
                *error = EventsError{line_number + 1,
                                     "the file is longer than " +
                                         std::to_string(limits.largest_file >> 20) + " MiB"};
            ok = false;
            break;
        }
        std::string_view got(chunk, n);
        // The mark is looked for in the first chunk alone. fread fills a chunk unless the file
        // ends or fails, so the three bytes are not split between two chunks.
        if (first && !got.empty()) {
            first = false;
            if (got.substr(0, 3) == "\xEF\xBB\xBF") got.remove_prefix(3);
        }
        while (ok && !got.empty()) {
            std::size_t lf = got.find('\n');
            // Text left over from the previous chunk is still in line, so a line that crosses a
            // chunk border is joined here before it is parsed.
            line.append(got.substr(0, lf));
            // A line too long is refused as soon as it is, not when it ends.
            if (line.size() > kLongestEventLine || lf != std::string_view::npos) {
                ok = ParseLine(line, ++line_number, &events, error);
                line.clear();
                // The test is "more than", so a file with exactly most_events events is accepted.
                if (ok && events.size() > limits.most_events) {
                    if (error)
                        *error = EventsError{
                            line_number,
                            "more than " + std::to_string(limits.most_events) + " events"};
                    ok = false;
                }
            }
            got = lf == std::string_view::npos ? std::string_view{} : got.substr(lf + 1);
        }
        // A short chunk means the end of the file or a read error; ferror tells the two apart
        // after the loop.
        if (!ok || n < sizeof chunk) break;
    }
    bool read_error = std::ferror(file) != 0;
    std::fclose(file);
    // Checked before the last line is parsed, so a line cut short by a failed read is not taken
    // for a whole one. An earlier parse or limit error keeps its own message.
    if (ok && read_error) {
        if (error) *error = EventsError{line_number + 1, "the file cannot be read"};
        return std::nullopt;
    }
    // The last line may have no newline and is still waiting in line. After a final newline it is
    // empty and adds nothing, but it can also be the event that passes the limit, hence the second
    // count.
    if (ok) ok = ParseLine(line, ++line_number, &events, error);
    if (ok && events.size() > limits.most_events) {
        if (error)
            *error = EventsError{line_number,
                                 "more than " + std::to_string(limits.most_events) + " events"};
        ok = false;
    }
    if (!ok) return std::nullopt;
    return events;
}

}  // namespace win::headless
