// INI profiles: private INI files and WIN.INI in the Windows directory. A file name
// without a drive or directory names a file in the Windows directory.
#pragma once

#include "win/types.h"

// A value, or with a null key the section's keys, or with a null section the file's
// sections: each name zero-terminated, the list ended by a second zero. A missing key
// or section gives the default (the empty text for a null one). The result is cut to
// the buffer: a value to size - 1 bytes, a list to size - 2 bytes and two zeros (then
// the result is size - 2), never inside a double-byte character. Returns the number of
// bytes written without the final terminator.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out, int size,
                            LPCSTR file);
// The number at the start of the value (leading decimal digits, wrapping at 16 bits); 0
// when it has no digits or is negative, the default when the key is missing or empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file);
// Sets a key; a null value deletes the key, a null key the whole section. Creates the
// file and the section as needed, and replaces the file as a whole so that a failed
// write leaves it as it was. FALSE when the file cannot be written (a read-only drive,
// no such directory) or the names would not read back (a line break, a key with "=").
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// The layer's own: sets (or, for a null value, deletes) count keys of one section in one
// replace of the file, so that the keys of one action are saved all or not at all. FALSE,
// changing nothing, when any of them cannot be written.
BOOL WritePrivateProfileKeys(LPCSTR section, const LPCSTR* keys, const LPCSTR* values, int count,
                             LPCSTR file);

// The same on WIN.INI.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
