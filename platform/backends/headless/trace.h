// The trace of a headless run: what a person would have seen or heard, a line each,
// time-stamped in virtual milliseconds.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/kernel/clock.h"
#include "platform/user/user_backend.h"

namespace win::headless {

// A text for the trace: code page 932 to UTF-8, with quotes, backslashes and control
// characters escaped ("\r", "\n", "\t", "\xNN").
std::string TraceText(std::string_view cp932);

class Trace final : public user::Observer {
  public:
    // Writes to out (not owned; null writes nothing), reading the time from clock.
    Trace(std::FILE* out, Clock& clock);
    ~Trace() override;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void Line(std::string_view text);
    // Nothing more is written (what the program does while it unwinds is not seen).
    void Stop() { stopped_ = true; }

    void Beep(UINT type) override;
    void MessageBoxClosed(std::string_view caption, std::string_view text, UINT style,
                          int answer) override;
    void CaptionChanged(HWND window, std::string_view class_name, std::string_view text) override;
    void ProgramStarted(std::string_view command, UINT show, UINT result) override;

  private:
    std::FILE* out_;
    Clock& clock_;
    bool stopped_ = false;
};

}  // namespace win::headless
