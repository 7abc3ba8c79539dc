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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // neither empty nor ending in a lead byte with no second byte.
    static bool CanWrite(std::string_view section, std::string_view key, std::string_view value);

  private:
    // Offsets fit 32 bits: larger files are never parsed (see profile.cpp).
    using Index = std::uint32_t;
    static constexpr Index kNone = 0xFFFFFFFF;
    enum class Kind : std::uint8_t { kOther, kSection, kKey };
    struct Line {
        Index begin;  // first byte
        Index end;    // end of the text, before the line ending
        Index next;   // first byte of the next line
        // Offsets into the text (so that a copy of the text stays valid on its own).
        Index name_at, name_size;    // section name or key, trimmed
        Index value_at, value_size;  // the value, trimmed and unquoted
        Index section;               // the section the line is in, or kNone
        Kind kind;
    };
    struct Section {
        Index header;     // its header line
        Index last;       // its last line (before the next header)
        Index last_key;   // its last key line, or the header
        Index first_key;  // its keys are keys_[first_key, first_key + key_count)
        Index key_count;
        bool first;  // the first section of its name, the one that counts
    };

    void Parse();
    std::string_view Name(const Line& line) const {
        return {bytes_.data() + line.name_at, line.name_size};
    }
    std::string_view ValueOf(const Line& line) const {
        return {bytes_.data() + line.value_at, line.value_size};
    }
    // Hash tables of open addressing over line and section numbers, sized at parse time:
    // each name is found in a step or two whatever the shape of the file.
    static std::size_t HashOf(std::string_view name, Index section);
    Index* SectionSlot(std::string_view section);
    const Index* SectionSlot(std::string_view section) const;
    Index* KeySlot(Index section, std::string_view key);
    const Index* KeySlot(Index section, std::string_view key) const;
    const Section* FindSection(std::string_view section) const;
    std::optional<size_t> FindKey(const Section& section, std::string_view key) const;
    std::string_view LineEnding() const;
    std::string_view Finish(size_t pos, std::string_view eol) const;
    void Replace(size_t begin, size_t end, std::string_view with);

    std::string bytes_;
    size_t revision_ = 0;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::vector<Index> keys_;           // first line of each key, section by section
    std::vector<Index> section_table_;  // section numbers by folded name, kNone: free
    std::vector<Index> key_table_;      // key lines by section and folded key, kNone: free
};

}  // namespace win::profile
