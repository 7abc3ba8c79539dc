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
// In expected lines {ERROR} stands for the script error text, {SCRIPT} for the caption
// of a running script, {INPUT} for the input box's first caption and {MESSAGE} for the
// message window's first title, so that the files stay in ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
    std::vector<std::string> events, expect, ini, files, samples;
    std::string args;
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
    test::ProgramRun run;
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
    std::string events;
    for (const std::string& e : c.events) events += e + "\n";
    EXPECT_EQ(run.Run(events, c.args + file), c.exit);
    EXPECT_EQ(run.Trace(), c.expect) << run.Read("stderr.txt");
    std::string ini = run.Read(c.name + ".ini");
    for (const auto& [key, value] : c.saved) EXPECT_EQ(SavedValue(ini, key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param; });

}  // namespace
