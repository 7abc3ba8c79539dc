// Scripts that test the language: each tests/script/scripts/NAME.bac is run by the
// program under the headless runner and its trace compared with the lines its header
// expects. A script's header (the lines before "Bac Data", which the loader skips)
// holds, one a line:
//   ; events: LINE      an events-file line (answers to boxes, clicks, waits)
//   ; ini: KEY=VALUE    written to the script's save file before the run
//   ; file: NAME        an empty file made in the run's folder before the run
//   ; sample: NAME [TO] samples/NAME copied into the run's folder (as TO, a relative
//                       path) before the run
//   ; args: OPTIONS     the runner's options before the script (--screen 400x300)
//   ; expect: LINE      the next line of the trace, without its time
//   ; saved: KEY=VALUE  the save file holds this after the run
//   ; exit: N           the runner's exit code (0 when not given)
//   ; write: NAME=TEXT  a file made with the text ("\n" stands for CR LF)
//   ; date: NAME=YYYY-MM-DD HH:MM:SS  the file's time (local), set after the writes
//   ; program: LINE     a line of the user's program mappings (config/mirevo/programs.ini)
//   ; has: NAME=TEXT    the file holds this text after the run ("\n" as above)
//   ; gone: NAME        no such file after the run
//   ; same-time: A B    the two files have the same time after the run
//   ; with: PROGRAM     the run is of tests/PROGRAM (tests/programs/PROGRAM.cpp: the
//                       program beside windows of the tests' own, or in a session set
//                       up as the test asks), instead of mirevo
// A NAME is a path in the run's folder (the start drive); C:\ is "data/mirevo/".
// In expected lines {ERROR} stands for the script error text, {SCRIPT} for the caption
// of a running script, {INPUT} for the input box's first caption and {MESSAGE} for the
// message window's first title, so that the files stay in ASCII.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/program_run.h"

namespace {

namespace fs = std::filesystem;

struct ScriptCase {
    std::string name;
    std::string text;
    std::vector<std::string> events, expect, ini, files, samples, dates, programs, gone, same_time;
    std::vector<std::pair<std::string, std::string>> writes, has;
    std::string args, program = "mirevo";
    std::map<std::string, std::string> saved;
    int exit = 0;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string Expand(std::string line) {
    line = Replace(line, "{ERROR}", "アニメーション制御エラーだわ。");
    line = Replace(line, "{INPUT}", "データ入力");
    line = Replace(line, "{MESSAGE}", "メッセージ");
    return Replace(line, "{SCRIPT}", "アニメーション制御");
}

// The line the loader starts the body after: "Bac Data" in any case, blanks around.
bool IsHeader(std::string line) {
    line.erase(0, line.find_first_not_of(" \t"));
    line.erase(line.find_last_not_of(" \t") + 1);
    for (char& ch : line) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return line == "bac data";
}

ScriptCase Parse(const fs::path& path) {
    ScriptCase c;
    c.name = path.stem().string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    c.text = all.str();
    std::stringstream lines(c.text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsHeader(line)) break;
        auto take = [&](const std::string& key, auto&& use) {
            std::string prefix = "; " + key + ": ";
            if (line.rfind(prefix, 0) == 0) use(line.substr(prefix.size()));
        };
        take("events", [&](std::string v) { c.events.push_back(v); });
        take("expect", [&](std::string v) { c.expect.push_back(Expand(v)); });
        take("ini", [&](std::string v) { c.ini.push_back(v); });
        take("file", [&](std::string v) { c.files.push_back(v); });
        take("sample", [&](std::string v) { c.samples.push_back(v); });
        take("args", [&](std::string v) { c.args += v + " "; });
        take("saved",
             [&](std::string v) { c.saved[v.substr(0, v.find('='))] = v.substr(v.find('=') + 1); });
        take("exit", [&](std::string v) { c.exit = std::stoi(v); });
        auto pair = [](const std::string& v) {
            std::size_t eq = v.find('=');
            return std::make_pair(v.substr(0, eq), Replace(v.substr(eq + 1), "\\n", "\r\n"));
        };
        take("write", [&](std::string v) { c.writes.push_back(pair(v)); });
        take("date", [&](std::string v) { c.dates.push_back(v); });
        take("program", [&](std::string v) { c.programs.push_back(v); });
        take("has", [&](std::string v) { c.has.push_back(pair(v)); });
        take("gone", [&](std::string v) { c.gone.push_back(v); });
        take("same-time", [&](std::string v) { c.same_time.push_back(v); });
        take("with", [&](std::string v) { c.program = "tests/" + v; });
    }
    return c;
}

std::vector<std::string> Cases() {
    std::vector<std::string> names;
    for (const auto& entry :
         fs::directory_iterator(fs::path(MIREVO_SOURCE_DIR) / "tests/script/scripts")) {
        if (entry.path().extension() == ".bac") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The value of the key in the save file's one section, as the test wrote it.
std::string SavedValue(const std::string& ini, const std::string& key) {
    std::stringstream in(ini);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "(missing)";
}

class ScriptFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptFile, TraceIsAsExpected) {
    ScriptCase c =
        Parse(fs::path(MIREVO_SOURCE_DIR) / "tests/script/scripts" / (GetParam() + ".bac"));
    test::ProgramRun run(c.program);
    std::string file = c.name + ".bac";
    run.Write(file, c.text);
    if (!c.ini.empty()) {
        std::string ini = "[Mirevo Save Data]\r\n";
        for (const std::string& entry : c.ini) ini += entry + "\r\n";
        run.Write(c.name + ".ini", ini);
    }
    for (const std::string& name : c.files) run.Write(name, "");
    for (const std::string& sample : c.samples) {
        std::string name = sample.substr(0, sample.find(' '));
        std::string to =
            sample.find(' ') == std::string::npos ? name : sample.substr(sample.find(' ') + 1);
        fs::create_directories((run.Dir() / to).parent_path());
        fs::copy_file(fs::path(MIREVO_SOURCE_DIR) / "samples" / name, run.Dir() / to);
    }
    for (const auto& [name, text] : c.writes) run.Write(name, text);
    for (const std::string& d : c.dates) {
        std::tm when{};
        std::istringstream in(d.substr(d.find('=') + 1));
        in >> std::get_time(&when, "%Y-%m-%d %H:%M:%S");
        when.tm_isdst = -1;
        struct timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, (run.Dir() / d.substr(0, d.find('='))).c_str(), times, 0), 0)
            << d;
    }
    if (!c.programs.empty()) {
        std::string programs;
        for (const std::string& line : c.programs) programs += line + "\n";
        run.Write("config/mirevo/programs.ini", programs);
    }
    std::string events;
    for (const std::string& e : c.events) events += e + "\n";
    EXPECT_EQ(run.Run(events, c.args + file), c.exit);
    std::vector<std::string> trace = run.Trace();
    // On a mismatch, the trace as header lines, to compare with the script's.
    std::string as_header;
    for (const std::string& line : trace)
        as_header += "; expect: " +
                     Replace(Replace(line, "アニメーション制御エラーだわ。", "{ERROR}"),
                             "アニメーション制御", "{SCRIPT}") +
                     "\n";
    EXPECT_EQ(trace, c.expect) << run.Read("stderr.txt") << as_header;
    std::string ini = run.Read(c.name + ".ini");
    for (const auto& [key, value] : c.saved) EXPECT_EQ(SavedValue(ini, key), value) << key;
    for (const auto& [name, text] : c.has) {
        // A host program that a script started may still be finishing its work.
        for (int i = 0; i < 100 && run.Read(name) != text; ++i) usleep(20 * 1000);
        EXPECT_EQ(run.Read(name), text) << name;
    }
    for (const std::string& name : c.gone) EXPECT_FALSE(fs::exists(run.Dir() / name)) << name;
    for (const std::string& pair : c.same_time) {
        std::string a = pair.substr(0, pair.find(' ')), b = pair.substr(pair.find(' ') + 1);
        std::error_code ea, eb;
        EXPECT_EQ(fs::last_write_time(run.Dir() / a, ea), fs::last_write_time(run.Dir() / b, eb))
            << pair;
        EXPECT_FALSE(ea || eb) << pair;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param; });

}  // namespace
