// Text in the Japanese code page (932, Shift-JIS): stepping by character, case,
// comparison, copying and formatting. Every text is a zero-terminated byte string.
#pragma once

#include "win/types.h"

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
BOOL IsDBCSLeadByte(BYTE c);
// The next character after p; p itself at the end of the text. A lead byte followed
// by the terminator counts as one byte, so stepping never runs past the end.
LPSTR AnsiNext(LPCSTR p);
// The character before p, starting from start; start itself when p is start.
LPSTR AnsiPrev(LPCSTR start, LPCSTR p);
