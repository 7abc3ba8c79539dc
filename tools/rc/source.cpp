/*
 * Cuts a text at its '\n' bytes, checks each line for UTF-8 and hands it to a scanner that walks
 * it once from left to right. The scanner's methods share one index by reference, and each leaves
 * it just past the token it read. The first fault ends a line: its message goes out through a
 * string pointer, and ReadLines adds the file and line number and goes on with the next line. The
 * lines returned hold views into the text passed in, so that text must outlive them.
 */
#include "tools/rc/source.h"

#include <optional>

namespace rc {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The length of the UTF-8 sequence at s[i], or 0 when it is not valid.
size_t Utf8Length(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0x41 gives 1, 0xC3 >> 5 is 6 and gives 2,
    // 0xE3 >> 4 is 14 and gives 3. A continuation byte such as 0x80 matches no case and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    }
    return n;
}

class LineReader {
  public:
    LineReader(std::string_view raw, std::string* error) : raw_(raw), error_(error) {}

    std::optional<std::vector<Token>> Tokens() {
        std::vector<Token> tokens;
        size_t i = 0;
        while (true) {
            while (i < raw_.size() && IsBlank(raw_[i])) ++i;
            if (i >= raw_.size()) break;
            // '#' opens a comment only before the first token; in `1 #x` it begins the word "#x".
            if (tokens.empty() && raw_[i] == '#') break;
            // No blank is needed between tokens: `a"b"` gives the word a and the string b.
            std::optional<Token> token = raw_[i] == '"' ? String(i) : WordOrNumber(i);
            if (!token) return std::nullopt;
            tokens.push_back(std::move(*token));
        }
        return tokens;
    }

  private:
    std::optional<Token> String(size_t& i) {
        Token t;
        t.kind = Token::Kind::kString;
        ++i;
        while (true) {
            if (i >= raw_.size())
                return Fail("the string does not end on its line (a '\"' is missing)");
            char c = raw_[i];
            if (c == '"') {
                ++i;
                return t;
            }
            if (c != '\\') {
                t.text += c;
                ++i;
                continue;
            }
            // Tested before raw_[i + 1] is read, which would lie past the end of the line.
            if (i + 1 >= raw_.size()) return Fail("a '\\' ends the line inside a string");
            switch (raw_[i + 1]) {
                case 'r':
                    t.text += '\r';
                    break;
                case 'n':
                    t.text += '\n';
                    break;
                case 't':
                    t.text += '\t';
                    break;
                case '\\':
                    t.text += '\\';
                    break;
                case '"':
                    t.text += '"';
                    break;
                default:
                    return Fail(std::string("unknown escape \\") + raw_[i + 1] +
                                " in a string (known: \\r \\n \\t \\\\ \\\")");
            }
            // The escaped character is skipped with its backslash, so \" does not close the
            // string.
            i += 2;
        }
    }

    std::optional<Token> WordOrNumber(size_t& i) {
        size_t start = i;
        while (i < raw_.size() && !IsBlank(raw_[i]) && raw_[i] != '"') ++i;
        Token t;
        t.text = std::string(raw_.substr(start, i - start));
        // A bare "0x" has only two characters and stays a word; "0x1F" is the number 31.
        bool hex = t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X');
        std::string_view digits = hex ? std::string_view(t.text).substr(2) : t.text;
        bool all_digits = !digits.empty();
        for (char c : digits) {
            bool digit = (c >= '0' && c <= '9') ||
                         (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
            if (!digit) all_digits = false;
        }
        // What is not all digits is a word, not a fault: 12ab and -1 both end here.
        if (!all_digits) return t;
        std::uint64_t value = 0;
        for (char c : digits) {
            // c | 0x20 turns an ASCII capital into its small letter, so 'F' and 'f' both give 15.
            unsigned d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * (hex ? 16 : 10) + d;
            // Tested after each digit, so the value before the next step is at most 0xFFFFFFFF and
            // the 64-bit product cannot overflow.
            if (value > 0xFFFFFFFFu) return Fail("the number " + t.text + " is too large");
        }
        t.kind = Token::Kind::kNumber;
        t.number = static_cast<std::uint32_t>(value);
        return t;
    }

    // Returns nullopt so that a caller can report and leave in one statement.
    std::nullopt_t Fail(std::string message) {
        *error_ = std::move(message);
        return std::nullopt;
    }

    std::string_view raw_;
    std::string* error_;
};

}  // namespace

std::vector<Line> ReadLines(std::string_view file, std::string_view text,
                            std::vector<Diagnostic>& errors) {
    std::vector<Line> lines;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        Line line;
        // Counted before any fault can skip the line, so later lines keep their true numbers.
        line.number = ++number;
        line.raw = text.substr(pos, end - pos);
        if (!line.raw.empty() && line.raw.back() == '\r') line.raw.remove_suffix(1);
        // A final '\n' opens no further line: "a\n" is one line, the same as "a".
        pos = end + 1;
        bool valid = true;
        for (size_t i = 0; i < line.raw.size();) {
            size_t n = Utf8Length(line.raw, i);
            if (n == 0) {
                errors.push_back({std::string(file), line.number, "the line is not valid UTF-8"});
                valid = false;
                break;
            }
            i += n;
        }
        if (!valid) continue;
        std::string error;
        auto tokens = LineReader(line.raw, &error).Tokens();
        if (!tokens) {
            errors.push_back({std::string(file), line.number, error});
            continue;
        }
        line.tokens = std::move(*tokens);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace rc
