// The objects of USER that are not windows (cursors, icons, hooks, drops, menus and
// accelerators) share one handle range, so they share one table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/handle_table.h"

namespace win::user {

struct UserObject {
    virtual ~UserObject() = default;
};

HandleTable<UserObject>& UserObjects();

// A cursor or an icon: one of the system's own (standard: its IDC_ or IDI_ number) or a
// resource of the program (instance and name). Its picture, when it has one, is what
// DrawIcon and the back ends draw.
struct CursorObject final : UserObject {
    std::uintptr_t standard = 0;
    HINSTANCE instance = 0;
    std::string name;  // upper case, or "#N"
    bool icon = false;
    std::optional<gdi::IconPicture> picture;
};

// Gives a cursor or icon its picture; false for a handle that is neither.
bool SetCursorPicture(HANDLE cursor, const gdi::IconPicture& picture);
// The picture of a cursor or icon; null when it has none.
const gdi::IconPicture* CursorPicture(HANDLE cursor);

// The object of h when it is of type T, else null.
template <typename T>
T* GetUserObject(HANDLE h) {
    return dynamic_cast<T*>(UserObjects().Get(h));
}

}  // namespace win::user
