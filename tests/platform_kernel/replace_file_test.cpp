/*
 * Checks win::ReplaceHostFile on files in a sandbox's work folder. The tests lay out files there,
 * pass either the new text or a writer that gets a file descriptor, then look at contents,
 * permissions and the folder's listing. The writers count their runs, which tells a refusal made
 * before writing from a write that failed. The listing is compared whole, so a stray temporary
 * file fails a test too.
 */
#include "platform/kernel/replace_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/common/kernel_sandbox.h"

namespace {

namespace fs = std::filesystem;

class ReplaceFile : public ::testing::Test {
  protected:
    // The names of the work folder, sorted.
    std::string Listing() {
        // A directory iterator gives names in no fixed order; the set makes the listing
        // comparable.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(sandbox_.Work())) {
            names.insert(e.path().filename().string());
        }
        std::string all;
        for (const std::string& n : names) all += n + " ";
        return all;
    }
    std::string Work(const std::string& name) { return sandbox_.Work() + "/" + name; }

    test::KernelSandbox sandbox_;
};

TEST_F(ReplaceFile, ReplacesWholeAndKeepsThePermissions) {
    sandbox_.WriteFile("work/a.ini", "old");
    // The mode is set by chmod because the umask does not touch it, so 0640 is exact.
    chmod(Work("a.ini").c_str(), 0640);
    ASSERT_TRUE(win::ReplaceHostFile(Work("a.ini"), "new text"));
    EXPECT_EQ(sandbox_.ReadFile("work/a.ini"), "new text");
    struct stat st;
    ASSERT_EQ(stat(Work("a.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Listing(), "a.ini ");
    // A link is written where it leads, and stays a link.
    fs::create_symlink("a.ini", Work("link.ini"));
    // The link's target is relative and resolves against the link's own folder, so this write must
    // land in work/a.ini.
    ASSERT_TRUE(win::ReplaceHostFile(Work("link.ini"), "through"));
    EXPECT_TRUE(fs::is_symlink(Work("link.ini")));
    EXPECT_EQ(sandbox_.ReadFile("work/a.ini"), "through");
}

// Whatever fails, what was there stays as it was, and nothing else is left behind.
TEST_F(ReplaceFile, AFailedWriteLosesNothing) {
    sandbox_.WriteFile("work/keep.png", "the old picture");
    sandbox_.WriteFile("work/ro.png", "read-only");
    chmod(Work("ro.png").c_str(), 0444);
    sandbox_.MakeDir("work/x.png");
    sandbox_.WriteFile("work/x.png/inside", "kept");
    mkfifo(Work("pipe.png").c_str(), 0644);
    int calls = 0;
    auto half = [&](int fd) {
        ++calls;
        // The four bytes do reach the descriptor before the writer reports failure, so the old
        // picture must survive a write that had already begun.
        return write(fd, "half", 4) == 4 && false;
    };
    auto whole = [&](int fd) {
        ++calls;
        return write(fd, "new", 3) == 3;
    };
    EXPECT_FALSE(win::ReplaceHostFile(Work("keep.png"), half));
    EXPECT_EQ(calls, 1);
    // Renaming over a file needs rights on the folder, not on the file, so the 0444 mode has to be
    // respected on its own account.
    EXPECT_FALSE(win::ReplaceHostFile(Work("ro.png"), whole));
    EXPECT_FALSE(win::ReplaceHostFile(Work("x.png"), whole));
    // Opening a pipe for writing normally blocks until a reader comes, and none does here.
    EXPECT_FALSE(win::ReplaceHostFile(Work("pipe.png"), whole));
    EXPECT_FALSE(win::ReplaceHostFile(Work("no/such/folder.png"), whole));
    EXPECT_FALSE(win::ReplaceHostFile(Work("keep.png"), whole, win::Replace::kOnlyNew));
    EXPECT_EQ(calls, 1) << "refused before anything was written";
    EXPECT_EQ(sandbox_.ReadFile("work/keep.png"), "the old picture");
    EXPECT_EQ(sandbox_.ReadFile("work/ro.png"), "read-only");
    EXPECT_EQ(sandbox_.ReadFile("work/x.png/inside"), "kept");
    EXPECT_EQ(Listing(), "keep.png pipe.png ro.png x.png ");
    // kOnlyNew refused keep.png because it exists; a free name goes through with the same writer.
    EXPECT_TRUE(win::ReplaceHostFile(Work("new.png"), whole, win::Replace::kOnlyNew));
    EXPECT_EQ(sandbox_.ReadFile("work/new.png"), "new");
}

// A crash leaves its temporary file; the next write of the same file takes it away,
// but not one a living writer holds, nor one of another file.
TEST_F(ReplaceFile, StaleTemporaryFilesGoBeforeTheNextWrite) {
    sandbox_.WriteFile("work/MIREVO.INI", "[a]\r\n");
    sandbox_.WriteFile("work/MIREVO.INI.~Ab12Cd", "left by a crash");
    sandbox_.WriteFile("work/MIREVO.INI.~Zz99Yy", "being written");
    sandbox_.WriteFile("work/OTHER.INI.~Ab12Cd", "another file's");
    sandbox_.WriteFile("work/MIREVO.INI.~no_one", "not of the pattern");
    // A flock belongs to the open file, not the process, so this descriptor can stand for another
    // living writer. It must stay open until the replace is done, as closing it drops the lock.
    int held = open(Work("MIREVO.INI.~Zz99Yy").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_TRUE(win::IsReplaceTemporary("MIREVO.INI.~Ab12Cd"));
    EXPECT_FALSE(win::IsReplaceTemporary("MIREVO.INI.~no_one"));
    EXPECT_FALSE(win::IsReplaceTemporary("MIREVO.INI"));
    ASSERT_TRUE(win::ReplaceHostFile(Work("MIREVO.INI"), "[b]\r\n"));
    close(held);
    EXPECT_EQ(Listing(), "MIREVO.INI MIREVO.INI.~Zz99Yy MIREVO.INI.~no_one OTHER.INI.~Ab12Cd ");
}

}  // namespace
