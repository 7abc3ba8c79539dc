// DOS names of host files: 8.3 rules, short aliases, case folding and wildcard
// matching, all stepping by character so that a double-byte character is never split.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win::dos {

// ASCII letters to upper case; double-byte characters (and their trail bytes) untouched.
std::string UpperDos(std::string_view name);
// Equal without regard to case of ASCII letters, stepping by character.
bool EqualDosNames(std::string_view a, std::string_view b);

// Splits at "\" and "/" (never inside a double-byte character); empty pieces are kept.
std::vector<std::string> SplitDosPath(std::string_view path);

// A valid 8.3 name: 1 to 8 bytes, optionally "." and 1 to 3 bytes, of the characters DOS
// allows (letters of either case, digits, !#$%&'()-@^_`{}~, kana and double-byte characters).
bool IsValidShortName(std::string_view name);
// Characters that no DOS name can hold (wildcards, separators, control characters).
bool HasForbiddenCharacter(std::string_view name);

// The code page 932 spelling of a host name (UTF-8 or raw Shift-JIS bytes): every form
// under which DOS code may ask for it. Empty when it has none (an unmappable name).
std::vector<std::string> DosFormsOfHostName(std::string_view host_name);

// The alias stem and extension for a name that is not 8.3: "LONGNA" and "TXT".
void AliasParts(std::string_view host_name, std::string& stem, std::string& ext);
// The n-th alias of those parts: "LONGNA~1.TXT", "LONGN~10.TXT", ...
std::string MakeAlias(const std::string& stem, const std::string& ext, int n);

// DOS wildcard matching on the name and extension fields (as the directory search
// did): "*" fills the rest of its field, "?" matches any character or the field's end.
bool MatchesWildcard(std::string_view pattern, std::string_view name);
bool HasWildcard(std::string_view name);

}  // namespace win::dos
