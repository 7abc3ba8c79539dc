// The help viewer's bookmarks file and the layer's settings file, as anyone may have
// edited them: read, a bookmark set and deleted again, the language read. Nothing read
// before a change is lost by it, and a change that is refused leaves the file as it was.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/help/bookmarks.h"
#include "platform/user/layer_texts.h"
#include "tests/common/headless_world.h"

namespace {

// The static is filled on the first call only, which also points XDG_CONFIG_HOME at the test
// folder. The target calls this before it reads a language or bookmark, so the user's own files
// stay out of it.
const std::string& ConfigFolder() {
    static std::string folder = [] {
        std::string root = test::world::WorkFolder() + "/../config";
        mkdir(root.c_str(), 0755);
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        mkdir((root + "/mirevo").c_str(), 0755);
        return root + "/mirevo";
    }();
    return folder;
}

// Binary mode keeps line ends and zeros, so the result compares byte for byte. A file that can't
// be opened reads as empty.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only a to z are folded: "Fuzz mark" equals "FUZZ MARK" ('f', 102, becomes 70), while bytes
// outside ASCII must match exactly.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// The name matches in either case, the topic only exactly.
bool Has(const std::vector<win::help::Bookmark>& marks, const win::help::Bookmark& b) {
    for (const auto& m : marks) {
        if (SameName(m.name, b.name) && m.topic == b.topic) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = ConfigFolder();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the language is read.
    std::ofstream(folder + "/layer.ini", std::ios::binary | std::ios::trunc) << bytes;
    win::user::SetLayerLanguage(std::nullopt);
    win::user::Language language = win::user::LayerLanguage();
    if (language != win::user::Language::kJapanese && language != win::user::Language::kEnglish) {
        __builtin_trap();
    }

    std::string file = win::help::BookmarksFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const std::string help = "D:\\MIREVO.HLP";
    std::vector<win::help::Bookmark> before = win::help::ReadBookmarks(help);
    for (const auto& b : before) {
        if (b.name.empty() || b.topic.empty()) __builtin_trap();
    }
    const win::help::Bookmark mark{"Fuzz mark", "fuzz.topic"};
    if (win::help::SetBookmark(help, mark)) {
        std::vector<win::help::Bookmark> after = win::help::ReadBookmarks(help);
        if (!Has(after, mark)) __builtin_trap();
        for (const auto& b : before) {
            // An earlier bookmark with the mark's name, in either case, is exempt, since setting
            // the mark may replace it.
            if (!SameName(b.name, mark.name) && !Has(after, b)) __builtin_trap();
        }
        if (!win::help::DeleteBookmark(help, mark.name)) __builtin_trap();
        std::vector<win::help::Bookmark> gone = win::help::ReadBookmarks(help);
        // Input may hold the name several times; one delete must remove them all.
        for (const auto& b : gone) {
            if (SameName(b.name, mark.name)) __builtin_trap();
        }
    } else if (Read(file) != bytes) {
        // A refused change must leave exactly the input's bytes.
        __builtin_trap();
    }
    // One process runs many inputs, so no language setting is carried into the next.
    win::user::SetLayerLanguage(std::nullopt);
    return 0;
}
