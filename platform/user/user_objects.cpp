#include "platform/user/user_objects.h"

namespace win::user {

HandleTable<UserObject>& UserObjects() {
    static HandleTable<UserObject> table(HandleKind::kUserObject);
    return table;
}

}  // namespace win::user
