/*
 * Checks opening, reading, writing, seeking and closing files through DOS handles, with the
 * sandbox's host files as the reference. OpenFile is judged by its result and by the record it
 * fills: the full DOS path in szPathName and the DOS error in nErrCode. Other tests fix the search
 * order for bare names, the refusals on read-only drives and files, and the limit on open handles.
 * Files made early in a test are reused later in it, so the order of the steps matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/drives.h"
#include "tests/common/kernel_sandbox.h"
#include "win/dos.h"

namespace {

class Files : public ::testing::Test {
  protected:
    test::KernelSandbox sandbox_;
};

// Reads from the handle's current position in pieces of 64 bytes until a result is not positive. A
// read that fails at once therefore looks like an empty file, so callers compare with text that is
// not empty.
std::string ReadAll(HFILE h) {
    std::string text;
    char buffer[64];
    for (int n; (n = _lread(h, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

TEST_F(Files, OpenFileStyles) {
    sandbox_.WriteFile("work/Pics/MyPic.Bmp", "picture");
    sandbox_.WriteFile("work/Long Name.txt", "long");
    OFSTRUCT of;

    // OF_CREATE makes (or empties) a file whose handle writes, whatever the access bits.
    HFILE h = OpenFile("pics\\new.txt", &of, OF_CREATE);
    ASSERT_NE(h, HFILE_ERROR);
    // The record holds the path in capitals, while the host file keeps the spelling new.txt inside
    // the existing folder Pics.
    EXPECT_STREQ(of.szPathName, "D:\\PICS\\NEW.TXT");
    EXPECT_EQ(_lwrite(h, "hello", 5), 5);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(sandbox_.ReadFile("work/Pics/new.txt"), "hello");

    h = OpenFile("PICS\\MYPIC.BMP", &of, OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "D:\\PICS\\MYPIC.BMP");
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(_lwrite(h, "x", 1), HFILE_ERROR);  // opened for reading
    EXPECT_EQ(ReadAll(h), "picture");
    _lclose(h);

    h = OpenFile("pics\\new.txt", &of, OF_WRITE);
    char c;
    EXPECT_EQ(_lread(h, &c, 1), HFILE_ERROR);  // opened for writing
    // OF_WRITE keeps the old contents, unlike OF_CREATE: one byte over the start turns "hello"
    // into "Jello".
    EXPECT_EQ(_lwrite(h, "J", 1), 1);
    _lclose(h);
    h = OpenFile("pics\\new.txt", &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    EXPECT_EQ(ReadAll(h), "Jello");
    _lclose(h);

    // The record gives the names DOS uses: the alias of a long name.
    h = OpenFile("long name.txt", &of, OF_READ);
    EXPECT_STREQ(of.szPathName, "D:\\LONGNA~1.TXT");
    _lclose(h);

    h = OpenFile("pics\\mypic.bmp", &of, OF_EXIST);
    EXPECT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);  // OF_EXIST closed it again
    EXPECT_EQ(OpenFile("pics\\none.bmp", &of, OF_EXIST), HFILE_ERROR);
    // Error 2 means that the folder exists but the file does not; error 3 below means that the
    // folder itself is missing.
    EXPECT_EQ(of.nErrCode, 2);
    EXPECT_EQ(OpenFile("none\\x.bmp", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 3);
    EXPECT_EQ(OpenFile("pics", &of, OF_READ), HFILE_ERROR);  // a folder

    // OF_PARSE only works out the name and returns 0, not a handle. The folder x does not exist,
    // so the ".." steps are resolved on the text, without looking at the disk.
    EXPECT_EQ(OpenFile("pics\\..\\x\\..\\later.txt", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "D:\\LATER.TXT");
    EXPECT_FALSE(sandbox_.Exists("work/LATER.TXT"));
    // OF_REOPEN takes its path from the record, which is why the name argument can be null.
    std::strcpy(of.szPathName, "D:\\PICS\\MYPIC.BMP");
    h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
    EXPECT_EQ(ReadAll(h), "picture");
    _lclose(h);

    EXPECT_NE(OpenFile("pics\\new.txt", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_FALSE(sandbox_.Exists("work/Pics/new.txt"));
    EXPECT_EQ(OpenFile("pics\\new.txt", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);

    // A full path too long for szPathName is refused rather than cut.
    std::string deep = "D:";
    while (deep.size() < 130) deep += "\\FOLDER";
    // The loop adds 7 characters at a time to the 2 of "D:" and stops at 2 + 19 * 7 = 135.
    EXPECT_EQ(OpenFile(deep.c_str(), &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("x", nullptr, OF_READ), HFILE_ERROR);
}

TEST_F(Files, ABareNameIsSearchedForInOrder) {
    sandbox_.MakeDir("program");
    // The program directory becomes drive Z:, as the expected path in the table shows.
    ASSERT_TRUE(win::dos::MountProgramDirectory(sandbox_.HostPath("program")));
    sandbox_.MakeDir("tools");
    ASSERT_TRUE(win::dos::Mount('P', sandbox_.HostPath("tools")));
    win::dos::SetSessionVariable("PATH", "C:\\WINDOWS;P:\\ ; C:\\NOWHERE");
    // Listed in search order: current directory, Windows, System, program directory, then PATH.
    // The host spellings differ in case because the lookup must ignore it.
    struct Place {
        const char* host;
        const char* dos;
    } places[] = {
        {"work/Mirevo.ini", "D:\\MIREVO.INI"},
        {"data/mirevo/WINDOWS/mirevo.ini", "C:\\WINDOWS\\MIREVO.INI"},
        {"data/mirevo/WINDOWS/SYSTEM/MIREVO.INI", "C:\\WINDOWS\\SYSTEM\\MIREVO.INI"},
        {"program/MIREVO.INI", "Z:\\MIREVO.INI"},
        {"tools/mirevo.INI", "P:\\MIREVO.INI"},
    };
    // Each file holds its own DOS path, so its text proves which copy was opened. All exist at the
    // start, and deleting the one just found makes the next pass fall through to the next place.
    for (const Place& p : places) sandbox_.WriteFile(p.host, p.dos);
    OFSTRUCT of;
    for (const Place& p : places) {
        HFILE h = OpenFile("MIREVO.INI", &of, OF_READ);
        EXPECT_STREQ(of.szPathName, p.dos);
        EXPECT_EQ(ReadAll(h), p.dos);
        _lclose(h);
        ASSERT_EQ(std::remove(sandbox_.HostPath(p.host).c_str()), 0);
    }
    EXPECT_EQ(OpenFile("MIREVO.INI", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
    // A name with a folder is not searched for; OF_CREATE makes a bare name here.
    sandbox_.WriteFile("data/mirevo/WINDOWS/only.ini", "");
    // Even ".\" counts as a folder and turns the search off, so the copy in C:\WINDOWS is found
    // only by the bare name.
    EXPECT_EQ(OpenFile(".\\only.ini", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_NE(OpenFile("only.ini", &of, OF_EXIST), HFILE_ERROR);
    HFILE h = OpenFile("only.ini", &of, OF_CREATE);
    EXPECT_STREQ(of.szPathName, "D:\\ONLY.INI");
    _lclose(h);
    EXPECT_TRUE(sandbox_.Exists("work/only.ini"));
}

TEST_F(Files, ReadWriteAndSeek) {
    HFILE h = _lcreat("data.bin", 0);
    ASSERT_NE(h, HFILE_ERROR);
    std::vector<char> big(70000, 'a');
    // The sizes below follow from this write: 65535 bytes, back 5 to 65530, and an empty write
    // there makes 65530 the new end. Reading from offset 10 then gives 65530 - 10 = 65520 bytes,
    // fewer than asked for.
    EXPECT_EQ(_lwrite(h, big.data(), 65535), 65535);  // a full 16-bit count
    EXPECT_EQ(_llseek(h, 0, 2), 65535);
    EXPECT_EQ(_llseek(h, -5, 1), 65530);
    EXPECT_EQ(_lwrite(h, "", 0), 0);  // writing nothing cuts the file here
    EXPECT_EQ(_llseek(h, 0, 2), 65530);
    EXPECT_EQ(_llseek(h, -1, 0), HFILE_ERROR);
    EXPECT_EQ(_llseek(h, 0, 3), HFILE_ERROR);
    EXPECT_EQ(_llseek(h, 0, 1), 65530);  // a refused seek leaves the position
    EXPECT_EQ(_llseek(h, 10, 0), 10);
    EXPECT_EQ(_lread(h, big.data(), 65535), 65520);
    EXPECT_EQ(_lread(h, big.data(), 10), 0);   // at the end
    EXPECT_EQ(_llseek(h, 100000, 0), 100000);  // beyond the end is allowed
    EXPECT_EQ(_lread(h, big.data(), 10), 0);
    EXPECT_EQ(_lread(h, nullptr, 10), HFILE_ERROR);
    EXPECT_EQ(_lclose(h), 0);
    // A handle just closed, two numbers below the first file handle (5), a negative one and one
    // above the last (254). All four calls must refuse them.
    for (HFILE bad : {h, 0, 4, -1, 300}) {
        EXPECT_EQ(_lread(bad, big.data(), 1), HFILE_ERROR);
        EXPECT_EQ(_lwrite(bad, "x", 1), HFILE_ERROR);
        EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR);
        EXPECT_EQ(_lclose(bad), HFILE_ERROR);
    }
    h = _lopen("DATA.BIN", READ);
    // Still 65530: seeking to 100000 and reading there did not make the file grow.
    EXPECT_EQ(_llseek(h, 0, 2), 65530);
    _lclose(h);
    EXPECT_EQ(_lopen("missing.bin", READ), HFILE_ERROR);

    // _lcreat with attribute 1: the file is read-only, the handle still writes.
    h = _lcreat("locked.bin", 1);
    EXPECT_EQ(_lwrite(h, "abc", 3), 3);
    _lclose(h);
    // The attribute counts from the next open on, so neither _lopen for writing nor a second
    // _lcreat gets through, while reading does.
    EXPECT_EQ(_lopen("locked.bin", WRITE), HFILE_ERROR);
    EXPECT_EQ(_lcreat("locked.bin", 0), HFILE_ERROR);
    EXPECT_NE(_lopen("locked.bin", READ), HFILE_ERROR);
}

TEST_F(Files, ReadOnlyMountsAndFilesRefuseWriting) {
    sandbox_.WriteFile("cd/DISK1.ID", "disk1");
    sandbox_.MakeDir("cd/SUB");
    ASSERT_TRUE(win::dos::Mount('R', sandbox_.HostPath("cd"), true));
    OFSTRUCT of;
    HFILE h = OpenFile("R:\\disk1.id", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(ReadAll(h), "disk1");
    // The date is a valid one, 1 January 1992, so code 5 (access denied) comes from the read-only
    // drive and not from the value.
    EXPECT_EQ(_dos_setftime(h, (12 << 9) | (1 << 5) | 1, 0), 5u);
    _lclose(h);
    for (UINT style : {OF_WRITE, OF_READWRITE, OF_CREATE, OF_DELETE}) {
        EXPECT_EQ(OpenFile("R:\\disk1.id", &of, style), HFILE_ERROR) << style;
        EXPECT_EQ(of.nErrCode, 5) << style;
    }
    EXPECT_EQ(OpenFile("R:\\new.txt", &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(_lcreat("R:\\new.txt", 0), HFILE_ERROR);
    EXPECT_EQ(_lopen("R:\\disk1.id", READ_WRITE), HFILE_ERROR);
    int dos_handle = -1;
    EXPECT_EQ(_dos_open("R:\\disk1.id", WRITE, &dos_handle), 5u);
    EXPECT_EQ(_mkdir("R:\\NEW"), -1);
    EXPECT_EQ(_rmdir("R:\\SUB"), -1);
    EXPECT_EQ(_unlink("R:\\DISK1.ID"), -1);
    EXPECT_EQ(_rename("R:\\DISK1.ID", "R:\\DISK2.ID"), -1);
    // Return codes alone would not show a change made before the refusal, so the host files are
    // checked as well.
    EXPECT_EQ(sandbox_.ReadFile("cd/DISK1.ID"), "disk1");
    EXPECT_TRUE(sandbox_.Exists("cd/SUB"));
    find_t f;
    ASSERT_EQ(_dos_findfirst("R:\\*.ID", 0, &f), 0u);
    // The host file itself is writable; the read-only bit comes from the mount.
    EXPECT_EQ(f.attrib, _A_ARCH | _A_RDONLY);

    // A file without write permission is read-only on a writable drive too.
    sandbox_.WriteFile("work/ro.txt", "keep");
    chmod(sandbox_.HostPath("work/ro.txt").c_str(), 0444);
    EXPECT_EQ(OpenFile("ro.txt", &of, OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 5);
    // Removing a file needs write permission on its folder, not on the file, so the host would
    // allow this and the layer has to refuse it.
    EXPECT_EQ(OpenFile("ro.txt", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(sandbox_.ReadFile("work/ro.txt"), "keep");
}

TEST_F(Files, NothingButRegularFilesOpensAndHandlesRunOut) {
    ASSERT_EQ(mkfifo(sandbox_.HostPath("work/pipe").c_str(), 0644), 0);
    OFSTRUCT of;
    // A pipe with no writer would block the program for ever; it is refused at once.
    EXPECT_EQ(OpenFile("pipe", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile("pipe", &of, OF_CREATE), HFILE_ERROR);

    sandbox_.WriteFile("work/f.txt", "x");
    std::vector<HFILE> open;
    // Handles are kept open on purpose until _lopen fails, which is what ends the loop. Error 4
    // below is DOS's code for too many open files.
    for (HFILE h; (h = _lopen("f.txt", READ)) != HFILE_ERROR;) open.push_back(h);
    EXPECT_EQ(open.size(), 250u);  // handles 5 to 254
    EXPECT_EQ(OpenFile("f.txt", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 4);
    // With the table full, this leaves exactly one number free, so the next open must return that
    // one.
    _lclose(open[7]);
    EXPECT_EQ(OpenFile("f.txt", &of, OF_READ), open[7]);  // the lowest free number
}

}  // namespace
