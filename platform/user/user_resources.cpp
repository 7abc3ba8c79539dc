// Cursors and icons from the program's resources.
#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"

namespace win::user {

HANDLE LoadResourceCursor(HINSTANCE instance, LPCSTR name, bool icon) {
    (void)instance, (void)name, (void)icon;
    return 0;
}

}  // namespace win::user
