// The objects of USER that are not windows (cursors, icons, hooks, drops, menus and
// accelerators) share one handle range, so they share one table.
#pragma once

#include <memory>

#include "platform/kernel/handle_table.h"

namespace win::user {

struct UserObject {
    virtual ~UserObject() = default;
};

HandleTable<UserObject>& UserObjects();

// The object of h when it is of type T, else null.
template <typename T>
T* GetUserObject(HANDLE h) {
    return dynamic_cast<T*>(UserObjects().Get(h));
}

}  // namespace win::user
