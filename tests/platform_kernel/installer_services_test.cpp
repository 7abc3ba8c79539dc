// What installers need of the layer: a file written whole or not at all, sets of disks
// in one drive, the user's program mappings, and the programs a restarted session starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/kernel/drives.h"
#include "platform/kernel/tasks.h"
#include "tests/common/kernel_sandbox.h"
#include "win/windows.h"

namespace {

namespace fs = std::filesystem;

// The context passed through WriteFileWhole to FillWith: the text to write and the result to
// return. A date of 0 means that the stamp is not set.
struct Fill {
    const char* text;
    BOOL result;
    UINT date = 0, time = 0;
};

// Called with the open handle of the file being written. It writes its text before returning, even
// when the result is FALSE, so a refused fill leaves half-done work that must not show. The stamp
// comes after the text because writing updates a file's time on the host.
BOOL FillWith(HFILE file, void* context) {
    auto* fill = static_cast<Fill*>(context);
    _lwrite(file, fill->text, static_cast<UINT>(lstrlen(fill->text)));
    if (fill->date) _dos_setftime(file, fill->date, fill->time);
    return fill->result;
}

class InstallerServices : public ::testing::Test {
  protected:
    // TearDown runs before the fixture's members are destroyed, so the tasks are reset while the
    // sandbox still exists.
    void TearDown() override { win::tasks::ResetTasks(); }
    test::KernelSandbox sandbox_;
};

TEST_F(InstallerServices, AFileIsWrittenWholeOrLeftAsItWas) {
    sandbox_.WriteFile(sandbox_.Work() + "/OLD.TXT", "old");
    sandbox_.MakeDir(sandbox_.Work() + "/FOLDER");
    sandbox_.MakeDir(sandbox_.Root() + "/ro");
    sandbox_.WriteFile(sandbox_.Root() + "/ro/KEPT.TXT", "kept");
    ASSERT_TRUE(win::dos::Mount('R', sandbox_.Root() + "/ro", true));
    // Rows share one sandbox and run in order. The first turns OLD.TXT into "new", and the second,
    // whose fill returns FALSE, must give 29 and leave that "new" in place. A null host skips the
    // check of the contents.
    struct Case {
        const char* path;
        Fill fill;
        UINT error;
        const char* host;  // what the file holds afterwards ("" missing)
    } cases[] = {
        {"D:\\OLD.TXT", {"new", TRUE}, 0, "new"},
        {"D:\\OLD.TXT", {"half", FALSE}, 29, "new"},
        {"D:\\MADE.TXT", {"made", FALSE}, 29, ""},
        {"D:\\FOLDER", {"x", TRUE}, 5, nullptr},
        {"R:\\KEPT.TXT", {"x", TRUE}, 5, nullptr},
        {"D:\\NO\\SUCH.TXT", {"x", TRUE}, 3, nullptr},
        {"D:\\DATED.TXT",
         {"dated", TRUE, (15 << 9) | (3 << 5) | 4, (5 << 11) | (6 << 5) | 4},
         0,
         "dated"},
    };
    // Not const, because the address of the row's fill is passed on as a plain void pointer.
    for (Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WriteFileWhole(c.path, FillWith, &c.fill), c.error);
        if (c.host) {
            // Drops the three characters of "D:\", so "D:\OLD.TXT" becomes "OLD.TXT" in the host
            // folder behind D:.
            std::string name = std::string(c.path).substr(3);
            EXPECT_EQ(sandbox_.ReadFile(sandbox_.Work() + "/" + name), c.host);
        }
    }
    EXPECT_EQ(sandbox_.ReadFile(sandbox_.Root() + "/ro/KEPT.TXT"), "kept");
    // The date and time given to the handle are the file's after the replace.
    int handle = -1;
    ASSERT_EQ(_dos_open("D:\\DATED.TXT", READ, &handle), 0u);
    UINT date = 0, time = 0;
    EXPECT_EQ(_dos_getftime(handle, &date, &time), 0u);
    _dos_close(handle);
    // The stamp is 4 March 1995, 05:06:08: 15 years after 1980, and 4 steps of two seconds.
    EXPECT_EQ(date, (15u << 9) | (3u << 5) | 4u);
    EXPECT_EQ(time, (5u << 11) | (6u << 5) | 4u);
    // No temporary file stays beside what was written.
    int entries = 0;
    // Only regular files are counted, so FOLDER adds nothing. MADE.TXT must be absent too, since
    // its fill failed.
    for (const auto& e : fs::directory_iterator(sandbox_.Work())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2);  // OLD.TXT and DATED.TXT
}

TEST_F(InstallerServices, ASetOfDisksTakesTurnsInOneDrive) {
    // Both disks have the same layout, and ID.TXT holds the disk's own name, so reading it tells
    // which disk is in the drive.
    for (const char* disk : {"d1", "d2"}) {
        sandbox_.MakeDir(sandbox_.Root() + "/" + disk + "/SUB");
        sandbox_.WriteFile(sandbox_.Root() + "/" + disk + "/ID.TXT", disk);
    }
    // The comma separates the disks, and ":ro" at the end applies to the mount as a whole. The
    // lower-case letter comes back as 'A'.
    auto spec = win::dos::ParseMount("a:=" + sandbox_.Root() + "/d1," + sandbox_.Root() + "/d2:ro");
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->letter, 'A');
    EXPECT_TRUE(spec->read_only);
    ASSERT_EQ(spec->disks.size(), 2u);
    ASSERT_TRUE(win::dos::Mount(*spec));
    EXPECT_EQ(win::dos::FirstDiskSetDrive(), 'A');
    // Disks are numbered from 1, and NextDisk only names the one that would follow. It gives 2
    // while disk 1 is in, and wraps round to 1 once disk 2 is.
    EXPECT_EQ(win::dos::NextDisk('A'), 2);
    // The buffer is zeroed and at most 15 of its 16 bytes are read, so the text stays terminated.
    // "(none)" keeps a failed open apart from an empty file.
    auto read = [](LPCSTR path) {
        char text[16] = {};
        HFILE f = _lopen(path, READ);
        if (f == HFILE_ERROR) return std::string("(none)");
        _lread(f, text, sizeof text - 1);
        _lclose(f);
        return std::string(text);
    };
    EXPECT_EQ(read("A:\\ID.TXT"), "d1");
    // SUB exists on both disks, so the return to the root after the change can't be explained by a
    // missing folder.
    EXPECT_EQ(_chdir("A:\\SUB"), 0);
    EXPECT_TRUE(win::dos::DiskOptions().empty());
    ASSERT_TRUE(win::dos::ChangeDisk('a', 2));
    EXPECT_EQ(read("A:\\ID.TXT"), "d2");
    // A new disk is read from its root.
    char directory[MAXDIR] = "x";
    EXPECT_EQ(getcurdir(1, directory), 0);
    EXPECT_STREQ(directory, "");
    EXPECT_EQ(win::dos::NextDisk('A'), 1);
    // Only a drive that has left its first disk is listed; before the change the list was empty.
    EXPECT_EQ(win::dos::DiskOptions(), std::vector<std::string>{"A:2"});
    // A disk number beyond the set is refused, and so is a drive without a set, for which NextDisk
    // gives 0.
    EXPECT_FALSE(win::dos::ChangeDisk('A', 3));
    EXPECT_FALSE(win::dos::ChangeDisk('C', 1));
    EXPECT_EQ(win::dos::NextDisk('C'), 0);
    // A missing disk refuses the whole set; a folder whose name has a comma is one folder.
    auto missing = win::dos::ParseMount("B:=" + sandbox_.Root() + "/d1," + sandbox_.Root() + "/no");
    // Parsing accepts a disk folder that does not exist; it is Mount that refuses it.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(win::dos::Mount(*missing));
    sandbox_.MakeDir(sandbox_.Root() + "/a,b");
    auto comma = win::dos::ParseMount("B:=" + sandbox_.Root() + "/a,b");
    ASSERT_TRUE(comma);
    EXPECT_TRUE(win::dos::Mount(*comma));
    // GetDrive counts from 0, so 1 is B:. An empty disks list marks a plain folder mount, not a
    // set of one.
    EXPECT_TRUE(win::dos::GetDrive(1)->disks.empty());
    // An empty name between two commas makes the whole text invalid.
    EXPECT_FALSE(win::dos::ParseMount("B:=" + sandbox_.Root() + "/d1,,x"));
}

TEST_F(InstallerServices, TheUsersMappingsStartHostProgramsWithHostPaths) {
    std::string file = sandbox_.ConfigHome() + "/programs.ini";
    sandbox_.WriteFile(file,
                       "; DOS name = host program\r\n[Programs]\r\n"
                       "Toucher.exe = touch\r\n"
                       "QUOTED=\"touch\" -c\r\n"
                       "broken line\r\n"
                       "EMPTY.EXE=\r\n");
    // Two of the four lines count: one has no "=", and EMPTY.EXE names no program. A missing file
    // gives 0, like a file with no mappings.
    EXPECT_EQ(win::tasks::ReadUserMappings(file), 2);
    EXPECT_EQ(win::tasks::ReadUserMappings(sandbox_.ConfigHome() + "/missing.ini"), 0);
    // The mapping is found by file name alone, whatever folder or case the command uses. The DOS
    // paths in the arguments must reach touch as host paths, or the two files would not appear
    // where the test looks. A result of 32 or more means started, and 2 below means not found.
    EXPECT_GE(WinExec("C:\\ANY\\TOUCHER.EXE D:\\MADE.TXT C:\\WINDOWS\\TOO.TXT", 1), 32u);
    EXPECT_EQ(WinExec("EMPTY.EXE", 1), 2u);
    EXPECT_EQ(WinExec("OTHER.EXE", 1), 2u);
    // -c: touch makes no file, so nothing appears under this name.
    EXPECT_GE(WinExec("QUOTED.EXE D:\\NOT.TXT", 1), 32u);
    // WinExec returns without waiting for touch to finish, so both files are polled for, up to 200
    // times 10 ms, about two seconds. The loop gives no verdict; the checks after it do.
    for (int i = 0; i < 200 && !(sandbox_.Exists(sandbox_.Work() + "/MADE.TXT") &&
                                 sandbox_.Exists(sandbox_.DriveC() + "/WINDOWS/TOO.TXT"));
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sandbox_.Exists(sandbox_.Work() + "/MADE.TXT"));
    EXPECT_TRUE(sandbox_.Exists(sandbox_.DriveC() + "/WINDOWS/TOO.TXT"));
    EXPECT_FALSE(sandbox_.Exists(sandbox_.Work() + "/NOT.TXT"));
}

TEST_F(InstallerServices, ARestartStartsWhatWinIniNames) {
    struct Case {
        const char* load;
        const char* run;
        bool program;
        const char* command_line;
        std::vector<std::string> others;
    } cases[] = {
        {"", "", false, "", {}},
        {"",
         "C:\\TEMP\\MIREVO.EXE C:\\TEMP\\INSTALL.BAC /show-min",
         true,
         "C:\\TEMP\\INSTALL.BAC /show-min",
         {}},
        {"clock.exe",
         "mirevo.exe a.bac notepad.exe b.txt",
         true,
         "a.bac",
         {"clock.exe", "notepad.exe b.txt"}},
        {"", "mirevo", true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        // Both keys are written for each row, even when empty, so that nothing from the row before
        // is read again.
        WriteProfileString("windows", "load", c.load);
        WriteProfileString("windows", "run", c.run);
        win::tasks::RestartPrograms plan = win::tasks::ReadRestartPrograms();
        EXPECT_EQ(plan.program, c.program);
        EXPECT_EQ(plan.command_line, c.command_line);
        // The order counts here: programs from load come before those from run, and each keeps its
        // arguments.
        EXPECT_EQ(plan.others, c.others);
    }
}

}  // namespace
