// A headless desktop for tests of code that shows message boxes: every box is answered
// (from a list of answers, else with its OK, Cancel or No) and written down with its
// caption, text, style and answer, as are beeps.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/user/user_backend.h"

namespace test {

struct ShownBox {
    std::string caption;  // code page 932
    std::string text;
    UINT style = 0;
    int answer = 0;
    int beeps_before = 0;  // beeps since the previous box
};

class MessageBoxes : public win::user::Observer {
  public:
    MessageBoxes();
    ~MessageBoxes() override;
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // The next boxes get these answers, in order.
    void Answer(std::vector<int> answers) { answers_.assign(answers.begin(), answers.end()); }
    const std::vector<ShownBox>& Shown() const { return shown_; }
    int Beeps() const { return beeps_; }
    // The headless session the boxes are answered in, for tests that let time run.
    win::headless::Session& Desktop() { return session_; }
    void Clear();

    // The text of string id of the program, formatted with a text argument.
    static std::string Message(UINT id, const std::string& argument = "");

    void Beep(UINT type) override;
    void MessageBoxClosed(std::string_view caption, std::string_view text, UINT style,
                          int answer) override;

  private:
    win::headless::Session session_;
    std::deque<int> answers_;
    std::vector<ShownBox> shown_;
    int beeps_ = 0;
    int beeps_since_box_ = 0;
};

}  // namespace test
