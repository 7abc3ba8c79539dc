// A program of the build run under the headless runner in a folder of its own (the
// start drive, with fresh XDG folders inside): an events file in, the trace and
// screenshots out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace test {

class ProgramRun {
  public:
    // program: a name in the build folder ("mirevo", "tests/dialog_program").
    explicit ProgramRun(std::string program = "mirevo");
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // Writes a file in the folder (a relative path).
    void Write(const std::string& name, const std::string& content) const;
    void Write(const std::string& name, const std::vector<std::uint8_t>& content) const;
    std::string Read(const std::string& name) const;  // empty when missing
    // Runs the program with the events and the arguments after the runner's options;
    // the exit code (-1 when it did not exit).
    int Run(const std::string& events, const std::string& arguments = "") const;
    // Shell words put before the program's command (a "ulimit -f 8 &&", say).
    void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    // The trace's lines without their times.
    std::vector<std::string> Trace() const;
    // A screenshot the events wrote; when it cannot be read, a failure of the test and a
    // 1 x 1 black picture.
    win::gdi::Surface Screenshot(const std::string& name) const;

  private:
    std::string program_;
    std::filesystem::path dir_;
    std::string prefix_;
};

}  // namespace test
