// Help files of the layer's own text format (docs/help.md): read from UTF-8, kept in
// code page 932, every fault reported with its line instead of a half-read file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace win::help {

// A link inside a paragraph: the bytes [begin, end) of its text and the topic it opens.
struct Link {
    std::size_t begin = 0;
    std::size_t end = 0;
    int target = -1;
};

struct Paragraph {
    std::string text;  // code page 932
    std::vector<Link> links;
};

struct Topic {
    std::string id;
    std::string title;
    std::vector<std::string> keywords;
    std::vector<DWORD> contexts;
    std::vector<Paragraph> paragraphs;
};

struct HelpFile {
    std::string title;
    std::vector<Topic> topics;

    // The first topic (in file order) with the keyword, compared without regard to the
    // case of ASCII letters; -1 when none has it.
    int FindKeyword(std::string_view keyword) const;
    int FindContext(DWORD context) const;
    int FindId(std::string_view id) const;
};

struct FileError {
    int line = 0;  // 0 when the fault is not on a line (a file that cannot be read)
    std::string message;
};

// Files larger than this are refused rather than read.
inline constexpr std::size_t kMaxHelpFileBytes = 1 << 20;

// The help file in its text (UTF-8); nullopt and the error when it is malformed.
std::optional<HelpFile> ParseHelpFile(std::string_view utf8, FileError* error);

// Reads and parses the help file at a DOS path (a bare name is searched for as OpenFile
// searches). full_path gets the file's full DOS path.
std::optional<HelpFile> LoadHelpFile(std::string_view dos_path, std::string* full_path,
                                     FileError* error);

}  // namespace win::help
