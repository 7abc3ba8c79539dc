/*
 * Gives each object a new folder under /tmp and makes it the program's surroundings. Input files
 * are written there, a shell runs the program from it with its data and config folders inside, and
 * the trace and screenshots are read back. Run has to come before Trace and Screenshot; a second
 * Run works in the same folder, among the files the first one left. The folder goes with the
 * object.
 */
#include "tests/common/program_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

namespace test {

ProgramRun::ProgramRun(std::string program) : program_(std::move(program)) {
    char pattern[] = "/tmp/mirevo-run-XXXXXX";
    dir_ = mkdtemp(pattern);
}

ProgramRun::~ProgramRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void ProgramRun::Write(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    // The stream is a temporary, so the file is flushed and closed here, before a shell can start.
    std::ofstream(dir_ / name, std::ios::binary) << content;
}

void ProgramRun::Write(const std::string& name, const std::vector<std::uint8_t>& content) const {
    Write(name, std::string(content.begin(), content.end()));
}

std::string ProgramRun::Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int ProgramRun::Run(const std::string& events, const std::string& arguments) const {
    Write("events.txt", events);
    std::string d = dir_.string();
    std::string command = "cd '" + d + "' && " + prefix_ + " XDG_DATA_HOME='" + d +
                          "/data' XDG_CONFIG_HOME='" + d + "/config' '" + MIREVO_BINARY_DIR + "/" +
                          program_ + "' --headless --events '" + d + "/events.txt' --trace '" + d +
                          "/trace.txt' " + arguments + " 2> '" + d + "/stderr.txt'";
    int status = std::system(command.c_str());
    // system returns a wait status, from which the exit code has to be unpacked.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ProgramRun::Trace() const {
    std::stringstream in(Read("trace.txt"));
    std::vector<std::string> lines;
    // "12 paint" gives "paint"; without a space, npos + 1 wraps to 0 and the line stays whole.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}

win::gdi::Surface ProgramRun::Screenshot(const std::string& name) const {
    win::gdi::Surface shot(1, 1);
    EXPECT_TRUE(win::gdi::ReadPng((dir_ / name).string(), &shot)) << name;
    return shot;
}

}  // namespace test
