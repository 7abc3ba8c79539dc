// The drive table: which host folder each DOS drive letter stands for, each drive's
// current directory, the current drive, and the program's directory. Set up on first
// use: C: is the per-user folder $XDG_DATA_HOME/mirevo/ (WINDOWS\, WINDOWS\SYSTEM\,
// WINDOWS\TEMP\ and WINDOWS\WIN.INI made on first run) and the host's working folder
// becomes the start drive and directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::dos {

struct Drive {
    std::string root;  // real host path of the folder, without a final "/"; empty: none
    bool read_only = false;
    std::vector<std::string> directory;  // current directory, one DOS name per level
    // A set of disks that take turns in the drive (real host paths); root is disk
    // number disk (from 1). Empty for a drive of one folder.
    std::vector<std::string> disks;
    int disk = 0;
    bool automatic = false;  // mounted for a host path (HostToDosPath), so it may be given back
    unsigned long long last_used = 0;  // when a path on it was last resolved

    bool Mounted() const { return !root.empty(); }
};

// Drive numbers count from 0 for A:. Each call of a DOS service sets the table up first.
Drive* GetDrive(int drive);
int CurrentDrive();
void SetCurrentDrive(int drive);

// Mounts a host folder (made absolute and real, symlinks resolved) as a drive, replacing
// what the letter stood for. False when the letter is not A-Z or the folder is missing.
bool Mount(char letter, std::string_view host_dir, bool read_only = false);
void Unmount(char letter);
struct MountSpec {
    char letter;  // upper case
    std::string host_dir;
    bool read_only;
    // "X:=DIR1,DIR2,...": a set of disks, host_dir the whole text after "=".
    std::vector<std::string> disks;
};
// Mounts what the option says: a folder, or a set of disks with the first in the drive
// (a text that is itself a folder is one folder, even with commas in its name).
bool Mount(const MountSpec& spec);
// Puts disk number disk (from 1) of the drive's set in the drive: the drive's root
// becomes that folder and its current directory the root. False when the drive has no
// set or no such disk.
bool ChangeDisk(char letter, int disk);
// The disk after the one in the drive (the first after the last); 0 without a set.
int NextDisk(char letter);
// The first drive that holds a set of disks, or 0.
char FirstDiskSetDrive();
// "A:N" for each drive whose set has another disk than the first in it, as the
// --disk option takes it again.
std::vector<std::string> DiskOptions();

// Mounts a folder as the next free letter from D: on; 0 when none is free.
char MountNextFree(std::string_view host_dir, bool read_only = false);

// "X:=DIR" or "X:=DIR:ro", as the --mount option writes it, or "X:=DIR1,DIR2,...[:ro]"
// for a set of disks; empty when malformed.
std::optional<MountSpec> ParseMount(std::string_view spec);

// The program's own folder, mounted read-only as Z:, which becomes the program's
// directory for the file search of OpenFile.
bool MountProgramDirectory(std::string_view host_dir);
// "Z:\" once mounted; empty before.
std::string ProgramDirectory();

// The DOS path (code page 932) of a host path; a folder outside every mount is mounted
// as the next free letter first (the path's folder, or the path itself if it is one).
// When none is free, the letter such a mount holds that was used longest ago, has no
// open file and is not the current drive is given back and taken. Names that are not
// 8.3 come out as their short aliases. Empty when no letter can be had.
std::optional<std::string> HostToDosPath(std::string_view host_path);

// The session's environment ("NAME=VALUE", code page 932). A null value removes it.
void SetSessionVariable(std::string_view name, const char* value);

// Forgets drives, open files, searches and the environment; the next DOS service sets
// everything up again from the host's environment and working folder (tests use this).
void ResetDosState();

// Marks the drive as used now (see HostToDosPath).
void TouchDrive(int drive);

// True when the host path lies inside root (a real path without a final "/").
bool IsInsideRoot(std::string_view root, std::string_view host_path);

}  // namespace win::dos
