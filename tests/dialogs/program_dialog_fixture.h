// The program's dialogs over a stand-in MainWindow: a fresh DOS world and desktop, the
// program's strings and the look's classes, a MainWindow whose WM_COMMAND runs the
// program's commands (ExecuteCommand), and a driver that runs a test's steps while a
// dialog is up and answers message boxes.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/user/user_backend.h"
#include "tests/common/kernel_sandbox.h"
#include "win/windows.h"

namespace dialog_test {

struct Box {
    std::string text;  // UTF-8
    UINT style = 0;
    int answer = 0;
    int beeps_before = 0;
};

class ProgramDialogTest : public ::testing::Test, public win::user::Observer {
  protected:
    ProgramDialogTest();
    ~ProgramDialogTest() override;

    // Each step runs when the program next waits with no message box up (inside the
    // dialog's own loop); the boxes get the answers given, else OK, No or Cancel.
    void Steps(std::vector<std::function<void()>> steps);
    void Answer(std::vector<int> answers) { answers_.assign(answers.begin(), answers.end()); }
    // The dialog that is up: the active window when the first step ran.
    HWND Dialog() const { return dialog_; }
    // A click (or a double click) in the middle of a control of the dialog.
    void ClickControl(int id);
    void DoubleClickControl(int id);
    // The ids among first..last that are checked.
    std::vector<int> CheckedButtons(int first, int last) const;

    // The host path of a file on the start drive D:.
    std::string Work(const std::string& name) const { return sandbox_.Work() + "/" + name; }

    void Beep(UINT type) override;
    void MessageBoxClosed(std::string_view caption, std::string_view text, UINT style,
                          int answer) override;

    test::KernelSandbox sandbox_;
    win::headless::Session session_;
    HWND main_ = 0;
    std::vector<Box> boxes_;

  private:
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    std::deque<int> answers_;
    HWND dialog_ = 0;
    int beeps_ = 0;
};

}  // namespace dialog_test
