// Host folders as the DOS side sees them: each entry's DOS name (its 8.3 name or a
// stable alias), its attributes, date and time. Symlinks that leave the mount are left out.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::dos {

inline constexpr unsigned char kAttrReadOnly = 0x01;
inline constexpr unsigned char kAttrHidden = 0x02;
inline constexpr unsigned char kAttrSystem = 0x04;
inline constexpr unsigned char kAttrDirectory = 0x10;
inline constexpr unsigned char kAttrArchive = 0x20;

struct DosEntry {
    std::string host_name;
    std::string dos_name;            // the 8.3 name or alias, upper case: unique in its folder
    std::vector<std::string> forms;  // every code page 932 spelling of the host name
    unsigned char attrib = 0;
    std::time_t mtime = 0;
    std::int64_t size = 0;
};

// The entries of a host folder inside root, sorted by host name, aliases given in that
// order so that they stay the same while the folder does. Empty when it cannot be read.
std::vector<DosEntry> ListDirectory(const std::string& root, const std::string& host_dir,
                                    bool read_only);
// The entry that a DOS name means: the host name spelt exactly so first, then a match of
// its 8.3 name or alias, then of any of its spellings, each without regard to case.
std::optional<DosEntry> FindEntry(const std::string& root, const std::string& host_dir,
                                  std::string_view dos_name, bool read_only);
// Forgets the folder listings kept between calls.
void ForgetFolderNames();
// The attributes and times of one host path (symlinks followed); empty when missing.
std::optional<DosEntry> StatEntry(const std::string& host_path, bool read_only);

// DOS date and time of a host time, local time; before 1980 reads as 1 January 1980.
void ToDosDateTime(std::time_t t, std::uint16_t& date, std::uint16_t& time);
// The host time of a DOS date and time; empty when the fields are out of range.
std::optional<std::time_t> FromDosDateTime(std::uint16_t date, std::uint16_t time);

}  // namespace win::dos
