/*
 * Answers message boxes without a user and records them. The driver set in the constructor picks
 * each answer, while the observer callbacks log closed boxes and count beeps.
 */
#include "tests/common/message_boxes.h"

#include "platform/kernel/tasks.h"
#include "win/windows.h"

namespace test {

MessageBoxes::MessageBoxes() {
    win::user::AddObserver(this);
    session_.SetDriver([this] {
        auto box = win::user::CurrentMessageBox();
        if (!box) return false;
        int answer;
        // A queued answer is used whatever buttons the box has; the style decides only once the
        // queue is empty.
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        } else {
            switch (box->style & MB_TYPEMASK) {
                case MB_OK:
                    answer = IDOK;
                    break;
                // A Yes/No box has no Cancel button, so it needs its own refusal.
                case MB_YESNO:
                    answer = IDNO;
                    break;
                default:
                    answer = IDCANCEL;
                    break;
            }
        }
        return win::user::AnswerMessageBox(answer);
    });
}

MessageBoxes::~MessageBoxes() {
    win::user::RemoveObserver(this);
}

// Queued answers stay.
void MessageBoxes::Clear() {
    shown_.clear();
    beeps_ = 0;
    beeps_since_box_ = 0;
}

std::string MessageBoxes::Message(UINT id, const std::string& argument) {
    char format[256], text[1024];
    LoadString(win::tasks::ProgramInstance(), id, format, sizeof format);
    wsprintf(text, format, argument.c_str());
    return text;
}

void MessageBoxes::Beep(UINT type) {
    (void)type;
    ++beeps_;
    ++beeps_since_box_;
}

void MessageBoxes::MessageBoxClosed(std::string_view caption, std::string_view text, UINT style,
                                    int answer) {
    // Two beeps, a box, one beep and another box record 2 and 1.
    shown_.push_back({std::string(caption), std::string(text), style, answer, beeps_since_box_});
    beeps_since_box_ = 0;
}

}  // namespace test
