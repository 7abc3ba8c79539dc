#include "win/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/drives.h"
#include "platform/kernel/profile_service.h"
#include "tests/common/kernel_sandbox.h"

namespace {

// Drive C: of a fresh sandbox, reached through the DOS name space as the API does.
class Profiles : public ::testing::Test {
  protected:
    // A new service, so no file of an earlier test is remembered.
    void SetUp() override { win::profile::SetFileAccess(win::profile::DosFileAccess()); }

    std::string OnC(const std::string& name) const { return sandbox_.DriveC() + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) {
        sandbox_.WriteFile(OnC(name), bytes);
    }
    std::string Get(const std::string& name) { return sandbox_.ReadFile(OnC(name)); }
    bool Exists(const std::string& name) { return sandbox_.Exists(OnC(name)); }
    std::string Read(const char* section, const char* key, const char* def,
                     const char* file = "C:\\A.INI", int size = 145) {
        char out[300];
        std::memset(out, 'Z', sizeof out);
        int n = GetPrivateProfileString(section, key, def, out, size, file);
        // The whole result, lists included, up to and with the count's terminator.
        return std::string(out, static_cast<size_t>(n)) + "|" + std::to_string(n);
    }

    test::KernelSandbox sandbox_;
};

TEST_F(Profiles, ReadsValuesListsAndDefaults) {
    Put("A.INI",
        "[Kiv Directory]\r\n[Kiv CurDir]\r\nDEFDIR=c:\\pics\\\r\nDEFATR=*.bmp\r\n"
        "[Kiv DefView]\r\nSMART = \"no\"\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::string want;
    } cases[] = {
        {"kiv curdir", "defdir", "", "c:\\pics\\|8"},
        {"Kiv DefView", "SMART", "", "no|2"},
        {"Kiv DefView", "XS", "dflt", "dflt|4"},
        {"Kiv DefView", "XS", nullptr, "|0"},
        {"Kiv CurDir", nullptr, "", std::string("DEFDIR\0DEFATR\0", 14) + "|14"},
        {nullptr, nullptr, "", std::string("Kiv Directory\0Kiv CurDir\0Kiv DefView\0", 37) + "|37"},
        // A section with no keys is an empty list; a missing one gives the default (the
        // settings-file check).
        {"Kiv Directory", nullptr, "NO", "|0"},
        {"Missing", nullptr, "NO", "NO|2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.section, c.key, c.def), c.want)
            << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)");
    }
    char out[4] = "xyz";
    EXPECT_EQ(GetPrivateProfileString("Kiv CurDir", nullptr, "", out, sizeof out, "C:\\A.INI"), 2);
    // Lists end in two zeros.
    char list[32];
    std::memset(list, 'Z', sizeof list);
    GetPrivateProfileString("Kiv CurDir", nullptr, "", list, sizeof list, "C:\\A.INI");
    EXPECT_EQ(std::string(list, 15), std::string("DEFDIR\0DEFATR\0\0", 15));
    // A missing file reads as an empty one.
    EXPECT_EQ(Read("S", "k", "none", "C:\\NOFILE.INI"), "none|4");
    EXPECT_EQ(Read(nullptr, nullptr, "", "C:\\NOFILE.INI"), "|0");
}

TEST_F(Profiles, CutsResultsToTheBuffer) {
    Put("A.INI", "[S]\r\nlong=abcdefgh\r\nkanji=a\x95\x5C\x95\x5C\r\n[T]\r\n");
    struct Case {
        const char* section;
        const char* key;
        int size;
        std::string want;
    } cases[] = {
        {"S", "long", 5, "abcd|4"},
        {"S", "long", 1, "|0"},
        {"S", "long", 9, "abcdefgh|8"},
        // Never half a double-byte character.
        {"S", "kanji", 3, "a|1"},
        {"S", "kanji", 4, "a\x95\x5C|3"},
        // A list that does not fit: the last name cut, two zeros, size - 2.
        {"S", nullptr, 8, std::string("long\0k\0\0", 8) + "|6"},
        {"S", nullptr, 6, std::string("long\0\0", 6) + "|4"},
        {"S", nullptr, 11, std::string("long\0kanj\0\0", 11) + "|9"},
        {"S", nullptr, 12, std::string("long\0kanji\0\0", 12) + "|11"},
        {nullptr, nullptr, 4, std::string("S\0\0\0", 4) + "|2"},
        {nullptr, nullptr, 2, std::string("\0\0", 2) + "|0"},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'Z', sizeof out);
        int n = GetPrivateProfileString(c.section, c.key, "", out, c.size, "C:\\A.INI");
        // Everything written lies inside the buffer, and the rest of it is untouched.
        std::string got = c.key == nullptr ? std::string(out, static_cast<size_t>(c.size))
                                           : std::string(out, static_cast<size_t>(n) + 1);
        EXPECT_EQ(out[c.size], 'Z') << c.size;
        if (c.key != nullptr) got.pop_back();
        EXPECT_EQ(got + "|" + std::to_string(n), c.want)
            << (c.key ? c.key : "(list)") << " in " << c.size;
    }
    EXPECT_EQ(GetPrivateProfileString("S", "long", "", nullptr, 10, "C:\\A.INI"), 0);
}

TEST_F(Profiles, ReadsNumbersAsWindowsDid) {
    Put("A.INI",
        "[AutoTime]\r\nsec=12\r\ntail=102abc\r\nneg=-5\r\nplus=+7\r\nword=abc\r\nempty=\r\n"
        "big=70000\r\nblank=  42  \r\n");
    struct Case {
        const char* key;
        UINT want;
    } cases[] = {
        {"sec", 12},  {"tail", 102},  {"neg", 0},    {"plus", 7},   {"word", 0},
        {"empty", 1}, {"missing", 1}, {"big", 4464}, {"blank", 42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileInt("AutoTime", c.key, 1, "C:\\A.INI"), c.want) << c.key;
    }
    EXPECT_EQ(GetPrivateProfileInt("AutoTime", "missing", -1, "C:\\A.INI"), 65535);
}

TEST_F(Profiles, WritesCreateDeleteAndKeepTheRest) {
    EXPECT_TRUE(WritePrivateProfileString("Mirevo Save Data", "Label", "@START", "C:\\S.INI"));
    EXPECT_EQ(Get("S.INI"), "[Mirevo Save Data]\r\nLabel=@START\r\n");
    Put("A.INI", "; mine\n[S]\nk=1\nz = 9 \n\n[T]\nt=1");
    EXPECT_TRUE(WritePrivateProfileString("s", "K", "2", "C:\\A.INI"));
    EXPECT_TRUE(WritePrivateProfileString("T", "u", "3", "C:\\A.INI"));
    EXPECT_EQ(Get("A.INI"), "; mine\n[S]\nk=2\nz = 9 \n\n[T]\nt=1\nu=3\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "z", nullptr, "C:\\A.INI"));
    EXPECT_TRUE(WritePrivateProfileString("T", nullptr, nullptr, "C:\\A.INI"));
    EXPECT_EQ(Get("A.INI"), "; mine\n[S]\nk=2\n\n");
    EXPECT_EQ(Read("S", "k", ""), "2|1");
    // Deleting what is not there changes nothing and makes no file.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, "C:\\NEW.INI"));
    EXPECT_FALSE(Exists("NEW.INI"));
    // No temporary file is left beside the ones written.
    EXPECT_EQ(std::system(("test -z \"$(ls '" + sandbox_.DriveC() + "' | grep '~')\"").c_str()), 0);
}

TEST_F(Profiles, BareNamesLiveInTheWindowsDirectory) {
    EXPECT_TRUE(WritePrivateProfileString("Kiv Font", "KIVFON", "YES", "KivWin.ini"));
    EXPECT_TRUE(Exists("WINDOWS/KivWin.ini"));
    // Names match the host's without regard to case.
    EXPECT_EQ(Read("kiv font", "kivfon", "", "KIVWIN.INI"), "YES|3");
    EXPECT_EQ(Read("kiv font", "kivfon", "", "c:\\windows\\kivwin.ini"), "YES|3");
    Put("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    EXPECT_TRUE(WriteProfileString("Mirevo", "Count", "3"));
    EXPECT_EQ(GetProfileInt("mirevo", "count", 0), 3);
    char out[16];
    EXPECT_EQ(GetProfileString("Windows", "load", "x", out, sizeof out), 0);
    EXPECT_EQ(Get("WINDOWS/WIN.INI"), "[windows]\r\nload=\r\n\r\n[Mirevo]\r\nCount=3\r\n");
    // A name with a folder is taken from the current directory (the start folder, D:).
    sandbox_.MakeDir(sandbox_.Work() + "/Script");
    EXPECT_TRUE(WritePrivateProfileString("Mirevo Save Data", "Flag0", "TRUE", "SCRIPT\\DEMO.INI"));
    EXPECT_EQ(sandbox_.ReadFile(sandbox_.Work() + "/Script/DEMO.INI"),
              "[Mirevo Save Data]\r\nFlag0=TRUE\r\n");
}

TEST_F(Profiles, FailedWritesLoseNothing) {
    Put("A.INI", "[S]\r\nk=1\r\n");
    chmod(OnC("A.INI").c_str(), 0640);
    // A read-only drive can be read but never written.
    sandbox_.WriteFile("cd/SETUP.INI", "[S]\r\nk=1\r\n");
    ASSERT_TRUE(win::dos::Mount('R', sandbox_.HostPath("cd"), true));
    EXPECT_EQ(Read("S", "k", "", "R:\\setup.ini"), "1|1");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", "R:\\SETUP.INI"));
    EXPECT_FALSE(WritePrivateProfileString("S", "n", "2", "R:\\NEW.INI"));
    EXPECT_EQ(sandbox_.ReadFile("cd/SETUP.INI"), "[S]\r\nk=1\r\n");
    EXPECT_FALSE(sandbox_.Exists("cd/NEW.INI"));
    // So is a read-only file (no write permission on the host) on a writable drive.
    Put("LOCKED.INI", "[S]\r\nk=1\r\n");
    chmod(OnC("LOCKED.INI").c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", "C:\\LOCKED.INI"));
    EXPECT_EQ(Get("LOCKED.INI"), "[S]\r\nk=1\r\n");
    // Names that would not read back, and places that do not exist.
    EXPECT_FALSE(WritePrivateProfileString("S", "k=x", "2", "C:\\A.INI"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2\r\n[T]", "C:\\A.INI"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", "C:\\NODIR\\A.INI"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", "Q:\\A.INI"));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "2", "C:\\A.INI"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", nullptr));
    EXPECT_EQ(Get("A.INI"), "[S]\r\nk=1\r\n");
    // A folder where the file should be reads as nothing and is never replaced.
    sandbox_.MakeDir(OnC("DIR.INI"));
    EXPECT_EQ(Read("S", "k", "d", "C:\\DIR.INI"), "d|1");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", "C:\\DIR.INI"));
    // A successful write keeps the file's permissions.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "3", "C:\\A.INI"));
    struct stat st;
    ASSERT_EQ(stat(OnC("A.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Several keys in one replace: all are saved, or, when one cannot be, none.
TEST_F(Profiles, SeveralKeysAreWrittenTogetherOrNotAtAll) {
    Put("A.INI", "[S]\r\nold=1\r\nk=1\r\n");
    LPCSTR keys[] = {"k", "new", "old"};
    LPCSTR values[] = {"2", "3", nullptr};
    EXPECT_TRUE(WritePrivateProfileKeys("S", keys, values, 3, "C:\\A.INI"));
    EXPECT_EQ(Get("A.INI"), "[S]\r\nk=2\r\nnew=3\r\n");
    LPCSTR bad_keys[] = {"k", "x=y"};
    LPCSTR bad_values[] = {"9", "1"};
    EXPECT_FALSE(WritePrivateProfileKeys("S", bad_keys, bad_values, 2, "C:\\A.INI"));
    LPCSTR null_key[] = {"k", nullptr};
    EXPECT_FALSE(WritePrivateProfileKeys("S", null_key, bad_values, 2, "C:\\A.INI"));
    EXPECT_EQ(Get("A.INI"), "[S]\r\nk=2\r\nnew=3\r\n");
}

// A file of any shape up to the size limit is read and written whole; past it, or made
// larger than it by a write, it is refused as a failed write and left as it was.
TEST_F(Profiles, FilesOfAnyShapeUpToTheLimit) {
    std::string many;
    for (int i = 0; i < 300000; ++i) many += "[s" + std::to_string(i) + "]\r\n";
    many += "[d]\r\n[D]\r\nk=1\r\n[ d ]\r\n";
    Put("MANY.INI", many);
    EXPECT_TRUE(WritePrivateProfileString("s150000", "k", "v", "C:\\MANY.INI"));
    EXPECT_EQ(Read("S150000", "K", "", "C:\\MANY.INI"), "v|1");
    EXPECT_TRUE(WritePrivateProfileString("d", nullptr, nullptr, "C:\\MANY.INI"));
    std::string expected = many.substr(0, many.find("[d]"));
    expected.insert(expected.find("[s150001]"), "k=v\r\n");
    EXPECT_EQ(Get("MANY.INI"), expected);

    std::string big = "[S]\r\nk=1\r\n; " + std::string((4 << 20) + 1, 'x') + "\r\n";
    Put("BIG.INI", big);
    EXPECT_EQ(Read("S", "k", "d", "C:\\BIG.INI"), "d|1");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", "C:\\BIG.INI"));
    EXPECT_EQ(Get("BIG.INI"), big);
    std::string near = "[S]\r\nk=1\r\n; " + std::string((4 << 20) - 20, 'x') + "\r\n";
    Put("NEAR.INI", near);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", "C:\\NEAR.INI"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", std::string(40, 'y').c_str(), "C:\\NEAR.INI"));
    EXPECT_EQ(Read("S", "k", "", "C:\\NEAR.INI"), "2|1");
}

TEST_F(Profiles, SeesChangesMadeOnDisk) {
    Put("A.INI", "[S]\r\nk=1\r\n");
    EXPECT_EQ(Read("S", "k", ""), "1|1");
    // Same size, written at once: the time may not tell, the bytes do.
    Put("A.INI", "[S]\r\nk=2\r\n");
    EXPECT_EQ(Read("S", "k", ""), "2|1");
    // An old time put back by hand still changes the file's change time.
    struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, OnC("A.INI").c_str(), old, 0), 0);
    EXPECT_EQ(Read("S", "k", ""), "2|1");
    Put("A.INI", "[S]\r\nk=3\r\n");
    ASSERT_EQ(utimensat(AT_FDCWD, OnC("A.INI").c_str(), old, 0), 0);
    EXPECT_EQ(Read("S", "k", ""), "3|1");
    unlink(OnC("A.INI").c_str());
    EXPECT_EQ(Read("S", "k", "gone"), "gone|4");
    // A write works on the file as it is now, not on a remembered one.
    Put("A.INI", "[S]\r\nk=4\r\nm=5\r\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "n", "6", "C:\\A.INI"));
    EXPECT_EQ(Get("A.INI"), "[S]\r\nk=4\r\nm=5\r\nn=6\r\n");
}

}  // namespace
