// Pictures written as the viewer shows them: 24-bit RGB, top row first.
#pragma once

#include <optional>
#include <string>

#include "tools/tool_session.h"

namespace tool {

enum class Format { kPng, kBmp, kPpm };

// "png", "bmp" or "ppm" (without regard to case).
std::optional<Format> FormatNamed(std::string name);
// The format a file name's extension names.
std::optional<Format> FormatOfPath(const std::string& path);
const char* ExtensionOf(Format format);

// Writes the picture; a PNG of a CS file keeps its placement point in an oFFs chunk.
// False, with nothing left behind, when the file cannot be written.
bool WritePicture(const std::string& host_path, Format format, const Picture& picture);

}  // namespace tool
