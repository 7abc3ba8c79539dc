// Code page 932 comparison of byte ranges, shared by lstrcmp/lstrcmpi and the services
// that match names without regard to case (INI sections and keys).
#pragma once

#include <cstddef>
#include <string_view>

namespace win::text {

constexpr unsigned char FoldLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
constexpr unsigned char FoldUpper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// -1, 0 or 1 in code page 932 order; fold_case folds single-byte ASCII letters to
// lower case (never a trail byte).
int Compare(std::string_view a, std::string_view b, bool fold_case);

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Compare(a, b, true) == 0;
}

// The byte length of the character at s[i]: 2 for a lead byte with a byte after it.
size_t CharSize(std::string_view s, size_t i);

}  // namespace win::text
