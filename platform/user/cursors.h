// The pictures of the system's own cursors.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/gdi_internal.h"

namespace win::user {

// The picture of one of the system's cursors (by IDC_ number); nothing for another number.
std::optional<gdi::IconPicture> StandardCursorPicture(std::uintptr_t id);

}  // namespace win::user
