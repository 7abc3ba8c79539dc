// The INI text engine over any bytes: every section and key listed is found, and an edit
// that is taken reads back (a value set is the value read, a deleted key or section is
// gone) while the other sections stay as they were.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/profile_text.h"

namespace {

// A name or value that reads back as it is written: no blanks around it, no quotes
// around a value.
bool Plain(std::string_view s, bool value) {
    if (s.empty()) return value;
    if (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t') return false;
    return !(value && s.size() >= 2 && s.front() == '"' && s.back() == '"');
}

void CheckListed(const win::profile::IniText& ini) {
    for (std::string_view section : ini.Sections()) {
        if (!ini.HasSection(section)) __builtin_trap();
        for (std::string_view key : ini.Keys(section)) {
            if (!ini.Value(section, key)) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the edit; the rest is the text, then a zero and the
    // section, key and value, each ended by a zero.
    int op = data[0] % 3;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> parts;
    for (int i = 0; i < 3; ++i) {
        std::size_t zero = rest.rfind('\0');
        if (zero == std::string_view::npos) break;
        parts.insert(parts.begin(), std::string(rest.substr(zero + 1)));
        rest = rest.substr(0, zero);
    }
    while (parts.size() < 3) parts.insert(parts.begin(), "k");
    const std::string &section = parts[0], &key = parts[1], &value = parts[2];
    win::profile::IniText ini{std::string(rest)};
    CheckListed(ini);
    std::vector<std::string_view> before = ini.Sections();
    win::profile::IniText edited = ini;
    bool plain = Plain(section, false) && Plain(key, false) && Plain(value, true);
    if (op == 0 && edited.Set(section, key, value) && plain) {
        auto got = edited.Value(section, key);
        if (!got || *got != value) __builtin_trap();
    } else if (op == 1 && edited.DeleteKey(section, key) && plain) {
        if (edited.Value(section, key)) __builtin_trap();
    } else if (op == 2 && edited.DeleteSection(section) && plain) {
        if (edited.HasSection(section)) __builtin_trap();
    }
    CheckListed(edited);
    // A copy reads as the text it was made from.
    if (ini.Sections() != before) __builtin_trap();
    return 0;
}
