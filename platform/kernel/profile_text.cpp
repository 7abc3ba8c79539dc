/*
 * Parses the bytes of an INI file into lines, sections and keys, and edits the bytes in place so
 * that comments, blank lines and order survive. Parse notes each line as offsets into the text and
 * builds two hash tables, one for section names and one for keys within a section, which the
 * look-ups use. Edits compute a new stretch of bytes and pass it to Replace, which raises the
 * revision and parses again. Line references, section pointers and views from before an edit must
 * therefore not be used after it.
 */
#include "platform/kernel/profile_text.h"

#include <utility>

#include "platform/kernel/codepage.h"
#include "platform/kernel/text_compare.h"

namespace win::profile {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blank bytes are never trail bytes, so trimming need not step by character.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The position of c as a character of its own (never a trail byte), or npos.
size_t FindCharacter(std::string_view s, char c) {
    for (size_t i = 0; i < s.size();) {
        size_t n = text::CharSize(s, i);
        if (n == 1 && s[i] == c) return i;
        i += n;
    }
    return std::string_view::npos;
}

// A break inside a name or value would split it into two lines at the next Parse.
bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

constexpr char kEndOfFile = 0x1A;

}  // namespace

IniText::IniText(std::string bytes) : bytes_(std::move(bytes)) {
    Parse();
}

void IniText::Parse() {
    lines_.clear();
    sections_.clear();
    keys_.clear();
    section_table_.clear();
    key_table_.clear();
    std::string_view all(bytes_);
    // Offsets must fit an Index, with kNone left over as the mark for none. A larger text gets no
    // lines and empty tables, for which the slot functions return null.
    if (all.size() >= kNone) return;
    size_t key_lines = 0;
    for (size_t begin = 0; begin < all.size();) {
        size_t lf = all.find('\n', begin);
        size_t next = lf == std::string_view::npos ? all.size() : lf + 1;
        size_t end = lf == std::string_view::npos ? all.size() : lf;
        if (end > begin && all[end - 1] == '\r') --end;
        // For "a=1\r\n" at the start of the file, begin is 0, end is 3 and next is 5: end leaves
        // out the line break and next includes it.
        Line line{static_cast<Index>(begin),
                  static_cast<Index>(end),
                  static_cast<Index>(next),
                  0,
                  0,
                  0,
                  0,
                  kNone,
                  Kind::kOther};
        auto at = [&](std::string_view part) {
            return static_cast<Index>(part.data() - all.data());
        };
        std::string_view text = Trim(all.substr(begin, end - begin));
        if (!text.empty() && text.front() == '[') {
            size_t close = FindCharacter(text, ']');
            // A "[" without its "]" is no header and stays an ordinary line. Text after the "]" is
            // ignored.
            if (close != std::string_view::npos) {
                line.kind = Kind::kSection;
                std::string_view name = Trim(text.substr(1, close - 1));
                line.name_at = at(name);
                line.name_size = static_cast<Index>(name.size());
            }
        } else if (!text.empty() && text.front() != ';') {
            size_t eq = FindCharacter(text, '=');
            if (eq != std::string_view::npos && !Trim(text.substr(0, eq)).empty()) {
                line.kind = Kind::kKey;
                std::string_view name = Trim(text.substr(0, eq));
                line.name_at = at(name);
                line.name_size = static_cast<Index>(name.size());
                std::string_view value = Trim(text.substr(eq + 1));
                // One pair of quotes is dropped after trimming, so blanks inside it survive. The
                // size test keeps a lone quote from counting as both ends.
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                    value = value.substr(1, value.size() - 2);
                }
                line.value_at = at(value);
                line.value_size = static_cast<Index>(value.size());
            }
        }
        Index index = static_cast<Index>(lines_.size());
        if (line.kind == Kind::kSection) {
            // The last key starts out as the header line, so that Set puts the first key of an
            // empty section right below it.
            sections_.push_back(Section{index, index, index, 0, 0, false});
        } else if (!sections_.empty()) {
            Section& section = sections_.back();
            section.last = index;
            if (line.kind == Kind::kKey) {
                section.last_key = index;
                ++key_lines;
            }
        }
        // Lines before the first header keep kNone, and their keys are in no table.
        if (!sections_.empty()) line.section = static_cast<Index>(sections_.size() - 1);
        lines_.push_back(line);
        begin = next;
    }
    // The tables at most half full, so that every probe ends soon at a free slot.
    auto table_size = [](size_t count) {
        // A power of two, so that a mask can stand in for a division: 3 names need at least 6
        // slots and get 8. Even with no names there are 2 free slots.
        size_t size = 2;
        while (size < 2 * count) size *= 2;
        return size;
    };
    section_table_.assign(table_size(sections_.size()), kNone);
    key_table_.assign(table_size(key_lines), kNone);
    keys_.reserve(key_lines);
    // The first section of a name takes the slot, so look-ups by name do not reach later ones. In
    // the same way the first line of a repeated key wins and the others stay out of the key list.
    // The keys of a section stand side by side in keys_, in file order.
    for (Index i = 0; i < sections_.size(); ++i) {
        Section& section = sections_[i];
        Index* slot = SectionSlot(Name(lines_[section.header]));
        section.first = *slot == kNone;
        if (section.first) *slot = i;
        section.first_key = static_cast<Index>(keys_.size());
        for (Index l = section.header + 1; l <= section.last; ++l) {
            if (lines_[l].kind != Kind::kKey) continue;
            Index* key = KeySlot(i, Name(lines_[l]));
            if (*key != kNone) continue;
            *key = l;
            keys_.push_back(l);
            ++section.key_count;
        }
    }
}

// The section number goes into the start value, so that the same key in many sections spreads over
// the table. Letters of one byte are folded because names that differ only in case must land on
// the same slot; bytes of longer characters are taken as they are.
size_t IniText::HashOf(std::string_view name, Index section) {
    std::uint64_t h = 1469598103934665603ull ^ section;
    for (size_t i = 0; i < name.size();) {
        size_t n = text::CharSize(name, i);
        for (size_t k = 0; k < n; ++k) {
            auto c = static_cast<unsigned char>(name[i + k]);
            h = (h ^ (n == 1 ? text::FoldLower(c) : c)) * 1099511628211ull;
        }
        i += n;
    }
    // Names that differ in their last letter only still land far apart.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

// Returns the slot that holds the name or the free one where it belongs, which is how Parse both
// finds and inserts. The search goes on to the next slot and wraps at the end: in a table of 8,
// slot 0 follows 7.
const IniText::Index* IniText::SectionSlot(std::string_view section) const {
    if (section_table_.empty()) return nullptr;
    size_t mask = section_table_.size() - 1;
    for (size_t i = HashOf(section, kNone) & mask;; i = (i + 1) & mask) {
        const Index* slot = &section_table_[i];
        if (*slot == kNone || text::EqualNoCase(Name(lines_[sections_[*slot].header]), section)) {
            return slot;
        }
    }
}

IniText::Index* IniText::SectionSlot(std::string_view section) {
    return const_cast<Index*>(std::as_const(*this).SectionSlot(section));
}

const IniText::Index* IniText::KeySlot(Index section, std::string_view key) const {
    if (key_table_.empty()) return nullptr;
    size_t mask = key_table_.size() - 1;
    for (size_t i = HashOf(key, section) & mask;; i = (i + 1) & mask) {
        const Index* slot = &key_table_[i];
        if (*slot == kNone) return slot;
        const Line& line = lines_[*slot];
        // The section must match too, since keys of the same name from different sections share
        // this table.
        if (line.section == section && text::EqualNoCase(Name(line), key)) return slot;
    }
}

IniText::Index* IniText::KeySlot(Index section, std::string_view key) {
    return const_cast<Index*>(std::as_const(*this).KeySlot(section, key));
}

const IniText::Section* IniText::FindSection(std::string_view section) const {
    const Index* slot = SectionSlot(section);
    return slot == nullptr || *slot == kNone ? nullptr : &sections_[*slot];
}

std::optional<size_t> IniText::FindKey(const Section& section, std::string_view key) const {
    // The section's number is worked out from its address, so the argument must be an element of
    // sections_, not a copy.
    const Index* slot = KeySlot(static_cast<Index>(&section - sections_.data()), key);
    if (slot == nullptr || *slot == kNone) return std::nullopt;
    return *slot;
}

bool IniText::HasSection(std::string_view section) const {
    return FindSection(section) != nullptr;
}

// No value means that the section or key is missing; a key with nothing after its "=" has an empty
// value.
std::optional<std::string_view> IniText::Value(std::string_view section,
                                               std::string_view key) const {
    const Section* s = FindSection(section);
    if (s == nullptr) return std::nullopt;
    auto line = FindKey(*s, key);
    if (!line) return std::nullopt;
    return ValueOf(lines_[*line]);
}

// A repeated section is listed once, at the place and in the spelling of its first header.
std::vector<std::string_view> IniText::Sections() const {
    std::vector<std::string_view> names;
    for (const Section& s : sections_) {
        if (s.first) names.push_back(Name(lines_[s.header]));
    }
    return names;
}

std::vector<std::string_view> IniText::Keys(std::string_view section) const {
    std::vector<std::string_view> names;
    const Section* s = FindSection(section);
    if (s == nullptr) return names;
    for (Index k = s->first_key; k < s->first_key + s->key_count; ++k) {
        names.push_back(Name(lines_[keys_[k]]));
    }
    return names;
}

// Takes the first line break found, so added lines match the file; a text without one gets CR LF.
// The result can point into the text, so Set copies it before calling Replace.
std::string_view IniText::LineEnding() const {
    // A CR without a LF (the last line's, or a stray one) is no line break to copy.
    for (const Line& line : lines_) {
        if (line.next > line.end && bytes_[line.next - 1] == '\n') {
            return std::string_view(bytes_).substr(line.end, line.next - line.end);
        }
    }
    return "\r\n";
}

void IniText::Replace(size_t begin, size_t end, std::string_view with) {
    bytes_.replace(begin, end - begin, with);
    // ProfileService::Edit compares this number to see whether there is anything to write.
    ++revision_;
    Parse();
}

namespace {

// True when the text ends in a lead byte with nothing after it, which would take the "]"
// or "=" written after it for its second byte.
bool EndsInLeadByte(std::string_view s) {
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i += text::CharSize(s, i)) last = i;
    // The last character must begin at the last byte: a final 0x81 alone is caught, while a
    // complete two-byte character begins one byte earlier.
    if (s.empty() || last != s.size() - 1) return false;
    return cp932::IsLeadByte(static_cast<unsigned char>(s.back()));
}

}  // namespace

// Refuses names that Parse would read back as something else: the key "a=b" would come back as
// "a", and one that starts with ";" as a comment. The key's first character is tested after
// trimming, because Parse trims as well.
bool IniText::CanWrite(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (EndsInLeadByte(section) || EndsInLeadByte(key)) return false;
    if (FindCharacter(section, ']') != std::string_view::npos) return false;
    std::string_view trimmed = Trim(key);
    if (trimmed.empty() || trimmed.front() == '[' || trimmed.front() == ';') return false;
    return FindCharacter(key, '=') == std::string_view::npos;
}

// What ends the line that ends at pos, when it is the file's last and has no line break
// of its own (a lone CR there was taken for one, so it gets its LF).
std::string_view IniText::Finish(size_t pos, std::string_view eol) const {
    if (pos == 0 || bytes_[pos - 1] == '\n') return "";
    if (bytes_[pos - 1] == '\r') return "\n";
    return eol;
}

// Changes the key if it exists, else adds it to the section, else adds the section. Returns false
// only for text that CanWrite refuses.
bool IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (!CanWrite(section, key, value)) return false;
    std::string_view eol = LineEnding();
    const Section* s = FindSection(section);
    if (s != nullptr) {
        if (auto found = FindKey(*s, key)) {
            // The key keeps its spelling and indentation; the rest of the line is new.
            const Line& line = lines_[*found];
            size_t key_end = line.name_at + line.name_size;
            // An equal value leaves the line and the revision alone. The comparison is with the
            // unquoted value, so quotes in the file stay when "x" is set to x.
            if (ValueOf(line) == value) return true;
            std::string rewritten = bytes_.substr(line.begin, key_end - line.begin);
            rewritten += '=';
            rewritten += value;
            // Stops at the line's end, so its own line break stays.
            Replace(line.begin, line.end, rewritten);
            return true;
        }
        // New keys go below the last key line rather than at the end of the section, so blank
        // lines and comments before the next header stay below them.
        const Line& after = lines_[s->last_key];
        std::string added;
        added += Finish(after.next, eol);
        added += key;
        added += '=';
        added += value;
        added += eol;
        Replace(after.next, after.next, added);
        return true;
    }
    // A new section goes at the end, after a blank line, and before a DOS end-of-file
    // mark that stands on a line of its own.
    size_t at = bytes_.size();
    while (at > 0 && bytes_[at - 1] == kEndOfFile) --at;
    // In "a=1\r\n" followed by the mark, the new section goes in before the mark. In "a=1"
    // followed directly by the mark, the mark belongs to the line and the section goes after it.
    if (at > 0 && bytes_[at - 1] != '\n') at = bytes_.size();
    std::string added;
    if (at > 0) {
        added += Finish(at, eol);
        // Finds the last line before the insertion point. If it is blank already, no other blank
        // line is added; after "x=1" without a break, the text gets one break to end that line and
        // one for the blank line.
        size_t start = 0;
        for (const Line& line : lines_) {
            if (line.begin < at) start = line.begin;
        }
        std::string_view last = std::string_view(bytes_).substr(start, at - start);
        while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.remove_suffix(1);
        if (!Trim(last).empty()) added += eol;
    }
    added += '[';
    added += section;
    added += ']';
    added += eol;
    added += key;
    added += '=';
    added += value;
    added += eol;
    Replace(at, at, added);
    return true;
}

// A missing section or key counts as success and changes nothing. Only the first section of the
// name is searched, as in the look-ups.
bool IniText::DeleteKey(std::string_view section, std::string_view key) {
    const Section* s = FindSection(section);
    if (s == nullptr) return true;
    // Every line of the key goes, so that a second one cannot take its place.
    std::string kept;
    std::string_view all(bytes_);
    bool changed = false;
    size_t first = lines_[s->header].begin;
    size_t past = lines_[s->last].next;
    for (size_t i = s->header; i <= s->last; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::kKey && text::EqualNoCase(Name(line), key)) {
            changed = true;
            continue;
        }
        // Kept lines are gathered with their line breaks and put back in a single Replace, so the
        // text is parsed once and the line indexes hold throughout the loop.
        kept += all.substr(line.begin, line.next - line.begin);
    }
    if (changed) Replace(first, past, kept);
    return true;
}

bool IniText::DeleteSection(std::string_view section) {
    // Every section of the name goes, so that a second one cannot take its place; all in
    // one pass, however many there are.
    if (FindSection(section) == nullptr) return true;
    std::string kept;
    std::string_view all(bytes_);
    size_t copied = 0;
    for (const Section& s : sections_) {
        if (!text::EqualNoCase(Name(lines_[s.header]), section)) continue;
        // Copies what lies between the last removed section and this one. A section runs from its
        // header to the line before the next header, so comments and blank lines in it go too.
        kept += all.substr(copied, lines_[s.header].begin - copied);
        copied = lines_[s.last].next;
    }
    // The rest of the file after the last removed section.
    kept += all.substr(copied);
    Replace(0, bytes_.size(), kept);
    return true;
}

}  // namespace win::profile
