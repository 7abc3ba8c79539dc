// The program's folder, Z:, where the help file and the samples lie: the installed data
// folder beside the program's bin folder, or else the folder of the program itself (a
// build, or a copy kept together as on the old system). mirevo and mirevo-tool render
// find it alike.
#pragma once

#include <filesystem>
#include <system_error>

#ifndef MIREVO_DATA_RELATIVE
#define MIREVO_DATA_RELATIVE "../share/mirevo"
#endif

namespace win::launcher {

inline std::filesystem::path ProgramFolder() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path data = self.parent_path() / MIREVO_DATA_RELATIVE;
    if (std::filesystem::is_directory(data, error)) return data;
    return self.parent_path();
}

}  // namespace win::launcher
