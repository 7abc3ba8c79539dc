// A process that can change a mounted folder swaps links while the program opens, makes,
// renames and removes through them: nothing outside the drive is ever read or written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/kernel_sandbox.h"
#include "win/dos.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;

class LinkRace : public ::testing::Test {
  protected:
    void SetUp() override {
        // D: is work/; outside/ lies next to it, outside every drive.
        sandbox_.WriteFile("work/in/file.txt", "INSIDE");
        sandbox_.WriteFile("outside/file.txt", "OUTSIDE");
        sandbox_.WriteFile("outside/victim.txt", "OUTSIDE");
        outside_ = sandbox_.HostPath("outside");
        getdisk();
    }

    // Swaps work/NAME between a link to the inside target and one to the outside
    // target, each swap a single rename, until the test ends.
    void Flip(const std::string& name, const std::string& inside, const std::string& outside) {
        std::string link = sandbox_.Work() + "/" + name, temp = link + ".new";
        flippers_.emplace_back([=, this] {
            for (bool out = false; !stop_; out = !out) {
                unlink(temp.c_str());
                if (symlink((out ? outside : inside).c_str(), temp.c_str()) == 0) {
                    rename(temp.c_str(), link.c_str());
                }
            }
        });
    }
    void TearDown() override {
        stop_ = true;
        for (std::thread& t : flippers_) t.join();
    }
    std::string Outside(const std::string& name) { return sandbox_.ReadFile("outside/" + name); }

    test::KernelSandbox sandbox_;
    std::string outside_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> flippers_;
};

constexpr int kTries = 3000;

std::string ReadAll(HFILE h) {
    char buffer[16];
    int n = _lread(h, buffer, sizeof buffer);
    _lclose(h);
    return n > 0 ? std::string(buffer, n) : "";
}

TEST_F(LinkRace, OpeningThroughAFlippedLinkNeverReadsOutside) {
    Flip("link.txt", "in/file.txt", outside_ + "/file.txt");
    Flip("dir", "in", outside_);
    int inside = 0;
    for (int i = 0; i < kTries; ++i) {
        OFSTRUCT of;
        for (HFILE h : {_lopen("D:\\LINK.TXT", READ), OpenFile("D:\\DIR\\FILE.TXT", &of, OF_READ),
                        _lopen("D:\\DIR\\FILE.TXT", READ_WRITE)}) {
            if (h == HFILE_ERROR) continue;
            std::string text = ReadAll(h);
            ASSERT_NE(text, "OUTSIDE") << "try " << i;
            inside += text == "INSIDE";
        }
    }
    // The race was run: the inside file was opened through the links many times.
    EXPECT_GT(inside, kTries / 10);
}

TEST_F(LinkRace, ChangingThroughAFlippedLinkNeverWritesOutside) {
    Flip("dir", "in", outside_);
    int made = 0;
    for (int i = 0; i < kTries / 3; ++i) {
        HFILE h = _lcreat("D:\\DIR\\NEW.TXT", 0);
        if (h != HFILE_ERROR) {
            _lwrite(h, "new", 3);
            _lclose(h);
            ++made;
        }
        OFSTRUCT of;
        h = OpenFile("D:\\DIR\\FILE.TXT", &of, OF_CREATE | OF_WRITE);
        if (h != HFILE_ERROR) _lclose(h);
        _mkdir("D:\\DIR\\MADE");
        _rmdir("D:\\DIR\\MADE");
        sandbox_.WriteFile("work/in/victim.txt", "x");
        _unlink("D:\\DIR\\VICTIM.TXT");
        sandbox_.WriteFile("work/in/victim.txt", "x");
        OpenFile("D:\\DIR\\VICTIM.TXT", &of, OF_DELETE);
        _rename("D:\\DIR\\NEW.TXT", "D:\\DIR\\MOVED.TXT");
        _unlink("D:\\DIR\\MOVED.TXT");
        WritePrivateProfileString("s", "k", std::to_string(i).c_str(), "D:\\DIR\\SET.INI");
        ASSERT_EQ(Outside("file.txt"), "OUTSIDE") << "try " << i;
        ASSERT_EQ(Outside("victim.txt"), "OUTSIDE") << "try " << i;
        for (const char* name : {"new.txt", "NEW.TXT", "MADE", "MOVED.TXT", "SET.INI"}) {
            ASSERT_FALSE(fs::exists(outside_ + "/" + name)) << name << ", try " << i;
        }
    }
    EXPECT_GT(made, 0);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(outside_)) ++entries;
    EXPECT_EQ(entries, 2u) << "no temporary file of the INI write either";
}

}  // namespace
