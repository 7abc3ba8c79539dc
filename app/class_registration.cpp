/*
 * Turns a failed class registration into message 4 and result 1.
 */
#include "app/class_registration.h"

#include "app/messages.h"

int RegisterProgramClass(const WNDCLASS* window_class) {
    if (RegisterClass(window_class)) return 0;
    ShowMessage(0, 4, 1, MB_ICONHAND);
    return 1;
}
