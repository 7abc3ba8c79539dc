// Dialogs and message boxes under the runner: the tests' own dialog program
// (tests/programs/dialog_program.cpp) driven by an events file, checked by its trace.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DialogRunnerTest : public ::testing::Test {
  protected:
    DialogRunnerTest() {
        char pattern[] = "/tmp/mirevo-dialogs-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~DialogRunnerTest() override { fs::remove_all(dir_); }

    int Run(const std::string& events) {
        std::ofstream(dir_ / "events.txt") << events;
        std::string command = "cd '" + dir_.string() + "' && XDG_DATA_HOME='" + dir_.string() +
                              "/data' XDG_CONFIG_HOME='" + dir_.string() + "/config' '" +
                              MIREVO_BINARY_DIR + "/tests/dialog_program' --headless --events '" +
                              (dir_ / "events.txt").string() + "' --trace '" +
                              (dir_ / "trace.txt").string() + "' 2> '" +
                              (dir_ / "stderr.txt").string() + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The trace without its times.
    std::string Lines() {
        std::stringstream in(Read("trace.txt"));
        std::string line, out;
        while (std::getline(in, line)) out += line.substr(line.find(' ') + 1) + "\n";
        return out;
    }

    fs::path dir_;
};

TEST_F(DialogRunnerTest, TheInputDialogAndAQuestionDrivenByAnEventsFile) {
    int code =
        Run("type o\n"
            "key enter\n"  // an empty value cannot be confirmed: the dialog stays
            "type 日本 abc\n"
            "key enter\n"
            "type m\n"
            "answer ignore\n"
            "type o\n"
            "key esc\n"
            "type o\n"
            "key alt+f4\n"  // closes the dialog: Cancel again
            "key alt+f4\n");
    EXPECT_EQ(code, 9) << Read("stderr.txt");
    EXPECT_EQ(Lines(),
              "caption class=\"Dialogs\" text=\"Dialogs\"\n"
              "caption class=\"#32770\" text=\"データ入力\"\n"
              "caption class=\"#32770\" text=\"Value\"\n"
              "caption class=\"Dialogs\" text=\"日本 abc\"\n"
              "box caption=\"Question\" text=\"Disk error\" style=0x0012 answer=5\n"
              "caption class=\"Dialogs\" text=\"ignore\"\n"
              "caption class=\"#32770\" text=\"データ入力\"\n"
              "caption class=\"#32770\" text=\"Value\"\n"
              "caption class=\"Dialogs\" text=\"cancelled 1\"\n"
              "caption class=\"#32770\" text=\"データ入力\"\n"
              "caption class=\"#32770\" text=\"Value\"\n"
              "caption class=\"Dialogs\" text=\"cancelled 2\"\n"
              "exit 9\n");
}

}  // namespace
