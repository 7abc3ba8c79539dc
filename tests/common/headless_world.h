// What fuzz targets and benchmarks set up once, without a test framework: a DOS world
// of their own in a temporary folder (C: the data folder, the working folder the start
// drive), a headless desktop, the program's strings, and files written there.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/tasks.h"
#include "platform/user/user_backend.h"
#include "support/program_texts.h"
#include "tests/common/program_texts.h"
#include "win/windows.h"

namespace test::world {

// A headless desktop whose message boxes are answered at once: OK, or Cancel for the
// memory question; the session, for targets that let virtual time run.
inline win::headless::Session& StartDesktop() {
    static auto* session = [] {
        auto* made = new win::headless::Session();
        made->SetDriver([] {
            auto box = win::user::CurrentMessageBox();
            if (!box) return false;
            return win::user::AnswerMessageBox((box->style & MB_TYPEMASK) == MB_OK ? IDOK
                                                                                   : IDCANCEL);
        });
        return made;
    }();
    return *session;
}

// Sets up the world on the first call; returns the host path of the working folder.
inline const std::string& WorkFolder() {
    static std::string path = [] {
        // In memory where there is a tmpfs: a fuzz target rewrites its file every run.
        struct stat shm;
        bool in_memory = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode);
        char root[64];
        std::snprintf(root, sizeof root, "%s/mirevo-world-XXXXXX", in_memory ? "/dev/shm" : "/tmp");
        if (!mkdtemp(root)) abort();
        static std::string made = root;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        std::string data = std::string(root) + "/data", work = std::string(root) + "/work";
        if (mkdir(data.c_str(), 0755) != 0 || mkdir(work.c_str(), 0755) != 0) abort();
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        if (chdir(work.c_str()) != 0) abort();
        win::dos::ResetDosState();
        StartDesktop();
        LoadProgramTexts();
        return work;
    }();
    return path;
}

// The host path of a file in the working folder (the current directory of drive D:).
inline std::string InputFile(const char* name) {
    return WorkFolder() + "/" + name;
}

inline void WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(InputFile(name).c_str(), "wb");
    if (!f) abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
    std::fclose(f);
}

}  // namespace test::world
