// The text of an INI file: parsing, look-up, editing and writing back, over bytes only
// (the files themselves are reached in profile.cpp).
//
// Sections and keys match without regard to case (ASCII letters); blanks (spaces and
// tabs) around section names, keys and values are trimmed; a value in double quotes
// loses them. Lines that are no section header and no "key=value" (comments, blank
// lines, anything else) are kept as they stand, and so is every line an edit does not
// change, line ending included. Where a section or key occurs twice, the first one
// counts, and a delete removes every one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win::profile {

class IniText {
  public:
    IniText() = default;
    explicit IniText(std::string bytes);

    const std::string& Bytes() const { return bytes_; }
    // Counts the edits that changed the text.
    size_t Revision() const { return revision_; }

    bool HasSection(std::string_view section) const;
    // The value of a key (without its quotes); empty when the section or key is missing.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
    // The sections, or the keys of a section, once each in file order as first spelt.
    std::vector<std::string_view> Sections() const;
    std::vector<std::string_view> Keys(std::string_view section) const;

    // Edits; each returns false, changing nothing, when a name or value cannot be
    // written as it is (see CanWrite).
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

    // True when the text reads back as written: no line breaks anywhere, a section
    // without "]", a key without "=" that does not start like a section or a comment,
    // neither empty.
    static bool CanWrite(std::string_view section, std::string_view key, std::string_view value);

  private:
    enum class Kind { kOther, kSection, kKey };
    struct Line {
        size_t begin;  // first byte
        size_t end;    // end of the text, before the line ending
        size_t next;   // first byte of the next line
        Kind kind;
        // Offsets into the text (so that a copy of the text stays valid on its own).
        size_t name_at, name_size;    // section name or key, trimmed
        size_t value_at, value_size;  // the value, trimmed and unquoted
    };
    struct Section {
        size_t header;                                  // its header line
        size_t last;                                    // its last line (before the next header)
        size_t last_key;                                // its last key line, or the header
        std::vector<size_t> keys;                       // first line of each key
        std::unordered_map<std::string, size_t> index;  // folded key -> line
    };

    void Parse();
    std::string_view Name(const Line& line) const {
        return {bytes_.data() + line.name_at, line.name_size};
    }
    std::string_view ValueOf(const Line& line) const {
        return {bytes_.data() + line.value_at, line.value_size};
    }
    const Section* FindSection(std::string_view section) const;
    std::optional<size_t> FindKey(const Section& section, std::string_view key) const;
    std::string_view LineEnding() const;
    std::string_view Finish(size_t pos, std::string_view eol) const;
    void Replace(size_t begin, size_t end, std::string_view with);

    std::string bytes_;
    size_t revision_ = 0;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> section_index_;  // folded name -> section
};

}  // namespace win::profile
