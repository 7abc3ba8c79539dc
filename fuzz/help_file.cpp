// Help files over any bytes: a help file whose every link opens a topic and whose every
// piece lies inside its text, or an error on a line that is there; never a crash.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    win::help::FileError error;
    auto file = win::help::ParseHelpFile(text, &error);
    if (!file) {
        if (error.line < 0 || error.line > lines || error.message.empty()) __builtin_trap();
        return 0;
    }
    if (file->title.empty() || file->topics.empty()) __builtin_trap();
    int topics = static_cast<int>(file->topics.size());
    for (const win::help::Topic& topic : file->topics) {
        if (topic.title.empty() || file->FindId(topic.id) < 0) __builtin_trap();
        for (const win::help::Paragraph& p : topic.paragraphs) {
            for (const win::help::Link& l : p.links) {
                if (l.begin >= l.end || l.end > p.text.size()) __builtin_trap();
                if (l.target < 0 || l.target >= topics) __builtin_trap();
            }
        }
    }
    return 0;
}
