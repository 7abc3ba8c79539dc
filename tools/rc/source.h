// The text of a resource source file, cut into lines of tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct Token {
    enum class Kind { kWord, kNumber, kString };
    Kind kind = Kind::kWord;
    std::string text;          // a word as written; a string's bytes with escapes decoded
    std::uint32_t number = 0;  // a number's value
};

struct Line {
    int number = 0;             // 1 for the first line of the file
    std::string_view raw;       // the line as written, without its line break
    std::vector<Token> tokens;  // empty for a blank line or a comment
};

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

// Cuts text (UTF-8) into lines of tokens. Blank lines and lines whose first character
// that is not a blank is '#' have no tokens. A fault (bad UTF-8, a string that does not
// end, an unknown escape, a number too large) is reported and its line skipped.
std::vector<Line> ReadLines(std::string_view file, std::string_view text,
                            std::vector<Diagnostic>& errors);

}  // namespace rc
