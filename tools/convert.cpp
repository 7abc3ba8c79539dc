// mirevo-tool convert: pictures as the viewer shows them, written as PNG, BMP or PPM.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "tools/commands.h"
#include "tools/picture_output.h"
#include "tools/tool_session.h"

namespace tool {

namespace {

struct Job {
    std::string input;
    std::string output;
};

// Drops the folder and only the last extension: "scans/cat.old.bmp" gives "cat.old". A dot in
// first place counts as part of the name, so ".bmp" stays ".bmp" instead of becoming empty.
std::string BaseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The picture on standard output: written as to a file, then copied there.
bool WriteToStandardOutput(Format format, const Picture& picture) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    std::string name = (folder / "mirevo-tool-XXXXXX").string();
    // mkstemp fills in the X's inside name itself and creates the file, so no other process can
    // hold the same path. The descriptor is closed at once because WritePicture takes a path.
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);
    bool ok = WritePicture(name, format, picture);
    // A failed write leaves in null without opening anything, so the else branch covers both that
    // case and a failed open, and the removal below runs on every path.
    if (std::FILE* in = ok ? std::fopen(name.c_str(), "rb") : nullptr) {
        char buffer[65536];
        std::size_t n;
        while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
            ok = std::fwrite(buffer, 1, n, stdout) == n;
        }
        // fread returns 0 at the end of the file and on an error alike; ferror tells them apart
        // and must be asked before fclose.
        ok = !std::ferror(in) && ok;
        std::fclose(in);
    } else {
        ok = false;
    }
    std::remove(name.c_str());
    // The flush stands first so that it runs even after a failure; a full disk or closed pipe may
    // show only here, when buffered bytes go out.
    return std::fflush(stdout) == 0 && ok;
}

}  // namespace

// Works in three stages: options and operands become a list of jobs, the jobs are checked against
// the input files, and only then is each picture read and written. Wrong arguments end the run
// before a picture is touched; a failure on one picture is counted and the loop goes on.
int RunConvert(const win::command_line::Parsed& args) {
    std::optional<std::string> directory;
    std::optional<Format> format;
    for (const win::command_line::Given& g : args.options) {
        if (std::string_view(g.option->name) == "output") {
            directory = g.value;
        } else if (std::string_view(g.option->name) != "format") {
            // The option table is shared by all commands, so an option meant for another one
            // parses well and has to be refused here.
            return WrongArguments(std::string("convert does not take --") + g.option->name);
        } else if (!(format = FormatNamed(g.value))) {
            return WrongArguments("unknown format " + g.value + " (png, bmp or ppm)");
        }
    }
    const std::vector<std::string>& files = args.operands;

    std::vector<Job> jobs;
    if (directory) {
        if (files.empty()) return WrongArguments("convert -o DIR needs at least one file");
        if (*directory == "-")
            return WrongArguments("-o takes a folder; for standard output: convert IN -");
        // A missing folder is made, as the inputs' pictures go there.
        std::error_code ec;
        if (!std::filesystem::exists(*directory, ec)) {
            std::filesystem::create_directories(*directory, ec);
            if (ec) {
                PrintError(*directory + ": the folder cannot be made: " + ec.message());
                return kExitAllFailed;
            }
        }
        // Catches a path that exists already but is a plain file, which the creation step above
        // passes over.
        if (!std::filesystem::is_directory(*directory, ec)) {
            PrintError(*directory + ": is not a folder");
            return kExitAllFailed;
        }
        Format chosen = format.value_or(Format::kPng);
        std::string dir = *directory;
        if (dir.back() != '/') dir += '/';
        for (const std::string& f : files) {
            // With -o out, "scans/cat.bmp" becomes "out/cat.png", or "out/cat.ppm" under --format
            // ppm.
            jobs.push_back({f, dir + BaseName(f) + "." + ExtensionOf(chosen)});
        }
    } else {
        if (files.size() != 2) return WrongArguments("convert takes IN OUT, or -o DIR IN...");
        if (files[1] == "-") {
            if (isatty(STDOUT_FILENO)) {
                return WrongArguments("standard output is a terminal: redirect it or name OUT");
            }
            // Has to come before the extension is looked at, since "-" has none and would be
            // refused.
            if (!format) format = Format::kPng;
        }
        // An explicit --format wins over the extension: --format bmp with OUT "a.png" writes BMP
        // data into a.png.
        if (!format) format = FormatOfPath(files[1]);
        if (!format) {
            return WrongArguments("the extension of " + files[1] +
                                  " names no format: use .png, .bmp, .ppm or --format");
        }
        jobs.push_back({files[0], files[1]});
    }

    // An output that is an input's own file (by any name or link) would replace a
    // picture before or after it is read: the whole run is refused before anything.
    std::map<std::pair<dev_t, ino_t>, std::string> inputs;
    for (const Job& job : jobs) {
        struct stat st;
        // stat follows symbolic links, and device and inode together identify a file, so hard
        // links match too. An input that cannot be found is left out here and fails later, when it
        // is read.
        if (stat(job.input.c_str(), &st) == 0)
            inputs.emplace(std::pair{st.st_dev, st.st_ino}, job.input);
    }
    for (const Job& job : jobs) {
        struct stat st;
        if (stat(job.output.c_str(), &st) != 0) continue;
        // Each output is compared with all inputs, not just its own: "-o . a.bmp a.png" is refused
        // because the first job would write over the second input.
        auto same = inputs.find({st.st_dev, st.st_ino});
        if (same != inputs.end()) {
            PrintError(same->second + ": not written: " + job.output +
                       " is this input file itself; nothing was written");
            return kExitAllFailed;
        }
    }

    Session session;
    Progress progress(static_cast<int>(jobs.size()));
    std::set<std::string> written;
    int failed = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        progress.Show(static_cast<int>(i), job.input);
        // Two inputs with one base name would overwrite each other's picture.
        if (written.count(job.output)) {
            PrintError(job.input + ": not written: " + job.output +
                       " holds the picture of an earlier file");
            ++failed;
            continue;
        }
        Picture picture;
        if (!ReadPicture(job.input, &picture)) {
            ++failed;
            continue;
        }
        // Without a folder, format was set or the function has returned, so the dereference holds
        // a value.
        Format f = directory ? format.value_or(Format::kPng) : *format;
        bool done = job.output == "-" ? WriteToStandardOutput(f, picture)
                                      : WritePicture(job.output, f, picture);
        if (!done) {
            PrintError((job.output == "-" ? "standard output" : job.output) +
                       ": cannot be written");
            ++failed;
            continue;
        }
        // Recorded only after success, so a failed picture leaves its output name free for a later
        // input.
        written.insert(job.output);
    }
    return ExitStatus(static_cast<int>(jobs.size()), failed);
}

}  // namespace tool
