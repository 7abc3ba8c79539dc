// The pictures of the system's own cursors and icons.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/gdi_internal.h"

namespace win::user {

// The picture of one of the system's cursors (by IDC_ number); nothing for another number.
std::optional<gdi::IconPicture> StandardCursorPicture(std::uintptr_t id);
// The picture of IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION or IDI_ASTERISK.
std::optional<gdi::IconPicture> StandardIconPicture(std::uintptr_t id);

}  // namespace win::user
