// What every fuzz target sets up once: a DOS world of its own in a temporary folder
// (C: the data folder, the working folder the start drive), a headless desktop, the
// program's strings, and a file there that each input is written to.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/tasks.h"
#include "platform/user/user_backend.h"
#include "support/program_texts.h"
#include "win/windows.h"

namespace fuzz {

// A headless desktop whose message boxes are answered at once: OK, or Cancel for the
// memory question.
inline void StartDesktop() {
    static auto* session = new win::headless::Session();
    session->SetDriver([] {
        auto box = win::user::CurrentMessageBox();
        if (!box) return false;
        return win::user::AnswerMessageBox((box->style & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL);
    });
}

// Sets up the world on the first call; returns the host path of the input file.
inline const std::string& InputFile(const char* name) {
    static std::string path = [name] {
        char root[] = "/tmp/mirevo-fuzz-XXXXXX";
        if (!mkdtemp(root)) abort();
        std::string data = std::string(root) + "/data", work = std::string(root) + "/work";
        if (mkdir(data.c_str(), 0755) != 0 || mkdir(work.c_str(), 0755) != 0) abort();
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        if (chdir(work.c_str()) != 0) abort();
        win::dos::ResetDosState();
        StartDesktop();
        Instance = win::tasks::ProgramInstance();
        LoadString(Instance, 2, Title, sizeof Title);
        LoadString(Instance, 8, MemoryMessage, sizeof MemoryMessage);
        return work + "/" + name;
    }();
    return path;
}

inline void WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(InputFile(name).c_str(), "wb");
    if (!f) abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
    std::fclose(f);
}

}  // namespace fuzz
