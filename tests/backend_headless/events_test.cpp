// The events file: what each line means, and the line number of the first bad one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/backends/headless/events.h"
#include "platform/backends/headless/trace.h"
#include "win/user.h"

namespace win::headless {
namespace {

TEST(EventsTest, EveryKindOfLine) {
    const char* text =
        "# a comment\n"
        "\n"
        "wait 250\n"
        "move 1 2\n"
        "click 10 20   # trailing comment\n"
        "dblclick 3 4\n"
        "rclick 5 6\n"
        "down 7 8\n"
        "up -1 9\n"
        "drag 1 2 30 40\n"
        "key shift+ctrl+right\n"
        "type Hello # not a comment\n"
        "drop /tmp/a.bmp \"/tmp/my file.bmp\"\n"
        "answer retry\n"
        "screenshot out.png\n"
        "close\r\n"
        "disk b: 2\n";
    EventsError error;
    auto events = ParseEvents(text, &error);
    ASSERT_TRUE(events) << error.line << ": " << error.message;
    // This stops the test on a wrong count, since the checks below index up to 14 and would read
    // past the end of a shorter list.
    ASSERT_EQ(events->size(), 15u);
    EXPECT_EQ((*events)[14].kind, Event::Kind::kDisk);
    // The drive letter comes back in upper case without its colon, and the disk's number travels
    // in x: "disk b: 2" gives "B" and 2.
    EXPECT_EQ((*events)[14].text, "B");
    EXPECT_EQ((*events)[14].x, 2);
    const auto& e = *events;
    EXPECT_EQ(e[0].kind, Event::Kind::kWait);
    EXPECT_EQ(e[0].ms, 250);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[2].kind, Event::Kind::kClick);
    EXPECT_EQ(e[2].y, 20);
    EXPECT_EQ(e[6].y, 9);
    EXPECT_EQ(e[6].x, -1);
    EXPECT_EQ(e[7].kind, Event::Kind::kDrag);
    EXPECT_EQ(e[7].y2, 40);
    EXPECT_EQ(e[8].text, "shift+ctrl+right");
    // After a click the # began a comment; in typed text it belongs to the text and is kept.
    EXPECT_EQ(e[9].text, "Hello # not a comment");
    // Spaces separate the paths, so a path that holds one is quoted; the quotes are not part of
    // the result.
    EXPECT_EQ(e[10].paths, (std::vector<std::string>{"/tmp/a.bmp", "/tmp/my file.bmp"}));
    EXPECT_EQ(e[11].answer, IDRETRY);
    EXPECT_EQ(e[12].text, "out.png");
    // This line ends in CR LF, and the CR must not count as an argument, because close takes none.
    EXPECT_EQ(e[13].kind, Event::Kind::kClose);
}

TEST(EventsTest, TheFirstBadLineIsNamed) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"wait 10\nfly 1 2\n", 2, "unknown event \"fly\""},
        {"wait\n", 1, "wait: expected milliseconds"},
        {"wait -5\n", 1, "wait: expected milliseconds"},
        {"wait 10ms\n", 1, "wait: expected milliseconds"},
        {"wait 99999999999\n", 1, "wait: expected milliseconds"},
        {"\n\nclick 10\n", 3, "click: expected X Y"},
        {"move 1 2 3\n", 1, "move: expected X Y"},
        {"down 70000 1\n", 1, "down: expected X Y"},
        {"drag 1 2 3\n", 1, "drag: expected X1 Y1 X2 Y2"},
        {"key ctrl+\n", 1, "key: unknown key chord"},
        {"key hyper+x\n", 1, "key: unknown key chord"},
        {"key a b\n", 1, "key: unknown key chord"},
        {"type\n", 1, "type: no text"},
        {"drop\n", 1, "drop: no files"},
        {"drop \"open\n", 1, "drop: a quote is not closed"},
        {"answer MAYBE\n", 1, "answer: expected OK, CANCEL, YES, NO, RETRY, ABORT or IGNORE"},
        {"screenshot\n", 1, "screenshot: expected one file"},
        {"close now\n", 1, "close: takes nothing"},
        {"disk A 2\n", 1, "disk: takes X: N"},
        {"disk A: 0\n", 1, "disk: takes X: N"},
        {"disk 1: 2\n", 1, "disk: takes X: N"},
        {"disk A: 2x\n", 1, "disk: takes X: N"},
        {"wait 1\ntype \xC3\x28\n", 2, "the line is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so that a line or message left by the case before cannot
        // satisfy the checks.
        EventsError error;
        EXPECT_FALSE(ParseEvents(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
}

// Only well-formed UTF-8 is text: overlong forms, surrogates and code points past
// U+10FFFF are not, the largest and smallest forms around them are.
TEST(EventsTest, OnlyWellFormedUtf8IsText) {
    struct Case {
        const char* bytes;
        bool text;
    } cases[] = {
        {"\xC0\xAF", false},         {"\xE0\x80\xAF", false},     {"\xE0\x9F\xBF", false},
        {"\xF0\x80\x80\xAF", false}, {"\xF0\x8F\xBF\xBF", false}, {"\xED\xA0\x80", false},
        {"\xED\xBF\xBF", false},     {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
        {"\xE0\xA0\x80", true},      {"\xED\x9F\xBF", true},      {"\xEE\x80\x80", true},
        {"\xF0\x90\x80\x80", true},  {"\xF4\x8F\xBF\xBF", true},  {"\xC2\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EventsError error;
        auto events = ParseEvents(std::string("wait 1\ntype a") + c.bytes + "\n", &error);
        EXPECT_EQ(events.has_value(), c.text);
        if (!c.text) {
            EXPECT_EQ(error.line, 2);
        }
    }
}

// A line past the limit is refused with its number, also from a file that never ends a
// line: it is read a piece at a time, never whole.
TEST(EventsTest, ALineTooLongIsRefusedWithItsNumber) {
    // The limit covers the whole line without its line break, the leading word included. "type "
    // is 5 bytes, so long_line has 8192 + 5 = 8197 and is refused, while fits has exactly 8192 and
    // is taken.
    std::string long_line = "type " + std::string(kLongestEventLine, 'x');
    std::string fits = "type " + std::string(kLongestEventLine - 5, 'x');
    EventsError error;
    EXPECT_TRUE(ParseEvents("wait 1\n" + fits + "\n", &error));
    EXPECT_FALSE(ParseEvents("wait 1\n\n" + long_line + "\nwait 2\n", &error));
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.message, "the line is longer than 8192 bytes");

    // Of this process alone: the sanitizer build's tests may run beside these.
    std::string path = testing::TempDir() + "events-long-" + std::to_string(getpid()) + ".txt";
    // Neither file ends in a line break. The first must still give its last line as an event; in
    // the second the long line must be refused although nothing ends it.
    for (const std::string& text : {"wait 1\n" + fits + "\nwait 2", "wait 1\n" + long_line}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        auto events = ReadEventsFile(path, &error);
        // The last character tells the two texts apart: the one to be taken ends in 2, the one to
        // be refused in x.
        if (text.back() == '2') {
            ASSERT_TRUE(events);
            EXPECT_EQ(events->size(), 3u);
            EXPECT_EQ(events->back().line, 3);
        } else {
            EXPECT_FALSE(events);
            EXPECT_EQ(error.line, 2);
        }
    }
    // As many events as the limit are taken, one more is not; nor a file past its size,
    // whatever it holds (the limits made small here; the usual ones are a million events
    // and 64 MiB).
    const EventsLimits small{1000, std::size_t{1} << 20};
    std::string thousand;
    // At 7 bytes a line these are 7000 bytes, far below the 1 MiB, so the limit on events is met
    // alone.
    for (std::size_t i = 0; i < small.most_events; ++i) thousand += "wait 0\n";
    struct Limit {
        std::string text;
        const char* refusal;  // null when the file is taken
        int line;
    };
    const Limit limits[] = {
        {thousand + "# the end\n", nullptr, 0},
        {thousand + "wait 0\n", "more than 1000 events", 1001},
        {std::string(small.largest_file + 1, '\n'), "the file is longer than 1 MiB",
         static_cast<int>(small.largest_file) + 1},
    };
    for (const Limit& c : limits) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(c.text.data(), 1, c.text.size(), f);
        std::fclose(f);
        auto events = ReadEventsFile(path, &error, small);
        if (!c.refusal) {
            ASSERT_TRUE(events);
            EXPECT_EQ(events->size(), small.most_events);
            continue;
        }
        EXPECT_FALSE(events);
        EXPECT_EQ(error.message, c.refusal);
        EXPECT_EQ(error.line, c.line);
    }
    std::remove(path.c_str());
    EXPECT_FALSE(ReadEventsFile("/dev/zero", &error));
    EXPECT_EQ(error.line, 1);
    EXPECT_EQ(error.message, "the line is longer than 8192 bytes");
    EXPECT_FALSE(ReadEventsFile("/nonexistent/events.txt", &error));
    EXPECT_EQ(error.line, 0);
}

TEST(EventsTest, NamesOfKeysAndAnswersIgnoreCase) {
    // The error may be null when only the outcome matters.
    auto events = ParseEvents("KEY Alt+F4\nAnswer Ok\nkey PGDN\nkey esc\nkey f12\n", nullptr);
    ASSERT_TRUE(events);
    EXPECT_EQ((*events)[1].answer, IDOK);
    EXPECT_FALSE(ParseEvents("key f25\n", nullptr));
    // Empty text is a success with no events, which differs from the empty optional of a refusal.
    EXPECT_TRUE(ParseEvents("", nullptr)->empty());
}

TEST(TraceTest, TextsAreUtf8WithQuotesAndControlsEscaped) {
    // Escaping the line breaks keeps a traced text on one line, and escaping quotes and
    // backslashes keeps its closing quote recognisable.
    EXPECT_EQ(TraceText("a\"b\\c\r\n\t\x01"), "a\\\"b\\\\c\\r\\n\\t\\x01");
    // Code page 932 becomes UTF-8: HIRAGANA A.
    EXPECT_EQ(TraceText("\x82\xA0"), "\xE3\x81\x82");
}

}  // namespace
}  // namespace win::headless

namespace win::headless {
namespace {

// Any bytes at all give events or the number of a line that is really there.
TEST(EventsTest, RandomBytesNeverBreakTheReader) {
    // The fixed start gives the same texts on each run, so a failing round can be repeated.
    // Unsigned arithmetic wraps at 32 bits, and the byte is taken from bits 16 to 23 because the
    // low bits of such a generator repeat after a short period.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return static_cast<unsigned char>(state >> 16);
    };
    // Pieces of real lines carry the texts past the first word, where raw bytes alone would mostly
    // end as unknown events.
    const char* words[] = {"wait ",   "click ",  "drag ", "key ",         "type ",
                           "drop \"", "answer ", "#",     "\n",           " ",
                           "1",       "-",       "+",     "\xE3\x81\x82", "\xFF"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int pieces = next() % 40;
        for (int i = 0; i < pieces; ++i) {
            // Remainders 1 and 2 pick a word, 0 a raw byte, so about a third of the pieces are
            // raw.
            if (next() % 3) {
                text += words[next() % (sizeof words / sizeof words[0])];
            } else {
                text.push_back(static_cast<char>(next()));
            }
        }
        EventsError error;
        auto events = ParseEvents(text, &error);
        // Counted in the finished text, since a raw byte can be a line break too. One is added for
        // what follows the last break: "wait 1\n#" has one break and two lines.
        int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        if (!events) {
            EXPECT_GE(error.line, 1);
            EXPECT_LE(error.line, lines);
            EXPECT_FALSE(error.message.empty());
        } else {
            for (const Event& e : *events) EXPECT_LE(e.line, lines);
        }
    }
}

}  // namespace
}  // namespace win::headless
