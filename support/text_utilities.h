// Small operations on zero-terminated code page 932 texts. Each operation that returns
// a text returns a 256-byte buffer of its own (at most 255 bytes and the terminator)
// that its next call overwrites; an argument may be any operation's buffer, its own
// included. A null text counts as the empty text.
#pragma once

#include "win/windows.h"

// The size of each result buffer.
inline constexpr int kTextBufferSize = 256;
// The size of the program's path buffers (at most 144 characters).
inline constexpr int kPathBufferSize = 145;

// a followed by b, cut after the last whole character that fits.
LPSTR JoinText(LPCSTR a, LPCSTR b);
// Copies at most size - 1 bytes of from into to, cut after the last whole character that
// fits, so that a small field never splits a double-byte character or overruns.
void CopyText(LPSTR to, LPCSTR from, int size);
// The first n bytes; empty when n < 1, the whole text when n is at least its length.
LPSTR LeftText(LPCSTR text, int n);
// The last n bytes; empty when n <= 0, the whole text when n is at least its length.
LPSTR RightText(LPCSTR text, int n);
// n bytes from byte index start (from 0); empty when n < 1 or start is not inside the
// text; fewer when the text ends first.
LPSTR MidText(LPCSTR text, int start, int n);
// The byte index of the first (last) character equal to the single byte c, stepping
// by character so that a trail byte never matches; -1 when there is none.
int FindChar(LPCSTR text, char c);
int FindLastChar(LPCSTR text, char c);
// The text without leading and trailing spaces and tabs.
LPSTR TrimText(LPCSTR text);
// Makes a directory end in a backslash (unless its last character is one) and turns it
// to lower case, in place, in a buffer of buffer_size bytes. When the backslash does
// not fit, the text is only lower-cased and the result is FALSE.
BOOL NormaliseDirectory(LPSTR text, int buffer_size = kPathBufferSize);
// The decimal number at the start of the text as the C run time reads it (blanks, a
// sign, digits up to the first other character), held to the 32-bit range; 0 without
// digits.
LONG NumberOf(LPCSTR text);
// The value in decimal, right-aligned in a field of width characters when the number
// is not longer (at most 255).
LPSTR NumberText(LONG value, int width);
