// mirevo-tool convert: pictures as the viewer shows them, written as PNG, BMP or PPM.
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "tools/commands.h"
#include "tools/picture_output.h"
#include "tools/tool_session.h"

namespace tool {

namespace {

struct Job {
    std::string input;
    std::string output;
};

std::string BaseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

int RunConvert(const std::vector<std::string>& args) {
    std::optional<std::string> directory;
    std::optional<Format> format;
    std::vector<std::string> files;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options_done || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
        } else if (a == "--") {
            options_done = true;
        } else if (a == "-o" || a == "--format") {
            if (i + 1 == args.size()) return WrongArguments(a + " needs a value");
            const std::string& value = args[++i];
            if (a == "-o") {
                directory = value;
            } else if (!(format = FormatNamed(value))) {
                return WrongArguments("unknown format " + value + " (png, bmp or ppm)");
            }
        } else {
            return WrongArguments("unknown option " + a);
        }
    }

    std::vector<Job> jobs;
    if (directory) {
        if (files.empty()) return WrongArguments("convert -o DIR needs at least one file");
        Format chosen = format.value_or(Format::kPng);
        std::string dir = *directory;
        if (dir.back() != '/') dir += '/';
        for (const std::string& f : files) {
            jobs.push_back({f, dir + BaseName(f) + "." + ExtensionOf(chosen)});
        }
    } else {
        if (files.size() != 2) return WrongArguments("convert takes IN OUT, or -o DIR IN...");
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
        if (stat(job.input.c_str(), &st) == 0)
            inputs.emplace(std::pair{st.st_dev, st.st_ino}, job.input);
    }
    for (const Job& job : jobs) {
        struct stat st;
        if (stat(job.output.c_str(), &st) != 0) continue;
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
        Format f = directory ? format.value_or(Format::kPng) : *format;
        if (!WritePicture(job.output, f, picture)) {
            PrintError(job.output + ": cannot be written");
            ++failed;
            continue;
        }
        written.insert(job.output);
    }
    return ExitStatus(static_cast<int>(jobs.size()), failed);
}

}  // namespace tool
