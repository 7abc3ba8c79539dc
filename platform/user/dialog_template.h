// Compiled dialog templates, laid out as the 16-bit templates were: the dialog's style,
// item count, rectangle, menu, class, caption and font, then each control's rectangle,
// id, style, class, text and extra bytes (docs/resources.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/types.h"

namespace win::user {

struct DialogItem {
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    WORD id = 0;
    DWORD style = 0;
    std::string class_name;  // lower case for the predefined classes
    std::string text;
};

struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string class_name;
    std::string caption;
    int point_size = 0;
    std::string font;
    std::vector<DialogItem> items;
};

// Reads a template of at most size bytes; nullopt when it is cut short or malformed.
std::optional<DialogTemplate> ParseDialogTemplate(const BYTE* data, std::size_t size);
// The bytes of a template (for templates made in code, such as the message box's).
std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& t);

}  // namespace win::user
