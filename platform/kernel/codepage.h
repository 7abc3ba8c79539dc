// Conversion between code page 932 and Unicode, for glyphs and for the host
// (file names, window titles, clipboard, typed text). Always iconv's "CP932".
#pragma once

#include <string>
#include <string_view>

namespace win::cp932 {

constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || c >= 0xE0;
}

// The Unicode code point of one character: a single byte (c < 0x100) or a
// double-byte code (lead << 8 | trail). 0 where code page 932 has none.
char32_t ToUnicode(unsigned code);
// The code page 932 code of a code point, 0 where it has none.
unsigned FromUnicode(char32_t cp);

// Whole texts. A byte sequence with no mapping becomes U+FFFD (to UTF-8) or "?"
// (from UTF-8); neither conversion ever fails.
std::string ToUtf8(std::string_view cp932);
std::string FromUtf8(std::string_view utf8);
// True when the text is valid code page 932 and maps wholly to Unicode.
bool IsValid(std::string_view cp932);

// Decodes the UTF-8 sequence at s[i] and moves i past it; an invalid one yields U+FFFD
// and one byte.
char32_t NextUtf8(std::string_view s, std::size_t& i);

}  // namespace win::cp932
