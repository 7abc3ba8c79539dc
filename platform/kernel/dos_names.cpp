/*
 * Works out the DOS side of file names as bytes, without touching the disk. DosFormsOfHostName
 * gives the spellings of a host name; AliasParts reduces one to a stem and extension, and
 * MakeAlias joins these with a number that the caller raises until the result is free. Wildcards
 * are matched by padding pattern and name to eleven fixed positions. Splitting steps over both
 * bytes of a double-byte character, since the second can equal a backslash.
 */
#include "platform/kernel/dos_names.h"

#include <cstring>

#include "platform/kernel/codepage.h"
#include "win/text.h"

namespace win::dos {

namespace {

// True only when a second byte follows, so callers may take two bytes at i without another bounds
// check. A lead byte at the very end counts as a single character.
bool IsLead(std::string_view s, std::size_t i) {
    return cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size();
}

bool IsTrail(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A single-byte character DOS allows in a name.
bool IsShortNameByte(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (c >= 0xA1 && c <= 0xDF) return true;  // half-width katakana
    // strchr also finds the terminator of its string, so 0 has to be ruled out first.
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Valid characters of one field, stepping by character; false on a bad byte.
bool IsShortField(std::string_view field, std::size_t max) {
    // The limit counts bytes, not characters: four double-byte characters fill a field of 8.
    if (field.empty() || field.size() > max) return false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        if (cp932::IsLeadByte(c)) {
            if (i + 1 >= field.size() || !IsTrail(static_cast<unsigned char>(field[i + 1]))) {
                return false;
            }
            ++i;
        } else if (!IsShortNameByte(c)) {
            return false;
        }
    }
    return true;
}

// The index of the last "." that is a character of its own, or npos.
std::size_t LastDot(std::string_view s) {
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsLead(s, i)) {
            ++i;
        } else if (s[i] == '.') {
            dot = i;
        }
    }
    return dot;
}

// Up to max bytes of the characters of s that may stand in an alias, upper case;
// characters DOS forbids become "_", blanks and dots are dropped.
std::string AliasField(std::string_view s, std::size_t max) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A lead byte without a valid second byte fails this test and ends up as "_" below.
        if (cp932::IsLeadByte(c) && i + 1 < s.size() &&
            IsTrail(static_cast<unsigned char>(s[i + 1]))) {
            // A double-byte character goes in whole or ends the field: with max 3 and two bytes
            // used, the next one no longer fits.
            if (out.size() + 2 > max) break;
            out.append(s.substr(i, 2));
            i += 2;
            continue;
        }
        ++i;
        if (c == ' ' || c == '.') continue;
        if (out.size() + 1 > max) break;
        out += IsShortNameByte(c) ? UpperAscii(static_cast<char>(c)) : '_';
    }
    return out;
}

// One field of a wildcard pattern or name, as the directory search compares them:
// padded with blanks, "*" turned into "?" up to the field's end.
std::string Field(std::string_view s, std::size_t width, bool pattern) {
    std::string out;
    for (std::size_t i = 0; i < s.size() && out.size() < width; ++i) {
        if (pattern && s[i] == '*') {
            out.append(width - out.size(), '?');
            break;
        }
        out += s[i];
    }
    out.resize(width, ' ');
    return UpperDos(out);
}

void SplitFields(std::string_view s, std::string_view& name, std::string_view& ext) {
    // These two are all name and no extension; the split at the last dot would take them apart.
    if (s == "." || s == "..") {
        name = s;
        ext = {};
        return;
    }
    std::size_t dot = LastDot(s);
    name = dot == std::string_view::npos ? s : s.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
}

}  // namespace

std::string UpperDos(std::string_view name) {
    // The text ends at its first NUL, and AnsiUpper then changes this copy in place, so the
    // caller's bytes stay as they are.
    std::string out(name.substr(0, name.find('\0')));
    AnsiUpper(out.data());
    return out;
}

bool EqualDosNames(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperDos(a) == UpperDos(b);
}

std::vector<std::string> SplitDosPath(std::string_view path) {
    // Starting with one empty piece means an empty path still yields one, and "\A\" yields "", "A"
    // and "".
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsLead(path, i)) {
            parts.back().append(path.substr(i, 2));
            ++i;
        } else if (path[i] == '\\' || path[i] == '/') {
            parts.emplace_back();
        } else {
            parts.back() += path[i];
        }
    }
    return parts;
}

bool IsValidShortName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    std::size_t dot = LastDot(name);
    if (dot == std::string_view::npos) return IsShortField(name, 8);
    // Only the last dot splits the name, and a dot is not allowed inside a field. So "A.B.TXT"
    // fails on its name part, and "ABC." on its empty extension.
    return IsShortField(name.substr(0, dot), 8) && IsShortField(name.substr(dot + 1), 3);
}

bool HasForbiddenCharacter(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsLead(name, i)) {
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || std::strchr("*?\"<>|:\\/", c) != nullptr) return true;
    }
    return false;
}

std::vector<std::string> DosFormsOfHostName(std::string_view host_name) {
    std::vector<std::string> forms;
    std::string converted = cp932::FromUtf8(host_name);
    // Converting back and comparing finds names that lost characters to "?" on the way; such a
    // spelling would not lead back to the file.
    if (cp932::ToUtf8(converted) == host_name) forms.push_back(converted);
    std::string raw(host_name);
    // The host name may itself hold code page 932 bytes. An ASCII name converts to itself and so
    // is listed once.
    if (raw != converted && cp932::IsValid(raw)) forms.push_back(raw);
    return forms;
}

void AliasParts(std::string_view host_name, std::string& stem, std::string& ext) {
    std::vector<std::string> forms = DosFormsOfHostName(host_name);
    // A name with no DOS spelling keeps what it can; the rest becomes "_".
    std::string name = forms.empty() ? cp932::FromUtf8(host_name) : forms.front();
    // Leading dots are skipped so that ".profile" gives the stem "PROFILE" and not an empty stem
    // with an extension.
    std::size_t start = name.find_first_not_of('.');
    std::string_view rest =
        start == std::string::npos ? std::string_view{} : std::string_view(name).substr(start);
    std::size_t dot = LastDot(rest);
    stem = AliasField(dot == std::string_view::npos ? rest : rest.substr(0, dot), 8);
    ext = dot == std::string_view::npos ? std::string{} : AliasField(rest.substr(dot + 1), 3);
    // A name of nothing but dots and blanks leaves no characters, yet the alias should have a stem
    // before its number.
    if (stem.empty()) stem = "_";
}

std::string MakeAlias(const std::string& stem, const std::string& ext, int n) {
    std::string tail = "~" + std::to_string(n);
    // The number takes its room from the stem: n = 10 makes a tail of three bytes and leaves five.
    // The tail must fit in eight bytes, so n may have at most seven digits.
    std::size_t keep = 8 - tail.size();
    std::size_t cut = 0;
    for (std::size_t i = 0; i < stem.size();) {
        // The cut moves by whole characters, so a double-byte one that would cross the limit is
        // dropped and the stem ends one byte shorter.
        std::size_t step = IsLead(stem, i) ? 2 : 1;
        if (i + step > keep) break;
        i += step;
        cut = i;
    }
    std::string alias = stem.substr(0, cut) + tail;
    if (!ext.empty()) alias += "." + ext;
    return alias;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    std::string_view pattern_name, pattern_ext, name_name, name_ext;
    SplitFields(pattern, pattern_name, pattern_ext);
    SplitFields(name, name_name, name_ext);
    // A missing extension is padded with blanks, so "*" matches README but not README.TXT, while
    // "*.*" matches both.
    std::string p = Field(pattern_name, 8, true) + Field(pattern_ext, 3, true);
    std::string n = Field(name_name, 8, false) + Field(name_ext, 3, false);
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
}

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace win::dos
