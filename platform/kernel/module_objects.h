// Everything with a handle of kind kModule: tasks, instances, modules and the
// resources of a module. One table, so that no two of them share a number.
#pragma once

#include "platform/kernel/handle_table.h"

namespace win {

struct ModuleObject {
    virtual ~ModuleObject() = default;
};

HandleTable<ModuleObject>& ModuleObjects();

// The object of h if it is a T; null otherwise.
template <typename T>
T* ModuleObjectAs(HANDLE h) {
    return dynamic_cast<T*>(ModuleObjects().Get(h));
}

}  // namespace win
