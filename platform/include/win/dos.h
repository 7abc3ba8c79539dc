// KERNEL files and the DOS services of the C run time: drives, directories, the
// directory search, file dates and times, the session's environment.
// Paths are DOS paths in code page 932 ("C:\WINDOWS\WIN.INI"); drives map to host
// folders (see docs/platform.md). A name without a drive is on the current drive, a
// path without a leading "\" below that drive's current directory.
#pragma once

#include "win/types.h"

// ---- Files ----

// OpenFile styles: one access mode, share flags (accepted, without effect: nothing else
// shares these files), and at most one action.
inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_SHARE_COMPAT = 0x0000;
inline constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr UINT OF_SHARE_DENY_READ = 0x0030;
inline constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
inline constexpr UINT OF_PARSE = 0x0100;   // only fill szPathName
inline constexpr UINT OF_DELETE = 0x0200;  // delete the file
inline constexpr UINT OF_VERIFY = 0x0400;
inline constexpr UINT OF_CANCEL = 0x0800;
inline constexpr UINT OF_CREATE = 0x1000;  // create or empty it; the handle may write
inline constexpr UINT OF_PROMPT = 0x2000;
inline constexpr UINT OF_EXIST = 0x4000;   // open and close again: does it exist?
inline constexpr UINT OF_REOPEN = 0x8000;  // open the file named by szPathName

// Access modes of _lopen and _dos_open.
inline constexpr int READ = 0;
inline constexpr int WRITE = 1;
inline constexpr int READ_WRITE = 2;

inline constexpr int OFS_MAXPATHNAME = 128;

struct OFSTRUCT {
    BYTE cBytes;      // the size of the structure
    BYTE fFixedDisk;  // nonzero: the file is not on a removable disk
    UINT nErrCode;    // the DOS error of a failure: 2 not found, 3 path not found, 5 denied
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // the full DOS path ("C:\WINDOWS\WIN.INI")
};
using LPOFSTRUCT = OFSTRUCT*;

// Opens, creates, tests or deletes a file; fills of with its full path. A name without
// a drive or folder (and without OF_CREATE) is looked for in the current directory, the
// Windows directory, the System directory, the program's directory and the folders of
// the session's PATH, in that order. HFILE_ERROR on failure (nErrCode says why); for
// OF_EXIST, OF_DELETE and OF_PARSE any other value means success. Writing access to
// a read-only file or drive fails with error 5.
HFILE OpenFile(LPCSTR file_name, OFSTRUCT* of, UINT style);
// Opens an existing file with READ, WRITE or READ_WRITE (share flags may be added).
HFILE _lopen(LPCSTR path, int mode);
// Creates a file (or empties an existing one) for reading and writing; attribute 1 makes
// the new file read-only (the handle still writes), 0 is a normal file.
HFILE _lcreat(LPCSTR path, int attribute);
// Reads and writes at most count bytes at the file's position; the number of bytes,
// 0 at the end of the file, HFILE_ERROR on failure. (The result is an int, not the
// 16-bit UINT of old, so that it equals HFILE_ERROR on failure in C++.) Writing 0 bytes
// cuts the file at the position, as DOS did.
int _lread(HFILE file, LPVOID buffer, UINT count);
int _lwrite(HFILE file, const void* buffer, UINT count);
// Moves the position from the start (0), the position (1) or the end (2); the new
// position, or HFILE_ERROR (also for a position before the start or beyond 2 GB).
LONG _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE file);

// The layer's own: a file written whole or not at all. fill gets a handle to a new file
// beside path (reading and writing) and returns TRUE when all is written; only then
// does the new file take path's place, replacing a file there, with the date and time
// that fill gave it (_dos_setftime). Otherwise the new file goes and whatever was at
// path stays as it was. The layer closes the handle. 0, or a DOS error: 3 the folder
// does not exist, 5 denied (a read-only drive or file, a folder at path), 29 the write
// failed (fill returned FALSE, or the disk is full).
using FillFileProc = BOOL (*)(HFILE file, void* context);
UINT WriteFileWhole(LPCSTR path, FillFileProc fill, void* context);

// ---- Windows and System directories ----

// "C:\WINDOWS" and "C:\WINDOWS\SYSTEM": the length copied (without the terminator), or,
// when the buffer of size bytes is too small, the size it needs (nothing is copied).
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);

// The kind of a drive (0 is A:): 0 when it does not exist, DRIVE_FIXED for a folder
// mounted for writing, DRIVE_REMOTE for a read-only one (as CD-ROM drives reported).
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
UINT GetDriveType(int drive);

// ---- The DOS services of the C run time ----
// Drive numbers: getdisk and setdisk count from 0 for A:; getcurdir takes 0 for the
// current drive and 1 for A:. Names that the host's C library also has carry a leading
// underscore (_chdir, _mkdir, ...). Paths hold at most 144 characters.

int getdisk();
// Makes drive (0 is A:) current when it exists; the current drive stays otherwise (ask
// getdisk afterwards). Returns the number of drive letters, 26.
int setdisk(int drive);
// Copies the drive's current directory, without drive and leading "\" ("PICS\NEW", ""
// at the root), into directory, which holds MAXDIR bytes; 0, or -1 for a drive that does
// not exist.
inline constexpr int MAXDIR = 142;
int getcurdir(int drive, LPSTR directory);
// 0 on success, -1 on failure. _chdir changes the current directory of the path's
// drive (not the current drive). _mkdir fails when the name exists; _rmdir on a
// folder that is not empty or is a drive's current directory; _unlink on a folder or a
// read-only file; _rename across drives or onto an existing name.
int _chdir(LPCSTR path);
int _mkdir(LPCSTR path);
int _rmdir(LPCSTR path);
int _unlink(LPCSTR path);
int _rename(LPCSTR old_path, LPCSTR new_path);

// File attributes, and the mask of the directory search: normal, read-only and archived
// files are always found; hidden and system files and folders only when their bit is in
// the mask. (There are no volume labels.) Host names starting with "." are hidden;
// files on a read-only drive or without write permission are read-only.
inline constexpr UINT _A_NORMAL = 0x00;
inline constexpr UINT _A_RDONLY = 0x01;
inline constexpr UINT _A_HIDDEN = 0x02;
inline constexpr UINT _A_SYSTEM = 0x04;
inline constexpr UINT _A_VOLID = 0x08;
inline constexpr UINT _A_SUBDIR = 0x10;
inline constexpr UINT _A_ARCH = 0x20;

struct find_t {
    char reserved[21];  // the search's own state
    BYTE attrib;
    UINT wr_time;  // DOS time: hour << 11 | minute << 5 | second / 2
    UINT wr_date;  // DOS date: (year - 1980) << 9 | month << 5 | day
    LONG size;
    char name[13];  // the 8.3 name or alias, upper case
};

// The first entry matching the last name of path ("*" and "?" as DOS matched them, or a
// plain name); "." and ".." come first in a folder other than the root. 0, or a DOS
// error: 3 the folder does not exist, 18 nothing (more) matches.
UINT _dos_findfirst(LPCSTR path, UINT attributes, find_t* found);
UINT _dos_findnext(find_t* found);

// The DOS open service (mode READ, WRITE or READ_WRITE) and the date and time of an
// open file, in DOS form and local time. 0 on success, else a DOS error (2 not found, 5
// denied, 6 bad handle, 13 a date or time that does not exist). The handle is one of
// the file handles above.
UINT _dos_open(LPCSTR path, UINT mode, int* handle);
UINT _dos_close(int handle);
UINT _dos_getftime(int handle, UINT* date, UINT* time);
UINT _dos_setftime(int handle, UINT date, UINT time);

// ---- The session's environment ----

// The environment block: "NAME=VALUE" texts, each ended by a zero byte, and one more
// zero byte after the last. A session starts with PATH=C:\WINDOWS;C:\WINDOWS\SYSTEM,
// TEMP=C:\WINDOWS\TEMP and windir=C:\WINDOWS.
LPSTR GetDOSEnvironment();
// The value of one variable (the name compared without regard to case), or null. The
// text lives until the environment changes. In namespace crt, beside rand and srand,
// because the host's C library has a getenv of its own.
namespace crt {
LPCSTR getenv(LPCSTR name);
}
