// The pictures of the system's own cursors.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi/gdi_internal.h"

namespace win::user {

// The picture of IDC_ARROW or IDC_WAIT (by number); nothing for the others yet.
std::optional<gdi::IconPicture> StandardCursorPicture(std::uintptr_t id);

}  // namespace win::user
