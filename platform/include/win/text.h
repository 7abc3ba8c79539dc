// Text in the Japanese code page (932, Shift-JIS): stepping by character, case,
// comparison, copying and formatting. Every text is a zero-terminated byte string.
#pragma once

#include <cstdarg>

#include "win/types.h"

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
BOOL IsDBCSLeadByte(BYTE c);
// The next character after p; p itself at the end of the text. A lead byte followed
// by the terminator counts as one byte, so stepping never runs past the end.
LPSTR AnsiNext(LPCSTR p);
// The character before p, starting from start; start itself when p is start.
LPSTR AnsiPrev(LPCSTR start, LPCSTR p);

// Case of ASCII letters only; double-byte characters (their trail bytes included) and
// every other byte stay as they are. The text forms change the text in place and
// return it; the character forms stand for Windows' call with a character in place of
// a pointer (high word 0) and return the changed character.
LPSTR AnsiLower(LPSTR text);
LPSTR AnsiUpper(LPSTR text);
char AnsiLower(char c);
char AnsiUpper(char c);

// Comparison character by character in code page 932 order: single bytes by their
// value, a double-byte character by its lead and then its trail byte, a shorter text
// before a longer one that starts with it. lstrcmpi folds ASCII letters to lower case
// first (so "_" sorts before "a" and "A"). Results are -1, 0 or 1; a null pointer
// compares as the empty text.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);

// Length in bytes; 0 for a null pointer.
int lstrlen(LPCSTR text);
// Copy and append; return the destination (null when it is null). A null source
// counts as the empty text. The destination must have room, as with Windows.
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);

// Formatting as Windows' wsprintf: %s %c %d %i %u %x %X, with l for 32-bit values
// (%ld %li %lu %lx %lX; without l a number takes the low 16 bits of its argument), the
// flags "-" (left-justify), "0" (zero padding) and "#" (0x before hexadecimal), a
// width and a precision (".n": at most n bytes of a text, at least n digits), "%%".
// Arguments are C varargs: an int for 16-bit conversions, a LONG or DWORD for 32-bit
// ones, a text for %s ("(null)" for a null pointer). The result holds at most 1023
// bytes and the terminator (cut before a double-byte character that would not fit);
// the return value is the number of bytes written without the terminator.
int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, std::va_list args);
// The same into a buffer of size bytes (at most 1024 count), cut in the same way. Not a
// Windows 3.1 function: the safe form for buffers smaller than wsprintf's 1024 bytes,
// such as a 256-byte message buffer that two 144-byte paths could overrun.
int wnsprintf(LPSTR out, int size, LPCSTR format, ...);
int wvnsprintf(LPSTR out, int size, LPCSTR format, std::va_list args);
