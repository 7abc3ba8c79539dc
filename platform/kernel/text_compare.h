// Case and comparison of code page 932 text, shared by the text functions and the
// services that match names without regard to case (INI sections and keys).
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

// -1, 0 or 1 in code page 932 order for zero-terminated texts; fold_case folds
// single-byte ASCII letters to lower case (never a trail byte).
int Compare(const char* a, const char* b, bool fold_case);

// True when a and b are the same text but for the case of ASCII letters (stepping by
// character, so a trail byte is never folded).
bool EqualNoCase(std::string_view a, std::string_view b);

// The byte length of the character at s[i]: 2 for a lead byte with a byte after it.
size_t CharSize(std::string_view s, size_t i);

}  // namespace win::text
