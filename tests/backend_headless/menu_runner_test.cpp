// The events file drives menus: the tests' own menu program (tests/programs/
// menu_program.cpp) chosen from by keys, by mouse and by accelerators.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class MenuRunnerTest : public ::testing::Test {
  protected:
    MenuRunnerTest() {
        char pattern[] = "/tmp/mirevo-menus-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~MenuRunnerTest() override { fs::remove_all(dir_); }

    // Runs the menu program with the events; the trace's lines without their times.
    std::vector<std::string> Run(const std::string& events, int* code) {
        std::ofstream(dir_ / "events.txt") << events;
        std::string command = "cd '" + dir_.string() + "' && XDG_DATA_HOME='" + dir_.string() +
                              "/data' XDG_CONFIG_HOME='" + dir_.string() + "/config' '" +
                              MIREVO_BINARY_DIR + "/tests/menu_program' --headless --events '" +
                              (dir_ / "events.txt").string() + "' --trace '" +
                              (dir_ / "trace.txt").string() + "' 2> '" +
                              (dir_ / "stderr.txt").string() + "'";
        int status = std::system(command.c_str());
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir_ / "trace.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line.substr(line.find(' ') + 1));
        }
        return lines;
    }

    fs::path dir_;
};

TEST_F(MenuRunnerTest, KeysMouseAndAcceleratorsChooseAndGreyItemsRefuse) {
    int code = -1;
    std::vector<std::string> trace = Run(
        // Alt and a mnemonic, then the item's mnemonic.
        "key alt+v\n"
        "key z\n"
        // Alt alone enters the bar; arrows and Enter.
        "key alt\n"
        "key right\n"
        "key right\n"
        "key right\n"
        "key enter\n"
        "key enter\n"
        // A click on File opens it, a click on its fourth row chooses 150.
        "click 40 52\n"
        "click 60 115\n"
        // The grey Merge cannot be chosen: a beep, and the menu stays until Esc.
        "key alt+f\n"
        "key m\n"
        "key esc\n"
        "key esc\n"
        // Accelerators: Ctrl+A sends 304; Ctrl+Ins's item is grey, so nothing.
        "key ctrl+a\n"
        "key ctrl+insert\n"
        "key alt+f4\n",
        &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "caption class=\"MenuDemo\" text=\"menus\"",
                         "caption class=\"MenuDemo\" text=\"command 305\"",
                         "caption class=\"MenuDemo\" text=\"command 701\"",
                         "caption class=\"MenuDemo\" text=\"command 150\"",
                         "beep",
                         "caption class=\"MenuDemo\" text=\"command 304 by key\"",
                         "exit 0",
                     }));
}

}  // namespace
