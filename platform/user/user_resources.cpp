// Cursors and icons from the program's resources: one handle for each name, while the
// resource exists.
#include <string>

#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"
#include "win/kernel.h"

namespace win::user {

namespace {

std::string Key(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    std::string k = name;
    for (char& c : k) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return k;
}

}  // namespace

HANDLE LoadResourceCursor(HINSTANCE instance, LPCSTR name, bool icon) {
    if (!name || !FindResource(instance, name, icon ? RT_ICON : RT_CURSOR)) return 0;
    std::string key = Key(name);
    HANDLE found = 0;
    UserObjects().ForEach([&](HANDLE h, UserObject& o) {
        auto* c = dynamic_cast<CursorObject*>(&o);
        if (c && !c->standard && c->instance == instance && c->icon == icon && c->name == key) {
            found = h;
        }
    });
    if (found) return found;
    auto c = std::make_unique<CursorObject>();
    c->instance = instance;
    c->name = key;
    c->icon = icon;
    return UserObjects().Add(std::move(c));
}

}  // namespace win::user
