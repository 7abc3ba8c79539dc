/*
 * Keeps the one table of USER's non-window objects and the pictures that cursors and icons carry.
 * Handles are resolved through a checked cast, so DrawIcon answers FALSE for an object of another
 * kind or one without a picture.
 */
#include "platform/user/user_objects.h"

namespace win::user {

HandleTable<UserObject>& UserObjects() {
    static HandleTable<UserObject> table(HandleKind::kUserObject);
    return table;
}

}  // namespace win::user

namespace win::user {

bool SetCursorPicture(HANDLE cursor, const gdi::IconPicture& picture) {
    auto* c = GetUserObject<CursorObject>(cursor);
    if (!c) return false;
    c->picture = picture;
    return true;
}

const gdi::IconPicture* CursorPicture(HANDLE cursor) {
    auto* c = GetUserObject<CursorObject>(cursor);
    // Points into the object itself, so the pointer must not outlive it.
    return c && c->picture ? &*c->picture : nullptr;
}

}  // namespace win::user

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const win::gdi::IconPicture* picture = win::user::CursorPicture(icon);
    if (!picture) return FALSE;
    return win::gdi::DrawIconPicture(dc, x, y, *picture);
}
