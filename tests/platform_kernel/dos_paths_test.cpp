/*
 * Checks how DOS paths and host paths translate into each other, against real files laid out in a
 * sandbox. Most tests write host files first and then compare the answers of FullDosPath, which
 * works on the text of a path, ResolveDosPath, which finds the host file, and HostToDosPath, which
 * goes back and may mount a folder on the way. Tables of cases carry the rules, with a null for a
 * path that must be refused. The drive table, the current drive and the kept folder listings
 * outlive a single call, so the order of calls inside a test matters. The last test feeds
 * generated paths through the same calls and checks rules instead of exact answers.
 */
#include "platform/kernel/dos_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "platform/kernel/dos_names.h"
#include "platform/kernel/drives.h"
#include "tests/common/kernel_sandbox.h"
#include "win/dos.h"

namespace {

using win::dos::Resolve;
using win::dos::ResolveDosPath;

// GoogleTest builds a new fixture object for each test, so each one gets a sandbox of its own. The
// tests count on its starting state: D: is the folder "work", C: is the folder that DriveC()
// names, and E: is the next letter to be given out.
class DosPaths : public ::testing::Test {
  protected:
    test::KernelSandbox sandbox_;
};

TEST_F(DosPaths, FirstRunMakesDriveCAndStartsInTheWorkingFolder) {
    EXPECT_EQ(win::dos::CurrentDrive(), 3);  // D: is the working folder, C: the user's
    EXPECT_TRUE(sandbox_.Exists("data/mirevo/WINDOWS/SYSTEM"));
    EXPECT_TRUE(sandbox_.Exists("data/mirevo/WINDOWS/TEMP"));
    EXPECT_EQ(sandbox_.ReadFile("data/mirevo/WINDOWS/WIN.INI"), "[windows]\r\n");
    // The help program's stand-in, found by the search for a bare name.
    OFSTRUCT of;
    // OF_EXIST opens the file only to see that it is there and closes it again, so no handle is
    // left to close here.
    EXPECT_NE(OpenFile("winhelp.exe", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\WINHELP.EXE");
    EXPECT_EQ(ResolveDosPath("C:\\windows\\win.ini", Resolve::kExisting),
              sandbox_.DriveC() + "/WINDOWS/WIN.INI");
    // The file does not exist yet: kCreate answers with the path it would get, and the name keeps
    // the spelling of the caller.
    EXPECT_EQ(ResolveDosPath("pic.bmp", Resolve::kCreate), sandbox_.Work() + "/pic.bmp");
}

TEST_F(DosPaths, AWorkingFolderInsideDriveCStartsThere) {
    sandbox_.MakeDir("data/mirevo/Games/Show");
    ASSERT_EQ(chdir(sandbox_.HostPath("data/mirevo/Games/Show").c_str()), 0);
    // The fixture has already set up the drives for the old working folder, so the state has to be
    // rebuilt after chdir, not before it.
    win::dos::ResetDosState();
    // Drives count from A: as 0, so 2 is C: and 3 is D:, here and in GetDrive.
    EXPECT_EQ(win::dos::CurrentDrive(), 2);
    EXPECT_EQ(win::dos::FullDosPath("a.bac"), "C:\\GAMES\\SHOW\\A.BAC");
}

TEST_F(DosPaths, AWorkingFolderTooDeepForDosIsADriveOfItsOwn) {
    std::string deep = "data/mirevo";
    // Each name, up to "folder19", fits in eight characters, so it is only the length that is too
    // much: ten parts of 8 characters and ten of 9, with their slashes, make 170 after "C:".
    for (int i = 0; i < 20; ++i) deep += "/folder" + std::to_string(i);
    sandbox_.MakeDir(deep);
    ASSERT_EQ(chdir(sandbox_.HostPath(deep).c_str()), 0);
    win::dos::ResetDosState();
    EXPECT_EQ(win::dos::CurrentDrive(), 3);
    EXPECT_EQ(win::dos::FullDosPath("x"), "D:\\X");
    EXPECT_EQ(ResolveDosPath("x", Resolve::kCreate), sandbox_.HostPath(deep) + "/x");
}

TEST_F(DosPaths, FullPathsAreNormalised) {
    sandbox_.MakeDir("work/Sub");
    // Sets the current directory of D: by hand, as a list of upper-case names without separators.
    // The relative cases below start from it: "readme." becomes D:\SUB\README, while "..\x.bmp"
    // climbs out to D:\X.BMP.
    win::dos::GetDrive(3)->directory = {"SUB"};
    struct Case {
        const char* in;
        const char* full;  // null: no full path
    } cases[] = {
        {"c:\\windows\\win.ini", "C:\\WINDOWS\\WIN.INI"},
        {"C:/windows/./system/../win.ini", "C:\\WINDOWS\\WIN.INI"},
        {"c:\\..\\..\\..\\etc", "C:\\ETC"},  // never above the root
        {"c:\\windows\\\\\\win.ini\\", "C:\\WINDOWS\\WIN.INI"},
        {"readme.", "D:\\SUB\\README"},  // a final dot means no extension
        {"..\\x.bmp", "D:\\X.BMP"},
        {"\\x.bmp", "D:\\X.BMP"},
        {"d:x.bmp", "D:\\SUB\\X.BMP"},  // a drive without "\" is its current directory
        {"", "D:\\SUB"},
        {"e:", "E:\\"},
        {"\x95\x5C\x8E\xA6.bmp", "D:\\SUB\\\x95\x5C\x8E\xA6.BMP"},  // 表示: trail byte 0x5C
        {"\x82\x61.txt", "D:\\SUB\\\x82\x61.TXT"},  // Ｂ: its trail byte "a" keeps its case
        {"1:\\x", nullptr},
        {"\x82\x61:\\x", "D:\\SUB\\\x82\x61:\\X"},  // no drive: a name (that no host has)
    };
    for (const Case& c : cases) {
        std::optional<std::string> full = win::dos::FullDosPath(c.in);
        // A null has to be kept away from the comparison, which would read it as a string.
        if (c.full) {
            EXPECT_EQ(full, c.full) << c.in;
        } else {
            EXPECT_FALSE(full) << c.in;
        }
    }
}

TEST_F(DosPaths, NamesAreFoundWithoutRegardToCaseAndInBothEncodings) {
    sandbox_.WriteFile("work/Pics/MyPic.Bmp", "x");
    sandbox_.WriteFile("work/表示.bmp", "x");                  // UTF-8 on the host
    sandbox_.WriteFile("work/\x83\x5C\x83\x74\x83\x67", "x");  // ソフト as raw bytes
    sandbox_.WriteFile("work/Data/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.txt", "x");  // データ
    // The three cases without a host path fail for different reasons: a file used as a folder, a
    // wildcard where one name is needed, and a drive letter that is not mounted.
    struct Case {
        const char* dos;
        const char* host;  // relative to the sandbox; null: not found
    } cases[] = {
        {"D:\\PICS\\MYPIC.BMP", "work/Pics/MyPic.Bmp"},
        {"d:\\pics\\mypic.bmp", "work/Pics/MyPic.Bmp"},
        {"PICS\\..\\PICS\\MyPic.bmp", "work/Pics/MyPic.Bmp"},
        {"\x95\x5C\x8E\xA6.BMP", "work/表示.bmp"},  // 0x5C here is no separator
        {"\x83\x5C\x83\x74\x83\x67", "work/\x83\x5C\x83\x74\x83\x67"},
        {"data\\\x83\x66\x81\x5B\x83\x5E.TXT", "work/Data/データ.txt"},
        {"PICS\\MYPIC.BMP\\X", nullptr},
        {"PICS\\*.BMP", nullptr},
        {"Q:\\MYPIC.BMP", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> host = ResolveDosPath(c.dos, Resolve::kExisting);
        if (c.host) {
            EXPECT_EQ(host, sandbox_.HostPath(c.host)) << c.dos;
        } else {
            EXPECT_FALSE(host) << c.dos << " -> " << host.value_or("");
        }
    }
}

TEST_F(DosPaths, NothingLeavesAMount) {
    sandbox_.WriteFile("secret.txt", "x");
    sandbox_.WriteFile("work/inside.txt", "x");
    sandbox_.MakeDir("outside");
    // Both links have names that are plainly inside the mount, so looking at the DOS path alone
    // would let them through. The target has to be checked too.
    ASSERT_EQ(symlink(sandbox_.HostPath("secret.txt").c_str(),
                      sandbox_.HostPath("work/secret.txt").c_str()),
              0);
    ASSERT_EQ(symlink(sandbox_.HostPath("outside").c_str(), sandbox_.HostPath("work/out").c_str()),
              0);
    // A relative target is read from the folder that holds the link, so this one stays in "work".
    ASSERT_EQ(symlink("inside.txt", sandbox_.HostPath("work/alias.txt").c_str()), 0);
    // The target would lie inside the mount, but it does not exist. Creating through such a link
    // is still refused.
    ASSERT_EQ(symlink("missing", sandbox_.HostPath("work/dangling").c_str()), 0);
    struct Case {
        const char* dos;
        Resolve mode;
        bool found;
    } cases[] = {
        {"D:\\..\\secret.txt", Resolve::kExisting, false},
        {"..\\..\\work\\inside.txt", Resolve::kExisting, false},  // D:\WORK\INSIDE.TXT
        {"D:\\..\\..\\inside.txt", Resolve::kExisting, true},
        {"secret.txt", Resolve::kExisting, false},  // a symlink to outside
        {"secret.txt", Resolve::kCreate, false},
        {"out\\new.txt", Resolve::kCreate, false},  // a symlinked folder to outside
        {"dangling", Resolve::kCreate, false},
        {"alias.txt", Resolve::kExisting, true},  // a symlink that stays inside
        {"D:\\", Resolve::kExisting, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveDosPath(c.dos, c.mode).has_value(), c.found) << c.dos;
    }
    // A mount of "/" is allowed and still holds only what lies below it.
    ASSERT_TRUE(win::dos::Mount('R', "/"));
    EXPECT_EQ(ResolveDosPath("R:\\..\\", Resolve::kExisting), "/");
}

// An alias is up to six bytes of the stem, "~" and a number, with the extension cut to three.
// Numbers count for each stem and extension together: "longfi~1.txt" already owns LONGFI~1.TXT, so
// "Long File Name.txt" gets ~2, while "longfile2.text" has the extension TEX and can still take
// ~1. Six bytes hold just three double-byte characters.
TEST_F(DosPaths, LongHostNamesGetStableShortAliases) {
    sandbox_.WriteFile("work/Long File Name.txt", "1");
    sandbox_.WriteFile("work/longfile2.text", "2");
    sandbox_.WriteFile("work/longfi~1.txt", "3");  // an 8.3 name that looks like an alias
    sandbox_.WriteFile("work/a.b.c", "4");
    sandbox_.WriteFile("work/.hidden", "5");
    sandbox_.WriteFile("work/日本語のとても長い名前.txt", "6");
    struct Case {
        const char* alias;
        const char* host;
    } cases[] = {
        {"LONGFI~2.TXT", "work/Long File Name.txt"},
        {"LONGFI~1.TEX", "work/longfile2.text"},
        {"LONGFI~1.TXT", "work/longfi~1.txt"},
        {"AB~1.C", "work/a.b.c"},
        {"HIDDEN~1", "work/.hidden"},
        {"\x93\xFA\x96\x7B\x8C\xEA~1.TXT", "work/日本語のとても長い名前.txt"},
    };
    // The second round runs with one more long name in the folder, so it shows that the aliases
    // handed out before have not moved.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(ResolveDosPath(c.alias, Resolve::kExisting), sandbox_.HostPath(c.host))
                << c.alias;
            // The way back must give the same alias, or a path shown to the program would not open
            // the file it came from.
            EXPECT_EQ(win::dos::HostToDosPath(sandbox_.HostPath(c.host)),
                      std::string("D:\\") + c.alias)
                << c.host;
        }
        // A new name that sorts after the others leaves their aliases as they were.
        sandbox_.WriteFile("work/zzz long name.txt", "7");
    }
    // The long names themselves still open the files.
    EXPECT_EQ(ResolveDosPath("long file name.TXT", Resolve::kExisting),
              sandbox_.HostPath("work/Long File Name.txt"));
}

TEST_F(DosPaths, AliasNumbersGrowIntoTheStem) {
    // Counting from 101 keeps the numbers equally wide, so the order by name is also the order by
    // number: photo 101 is ~1 and photo 112 is ~12.
    for (int i = 1; i <= 12; ++i)
        sandbox_.WriteFile("work/Holiday Photo " + std::to_string(100 + i) + ".jpg", "");
    // The stem with its number stays within eight characters: HOLIDA~9 is 6 + 2, so ~10 has to
    // take one more letter away and gives HOLID~10, 5 + 3.
    struct Case {
        const char* alias;
        int number;
    } cases[] = {
        {"HOLIDA~1.JPG", 101}, {"HOLIDA~9.JPG", 109}, {"HOLID~10.JPG", 110}, {"HOLID~12.JPG", 112}};
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveDosPath(c.alias, Resolve::kExisting),
                  sandbox_.HostPath("work/Holiday Photo " + std::to_string(c.number) + ".jpg"))
            << c.alias;
    }
}

TEST_F(DosPaths, HostPathsOutsideEveryMountAreMountedAsTheNextLetter) {
    sandbox_.WriteFile("elsewhere/Pic One.bmp", "x");
    sandbox_.WriteFile("elsewhere/two.bmp", "x");
    sandbox_.WriteFile("work/sub/three.bmp", "x");
    EXPECT_EQ(win::dos::HostToDosPath(sandbox_.HostPath("work/sub/three.bmp")),
              "D:\\SUB\\THREE.BMP");
    // A relative host path is taken from the working folder of the process and gives the same
    // answer as the full one.
    EXPECT_EQ(win::dos::HostToDosPath("sub/three.bmp"), "D:\\SUB\\THREE.BMP");
    EXPECT_EQ(win::dos::HostToDosPath(sandbox_.HostPath("elsewhere/Pic One.bmp")),
              "E:\\PICONE~1.BMP");
    // The folder was mounted as E: two calls earlier, and a second file from it must reuse that
    // letter.
    EXPECT_EQ(win::dos::HostToDosPath(sandbox_.HostPath("elsewhere/two.bmp")), "E:\\TWO.BMP");
    EXPECT_EQ(win::dos::HostToDosPath(sandbox_.HostPath("data/mirevo/WINDOWS/WIN.INI")),
              "C:\\WINDOWS\\WIN.INI");
    // The file need not exist: its folder is enough to find the drive.
    EXPECT_EQ(win::dos::HostToDosPath(sandbox_.HostPath("elsewhere/new.bmp")), "E:\\NEW.BMP");
    EXPECT_EQ(ResolveDosPath("E:\\TWO.BMP", Resolve::kExisting),
              sandbox_.HostPath("elsewhere/two.bmp"));
    sandbox_.MakeDir("folder");
    // A folder that lies in no mount becomes the root of a new drive itself, rather than a name on
    // a drive for its parent.
    EXPECT_EQ(win::dos::HostToDosPath(sandbox_.HostPath("folder")), "F:\\");
}

// Folders from many places take letters; when none is free, the one used longest ago
// is given back, never one with an open file or the current drive, nor one given by hand.
TEST_F(DosPaths, LettersForHostFoldersAreGivenBackWhenNoneIsFree) {
    auto path_of = [&](int i) { return sandbox_.HostPath("f" + std::to_string(i) + "/pic.bmp"); };
    for (int i = 0; i < 40; ++i) sandbox_.WriteFile("f" + std::to_string(i) + "/pic.bmp", "x");
    // f39 gets its letter by hand and is left out of the loop below, so that Y: can be checked at
    // the end.
    ASSERT_TRUE(win::dos::Mount('Y', sandbox_.HostPath("f39")));
    // E: holds an open file all along; D: is the current drive.
    ASSERT_EQ(win::dos::HostToDosPath(path_of(0)), "E:\\PIC.BMP");
    HFILE open = _lopen("E:\\PIC.BMP", READ);
    ASSERT_NE(open, HFILE_ERROR);
    std::set<char> seen;
    std::string last;
    // 38 folders compete for 20 letters, so at least 18 times a letter must be taken from an
    // earlier folder.
    for (int i = 1; i < 39; ++i) {
        std::optional<std::string> dos = win::dos::HostToDosPath(path_of(i));
        ASSERT_TRUE(dos) << i;
        EXPECT_NE((*dos)[0], 'E');
        EXPECT_NE((*dos)[0], 'Y');
        seen.insert((*dos)[0]);
        // Each path opens the file of its own folder while its letter is held.
        EXPECT_EQ(win::dos::ResolveDosPath(*dos, win::dos::Resolve::kExisting), path_of(i));
        // The folder used just before stays where it is.
        if (i > 1) {
            // Asked only after folder i has its letter: if making room had taken the letter of the
            // folder just before, this would give another one.
            EXPECT_EQ(win::dos::HostToDosPath(path_of(i - 1))->substr(0, 2), last);
        }
        last = dos->substr(0, 2);
    }
    EXPECT_EQ(seen.size(), 20u) << "F: to X: and Z:, each used again";
    // By age alone E: would have been the first to go, since f0 was not asked for during the whole
    // loop. Only the open file keeps it, so the file must stay open until here.
    EXPECT_EQ(win::dos::HostToDosPath(path_of(0)), "E:\\PIC.BMP");
    EXPECT_EQ(win::dos::HostToDosPath(path_of(39)), "Y:\\PIC.BMP");
    _lclose(open);
}

TEST_F(DosPaths, MountOptionsParse) {
    struct Case {
        const char* spec;
        bool ok;
        char letter;
        const char* dir;
        bool read_only;
    } cases[] = {
        {"x:=/media/cd", true, 'X', "/media/cd", false},
        {"X:=/media/cd:ro", true, 'X', "/media/cd", true},
        {"e:=rel/dir", true, 'E', "rel/dir", false},
        {"E:=/a:b", true, 'E', "/a:b", false},
        {"E:=:ro", true, 'E', ":ro", false},  // a folder named ":ro", not an empty one
        {"E:=", false, 0, "", false},
        {"E=/x", false, 0, "", false},
        {"1:=/x", false, 0, "", false},
    };
    // The letter comes back in upper case, and ":ro" counts as an option only at the end and with
    // a folder name before it. "/a:b" therefore stays whole.
    for (const Case& c : cases) {
        std::optional<win::dos::MountSpec> spec = win::dos::ParseMount(c.spec);
        ASSERT_EQ(spec.has_value(), c.ok) << c.spec;
        // Rejected cases have nothing to compare: their letter and folder in the table are only
        // fillers.
        if (!spec) continue;
        EXPECT_EQ(spec->letter, c.letter) << c.spec;
        EXPECT_EQ(spec->host_dir, c.dir) << c.spec;
        EXPECT_EQ(spec->read_only, c.read_only) << c.spec;
    }
    // Parsing accepts "rel/dir" without looking at the disk. It is Mount that needs the folder to
    // exist.
    EXPECT_FALSE(win::dos::Mount('E', sandbox_.HostPath("no such folder")));
    sandbox_.MakeDir("cd");
    ASSERT_TRUE(win::dos::Mount('e', sandbox_.HostPath("cd"), true));
    // Neither file exists: the answer depends on the drive the path is on.
    EXPECT_TRUE(win::dos::IsReadOnlyDosPath("E:\\X"));
    EXPECT_FALSE(win::dos::IsReadOnlyDosPath("D:\\X"));
}

}  // namespace

namespace {

// Sets the modification time of a folder and leaves its access time alone. A failed ASSERT here
// ends only this helper, and the calling test goes on.
void SetFolderTime(const std::string& path, std::time_t t) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(DosPaths, AFolderListingKeptBetweenCallsSeesEveryChange) {
    std::string show = sandbox_.HostPath("work/show");
    sandbox_.WriteFile("work/show/a.txt", "");
    // Without this the folder would count as recent and be read anew each time, and the test would
    // never meet a kept listing.
    SetFolderTime(show, std::time(nullptr) - 3600);  // a folder that has settled
    EXPECT_TRUE(ResolveDosPath("SHOW\\A.TXT", Resolve::kExisting));
    EXPECT_TRUE(ResolveDosPath("SHOW\\A.TXT", Resolve::kExisting));
    // Adding a file sets the folder's modification time to now, which no longer matches the time
    // an hour ago that the listing was made under.
    sandbox_.WriteFile("work/show/b.txt", "");
    EXPECT_TRUE(ResolveDosPath("SHOW\\B.TXT", Resolve::kExisting));
    // Makes the folder look settled again, with a time that differs from the first one. The next
    // call can then keep a listing that still has A.TXT, which the rename below must make stale.
    SetFolderTime(show, std::time(nullptr) - 1800);
    EXPECT_TRUE(ResolveDosPath("SHOW\\B.TXT", Resolve::kExisting));
    ASSERT_EQ(std::rename((show + "/a.txt").c_str(), (show + "/c.txt").c_str()), 0);
    // The old name must be gone as well: a stale listing would still find it.
    EXPECT_FALSE(ResolveDosPath("SHOW\\A.TXT", Resolve::kExisting));
    EXPECT_EQ(ResolveDosPath("SHOW\\C.TXT", Resolve::kExisting), show + "/c.txt");
    // A change in the same second as the listing still shows: recent folders are read anew.
    sandbox_.WriteFile("work/show/d.txt", "");
    EXPECT_TRUE(ResolveDosPath("SHOW\\D.TXT", Resolve::kExisting));
    sandbox_.WriteFile("work/show/e.txt", "");
    EXPECT_TRUE(ResolveDosPath("SHOW\\E.TXT", Resolve::kExisting));
}

}  // namespace

namespace {

TEST_F(DosPaths, ASymlinkCountsForTheMountItIsSeenThrough) {
    sandbox_.WriteFile("work/inside.txt", "x");
    sandbox_.MakeDir("work/inner");
    // The link leads to work/inside.txt. That is inside D:, which is "work", but outside R:, which
    // is "work/inner", so the same host folder must give two answers.
    ASSERT_EQ(symlink("../inside.txt", sandbox_.HostPath("work/inner/up.txt").c_str()), 0);
    // Has to come after the link is made, because making it sets the folder's time to now and its
    // listing would not be kept.
    SetFolderTime(sandbox_.HostPath("work/inner"), std::time(nullptr) - 3600);
    ASSERT_TRUE(win::dos::Mount('R', sandbox_.HostPath("work/inner")));
    for (int round = 0; round < 2; ++round) {  // the second time from kept listings
        EXPECT_TRUE(ResolveDosPath("D:\\INNER\\UP.TXT", Resolve::kExisting));
        EXPECT_FALSE(ResolveDosPath("R:\\UP.TXT", Resolve::kExisting));
        find_t f;
        // 18 is the DOS error for no more files. The link is the only entry in the folder, so once
        // it is hidden from R: nothing is left to list.
        EXPECT_EQ(_dos_findfirst("R:\\*.*", 0, &f), 18u);
        // Attribute 0 asks for plain files only, so the entries "." and ".." cannot come first.
        EXPECT_EQ(_dos_findfirst("D:\\INNER\\*.*", 0, &f), 0u);
        EXPECT_STREQ(f.name, "UP.TXT");
    }
}

}  // namespace

namespace {

// Paths made of the pieces that have caused trouble in path code: dots, both separators,
// lead bytes whose next byte is "\" or ":", wildcards, drive letters in odd places.
TEST_F(DosPaths, NoPathOfOddPiecesLeavesTheMountsOrBreaksTheRules) {
    sandbox_.WriteFile("work/a/b.txt", "x");
    sandbox_.WriteFile("work/\x95\x5C/c.txt", "x");
    sandbox_.WriteFile("outside.txt", "x");
    const char* pieces[] = {
        "..", ".", "\\", "/",  "a",  "A",    "b.txt",       "\x95", "\x5C", "\x95\x5C",
        "*",  "?", ":",  "d:", "C:", "\x81", "outside.txt", "...",  " ",    "~1"};
    // A fixed seed gives the same 3000 paths on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // The upper 16 bits are used because the low bits of such a generator repeat after a few
    // steps; the lowest one simply alternates. Unsigned overflow wraps, as the generator needs.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // This test mounts nothing, so a path that resolves must lie in one of these two folders.
    std::string roots[] = {sandbox_.Work(), sandbox_.DriveC()};
    for (int i = 0; i < 3000; ++i) {
        std::string path;
        // Takes 0 to 7 pieces, so the empty path occurs too. Pieces can join into new characters:
        // "\x95" followed by "\x5C" is one double-byte character and no separator.
        for (unsigned n = next() % 8; n > 0; --n) path += pieces[next() % std::size(pieces)];
        std::optional<std::string> full = win::dos::FullDosPath(path);
        if (full) {
            // The shortest full path is a bare root such as "D:\". This is an ASSERT because
            // substr(3) below would throw on anything shorter.
            ASSERT_GE(full->size(), 3u) << path;
            EXPECT_EQ(full->substr(1, 2), ":\\") << path;
            for (const std::string& name : win::dos::SplitDosPath(full->substr(3))) {
                EXPECT_TRUE(name != "." && name != "..") << path << " -> " << *full;
            }
        }
        for (Resolve mode : {Resolve::kExisting, Resolve::kCreate}) {
            std::optional<std::string> host = ResolveDosPath(path, mode);
            // No answer is fine for a path of odd pieces. Only an answer that is given has to keep
            // the rules.
            if (!host) continue;
            EXPECT_TRUE(win::dos::IsInsideRoot(roots[0], *host) ||
                        win::dos::IsInsideRoot(roots[1], *host))
                << path << " -> " << *host;
            // A path could begin with the right root and still climb out of it. A folder named
            // "..." does not match this search.
            EXPECT_EQ(host->find("/../"), std::string::npos) << path;
        }
        find_t f;
        // The result does not matter: the call only has to survive the path, with 0xFF asking for
        // all attributes.
        _dos_findfirst(path.c_str(), 0xFF, &f);
        OFSTRUCT of;
        // OF_PARSE only fills in the structure and opens nothing, so there is no handle to close.
        // However long the path is, the name must end inside its buffer.
        OpenFile(path.c_str(), &of, OF_PARSE);
        EXPECT_LT(std::strlen(of.szPathName), sizeof of.szPathName);
    }
}

}  // namespace
