/*
 * Checks the DOS-style calls for drives, directories, searches, file times and the environment
 * against a folder tree on the host. A test builds host files through the sandbox, makes calls
 * with DOS paths, then compares the return codes with what the host tree or a second call shows.
 * The host folder work is the root of D:, where the tests start. Current drive and directories
 * persist between calls within a test, so many statements and table rows depend on the ones before
 * them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/drives.h"
#include "tests/common/kernel_sandbox.h"
#include "win/dos.h"

using namespace std::string_literals;

namespace {

class DosServices : public ::testing::Test {
  protected:
    test::KernelSandbox sandbox_;
};

// Folds the return code and the directory into one string, so a table row can expect a failure as
// "-1". The buffer starts as "unchanged" so that a call which reports success without writing
// anything is noticed.
std::string CurDir(int drive) {
    char dir[MAXDIR] = "unchanged";
    if (getcurdir(drive, dir) != 0) return "-1";
    return dir;
}

TEST_F(DosServices, DrivesAndCurrentDirectories) {
    sandbox_.MakeDir("work/Pics/Long Folder Name");
    // getdisk and setdisk count from 0, so 3 is D:. getcurdir counts from 1 and takes 0 for the
    // current drive.
    EXPECT_EQ(getdisk(), 3);
    EXPECT_EQ(CurDir(0), "");
    // A drive that does not exist leaves the current drive, as the program checks.
    EXPECT_EQ(setdisk(16), 26);
    // setdisk returns the number of drives even when it refuses the change, so only getdisk tells
    // whether the drive moved.
    EXPECT_EQ(getdisk(), 3);
    setdisk(2);
    EXPECT_EQ(getdisk(), 2);

    // Rows run in order and build on each other: D: goes to PICS, then by a relative name to
    // PICS\LONGFO~1, then back up to PICS. A row that fails expects the directory left by the row
    // before it.
    struct Case {
        const char* path;
        int result;
        int drive;  // getcurdir's number: 1 is A:
        const char* directory;
    } cases[] = {
        {"D:\\pics", 0, 4, "PICS"},
        {"d:long folder name", 0, 4, "PICS\\LONGFO~1"},  // relative to D:'s directory
        {"D:..", 0, 4, "PICS"},
        {"c:\\windows\\system\\", 0, 3, "WINDOWS\\SYSTEM"},
        {"..", 0, 3, "WINDOWS"},  // the current drive is C:
        {"\\", 0, 3, ""},
        {"c:\\windows\\win.ini", -1, 3, ""},  // a file
        {"c:\\nothing", -1, 3, ""},
        {"q:\\", -1, 17, "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_chdir(c.path), c.result) << c.path;
        EXPECT_EQ(CurDir(c.drive), c.directory) << c.path;
        EXPECT_EQ(getdisk(), 2) << c.path;  // changing directory never changes the drive
    }
    // C: is at its root while D: is still in PICS, because each of the two drives keeps its own
    // directory.
    EXPECT_EQ(CurDir(0), "");
    EXPECT_EQ(CurDir(4), "PICS");
    EXPECT_EQ(getcurdir(0, nullptr), -1);

    sandbox_.MakeDir("cd");
    ASSERT_TRUE(win::dos::Mount('R', sandbox_.HostPath("cd"), true));
    // GetDriveType counts from 0: 2 is C:, 17 is R: and 16 is Q:, which has no mount and gives 0.
    // The read-only mount is the one reported as remote.
    EXPECT_EQ(GetDriveType(2), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType(17), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveType(16), 0);
    EXPECT_EQ(GetDriveType(-1), 0);
}

TEST_F(DosServices, MakeRemoveDeleteAndRename) {
    sandbox_.WriteFile("work/full/file.txt", "x");
    sandbox_.WriteFile("work/old.txt", "x");
    sandbox_.WriteFile("work/taken.txt", "x");
    sandbox_.WriteFile("work/locked.txt", "x");
    // The host lets a file without write permission be removed from a writable folder, so the
    // refusal of _unlink below has to come from the layer.
    chmod(sandbox_.HostPath("work/locked.txt").c_str(), 0444);
    sandbox_.MakeDir("work/empty");
    sandbox_.MakeDir("work/here/deeper");
    // This makes the bare name "new" below land in here\deeper, and is also what keeps \here from
    // being removed. Paths with a leading backslash still start at the root of D:.
    ASSERT_EQ(_chdir("here\\deeper"), 0);

    EXPECT_EQ(_mkdir("new"), 0);
    EXPECT_TRUE(sandbox_.Exists("work/here/deeper/new"));
    EXPECT_EQ(_mkdir("NEW"), -1);  // exists already, in another case
    // A trailing backslash is accepted, but a missing parent is not created, as the next call
    // shows. The folder is moved by the last rename.
    EXPECT_EQ(_mkdir("\\made\\"), 0);
    EXPECT_EQ(_mkdir("\\no\\such"), -1);
    EXPECT_EQ(_mkdir("\\bad*name"), -1);

    EXPECT_EQ(_rmdir("\\full"), -1);  // not empty
    EXPECT_EQ(_rmdir("\\here"), -1);  // holds the current directory
    EXPECT_EQ(_rmdir("\\"), -1);
    EXPECT_EQ(_rmdir("\\full\\file.txt"), -1);
    EXPECT_EQ(_rmdir("\\EMPTY"), 0);
    EXPECT_FALSE(sandbox_.Exists("work/empty"));

    EXPECT_EQ(_unlink("\\full"), -1);
    EXPECT_EQ(_unlink("\\locked.txt"), -1);  // read-only
    EXPECT_EQ(_unlink("\\missing.txt"), -1);
    EXPECT_EQ(_unlink("\\FULL\\FILE.TXT"), 0);
    EXPECT_FALSE(sandbox_.Exists("work/full/file.txt"));

    // An existing target is refused rather than replaced, so old.txt is still there for the
    // successful rename below.
    EXPECT_EQ(_rename("\\old.txt", "\\taken.txt"), -1);
    EXPECT_EQ(_rename("\\old.txt", "c:\\old.txt"), -1);  // another drive
    EXPECT_EQ(_rename("\\missing.txt", "\\x.txt"), -1);
    // The old name is matched without regard to case, while the new one reaches the host spelled
    // as given.
    EXPECT_EQ(_rename("\\OLD.TXT", "\\New.txt"), 0);
    EXPECT_EQ(sandbox_.ReadFile("work/New.txt"), "x");
    EXPECT_EQ(_rename("\\made", "\\here\\moved"), 0);
    EXPECT_TRUE(sandbox_.Exists("work/here/moved"));
}

// Sorting looks at the name alone, but equality also compares the attributes, so a wrong attribute
// fails the test.
struct Listed {
    std::string name;
    unsigned attrib;
    bool operator<(const Listed& o) const { return name < o.name; }
    bool operator==(const Listed& o) const = default;
};

// Runs a search to its end. The loop starts with the code from _dos_findfirst, so a failed start
// gives an empty list, and the same find_t must go to each following call because it holds the
// search's place.
std::vector<Listed> Find(const char* pattern, UINT mask, UINT* first_error = nullptr) {
    std::vector<Listed> found;
    find_t f;
    UINT error = _dos_findfirst(pattern, mask, &f);
    if (first_error) *first_error = error;
    for (UINT e = error; e == 0; e = _dos_findnext(&f)) found.push_back({f.name, f.attrib});
    return found;
}

// The mask adds kinds to a listing and does not filter by them: ordinary and read-only files
// appear even for _A_NORMAL, while folders, hidden files (a leading dot on the host) and system
// entries (the pipe) need their own bit.
TEST_F(DosServices, DirectorySearchHonoursTheAttributeMask) {
    sandbox_.WriteFile("work/show/a.txt", "12345");
    sandbox_.WriteFile("work/show/ro.txt", "");
    chmod(sandbox_.HostPath("work/show/ro.txt").c_str(), 0444);
    sandbox_.WriteFile("work/show/.secret", "");
    sandbox_.WriteFile("work/show/README", "");
    sandbox_.WriteFile("work/show/My Picture.bmp", "");
    sandbox_.MakeDir("work/show/sub");
    ASSERT_EQ(mkfifo(sandbox_.HostPath("work/show/pipe").c_str(), 0644), 0);
    // What an interrupted write left behind is nobody's file: no listing shows it.
    sandbox_.WriteFile("work/show/a.txt.~Ab12Cd", "half");

    constexpr unsigned kFile = _A_ARCH;
    struct Case {
        const char* pattern;
        UINT mask;
        std::vector<Listed> expected;
    } cases[] = {
        {"show\\*.*",
         _A_NORMAL,
         {{"A.TXT", kFile},
          {"MYPICT~1.BMP", kFile},
          {"README", kFile},
          {"RO.TXT", kFile | _A_RDONLY}}},
        {"show\\*.*",
         _A_SUBDIR,
         {{".", _A_SUBDIR},
          {"..", _A_SUBDIR},
          {"A.TXT", kFile},
          {"MYPICT~1.BMP", kFile},
          {"README", kFile},
          {"RO.TXT", kFile | _A_RDONLY},
          {"SUB", _A_SUBDIR}}},
        {"show\\*.*",
         _A_HIDDEN | _A_SYSTEM,
         {{"A.TXT", kFile},
          {"MYPICT~1.BMP", kFile},
          {"PIPE", _A_SYSTEM},
          {"README", kFile},
          {"RO.TXT", kFile | _A_RDONLY},
          {"SECRET~1", kFile | _A_HIDDEN}}},
        {"show\\*.txt", _A_NORMAL, {{"A.TXT", kFile}, {"RO.TXT", kFile | _A_RDONLY}}},
        {"show\\?.*", _A_NORMAL, {{"A.TXT", kFile}}},
        {"show\\*",
         _A_SUBDIR,
         {{".", _A_SUBDIR},
          {"..", _A_SUBDIR},
          {"README", kFile},
          {"SUB", _A_SUBDIR}}},  // "*" alone: no extension
        {"show\\my picture.bmp", _A_NORMAL, {{"MYPICT~1.BMP", kFile}}},
        {"show\\sub", _A_NORMAL, {}},  // a folder, not asked for
        {"show\\sub", _A_SUBDIR, {{"SUB", _A_SUBDIR}}},
        {"show\\*.xyz", _A_SUBDIR, {}},
        {"d:\\*.*", _A_SUBDIR, {{"SHOW", _A_SUBDIR}}},  // no "." or ".." at the root
    };
    for (const Case& c : cases) {
        std::vector<Listed> found = Find(c.pattern, c.mask);
        std::vector<Listed> sorted = found;
        // The order of files is not part of the check, so both lists are sorted. When "." comes
        // first, the first two entries are left in place, which means ".." must be the second.
        std::sort(sorted.begin() + (found.size() > 1 && found[0].name == "." ? 2 : 0),
                  sorted.end());
        EXPECT_EQ(found.size(), c.expected.size()) << c.pattern << " " << c.mask;
        std::vector<Listed> expected = c.expected;
        std::sort(expected.begin() + (expected.size() > 1 && expected[0].name == "." ? 2 : 0),
                  expected.end());
        EXPECT_EQ(sorted, expected) << c.pattern << " " << c.mask;
    }
    UINT error = 0;
    // An existing folder with no match gives 18 (no more files), a missing folder gives 3 (path
    // not found).
    Find("show\\*.xyz", 0, &error);
    EXPECT_EQ(error, 18u);
    Find("nowhere\\*.*", 0, &error);
    EXPECT_EQ(error, 3u);
    find_t f;
    ASSERT_EQ(_dos_findfirst("show\\a.txt", 0, &f), 0u);
    EXPECT_EQ(f.size, 5);
    EXPECT_EQ(_dos_findnext(&f), 18u);
    EXPECT_EQ(_dos_findnext(&f), 18u);
}

// A date packs year minus 1980, month and day as 7, 4 and 5 bits; a time packs hour, minute and
// half the seconds. For 23:59:58 the last field is 58 / 2 = 29, so odd seconds can't be expressed.
TEST_F(DosServices, FileDateAndTimeRoundTrip) {
    sandbox_.WriteFile("work/file.txt", "x");
    sandbox_.WriteFile("work/old.txt", "x");
    struct utimbuf old_time = {0, 0};  // 1970: before DOS's first date
    utime(sandbox_.HostPath("work/old.txt").c_str(), &old_time);
    int h = -1;
    // Opened only for reading, yet _dos_setftime is expected to work through this handle.
    ASSERT_EQ(_dos_open("file.txt", READ, &h), 0u);
    struct Case {
        UINT date, time;
        UINT result;
    } cases[] = {
        {(45 << 9) | (6 << 5) | 30, (23 << 11) | (59 << 5) | 29, 0},  // 2025-06-30 23:59:58
        {(12 << 9) | (2 << 5) | 29, (12 << 11) | (34 << 5) | 28, 0},  // 1992-02-29 12:34:56
        {(0 << 9) | (1 << 5) | 1, 0, 0},                              // 1980-01-01 00:00:00
        {(12 << 9) | (13 << 5) | 1, 0, 13},                           // month 13
        {(13 << 9) | (2 << 5) | 29, 0, 13},                           // 29 February 1993
        {(12 << 9) | (1 << 5) | 1, (24 << 11), 13},                   // hour 24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(_dos_setftime(h, c.date, c.time), c.result);
        if (c.result != 0) continue;
        UINT date = 0, time = 0;
        EXPECT_EQ(_dos_getftime(h, &date, &time), 0u);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
        // The search must report the new stamp while the handle is still open.
        find_t f;
        ASSERT_EQ(_dos_findfirst("FILE.TXT", 0, &f), 0u);
        EXPECT_EQ(f.wr_date, c.date);
        EXPECT_EQ(f.wr_time, c.time);
    }
    EXPECT_EQ(_dos_close(h), 0u);
    EXPECT_EQ(_dos_close(h), 6u);
    UINT date = 0, time = 0;
    EXPECT_EQ(_dos_getftime(h, &date, &time), 6u);
    ASSERT_EQ(_dos_open("old.txt", READ, &h), 0u);
    EXPECT_EQ(_dos_getftime(h, &date, &time), 0u);
    // The 1970 time is raised to the earliest value the format can hold, 1980-01-01 00:00:00.
    EXPECT_EQ(date, (1u << 5) | 1u);
    EXPECT_EQ(time, 0u);
    EXPECT_EQ(_dos_open("missing.txt", READ, &h), 2u);
}

TEST_F(DosServices, WindowsDirectoriesAndEnvironment) {
    char buffer[145];
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
    std::strcpy(buffer, "keep");
    // On success the result is the length without the terminator, 10 here. The refusal counts the
    // terminator, hence 11, and leaves the buffer alone.
    EXPECT_EQ(GetWindowsDirectory(buffer, 10), 11);  // too small: the size it needs
    EXPECT_STREQ(buffer, "keep");

    // The entries are separated by single NULs and end with two, so the block is copied by length.
    // The three entries and both final NULs take 74 bytes, which 80 covers.
    std::string block(GetDOSEnvironment(), 80);
    EXPECT_EQ(block.substr(0, block.find("\0\0"s)),
              "PATH=C:\\WINDOWS;C:\\WINDOWS\\SYSTEM\0TEMP=C:\\WINDOWS\\TEMP\0windir=C:\\WINDOWS"s);
    EXPECT_STREQ(crt::getenv("temp"), "C:\\WINDOWS\\TEMP");
    // A null value removes the variable. Names are matched without regard to case, as the set of
    // "Temp" and the read of "TEMP" show.
    win::dos::SetSessionVariable("TEMP", nullptr);
    EXPECT_EQ(crt::getenv("TEMP"), nullptr);
    win::dos::SetSessionVariable("Temp", "D:\\TMP");
    EXPECT_STREQ(crt::getenv("TEMP"), "D:\\TMP");
    EXPECT_STREQ(crt::getenv("windir"), "C:\\WINDOWS");
    EXPECT_EQ(crt::getenv(nullptr), nullptr);
}

}  // namespace
