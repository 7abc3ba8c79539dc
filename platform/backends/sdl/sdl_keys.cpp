/*
 * Two independent lookups over SDL key codes. VirtualKeyOf tries ranges computed by offset first,
 * then the punctuation switch, then a table searched from its top, and the first match wins; a key
 * that none of them knows gives 0. HostKeyOf looks at the key together with the modifiers and
 * gives kNone for what is left to the program. Neither keeps state or calls the other, so Print
 * Screen has an answer from both and the caller has to settle which one counts.
 */
#include "platform/backends/sdl/sdl_keys.h"

#include <SDL.h>

#include "win/user.h"

namespace win::sdl {

namespace {

// The punctuation keys of a US keyboard, which Windows numbered in this range.
int PunctuationKey(int keycode) {
    switch (keycode) {
        case SDLK_SEMICOLON:
            return 0xBA;
        case SDLK_EQUALS:
            return 0xBB;
        case SDLK_COMMA:
            return 0xBC;
        case SDLK_MINUS:
            return 0xBD;
        case SDLK_PERIOD:
            return 0xBE;
        case SDLK_SLASH:
            return 0xBF;
        case SDLK_BACKQUOTE:
            return 0xC0;
        case SDLK_LEFTBRACKET:
            return 0xDB;
        case SDLK_BACKSLASH:
            return 0xDC;
        case SDLK_RIGHTBRACKET:
            return 0xDD;
        case SDLK_QUOTE:
            return 0xDE;
        default:
            return 0;
    }
}

}  // namespace

int VirtualKeyOf(int keycode, int scancode) {
    // SDL numbers letters by their lower-case ASCII codes and Windows by the upper-case ones, so
    // the offset carries over: SDLK_c is 2 past SDLK_a and gives 'C'.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    // Letters of a layout that is not Latin: the key's place on a US keyboard.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && keycode > 0x7F) {
        // The test for a keycode above 0x7F keeps ASCII characters on a letter's place out of
        // this: the comma of a French keyboard, where a US one has M, stays a comma.
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK_F1 + (keycode - SDLK_F1);
    // SDL's codes for F13 to F24 do not follow those of F12, so they need a range of their own;
    // F13 gives VK_F1 + 12.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return VK_F1 + 12 + (keycode - SDLK_F13);
    // SDL puts keypad 0 after keypad 9, so it is not in this range and stands in the table below.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (keycode - SDLK_KP_1);
    if (int vk = PunctuationKey(keycode)) return vk;
    struct Pair {
        int keycode;
        int vk;
    };
    // Several host keys may share one virtual key: left and right Shift, Ctrl and Alt lose their
    // side here, and both Enter keys become VK_RETURN.
    static const Pair kKeys[] = {
        {SDLK_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_BACKSPACE, VK_BACK},
        {SDLK_TAB, VK_TAB},
        {SDLK_SPACE, VK_SPACE},
        {SDLK_CAPSLOCK, VK_CAPITAL},
        {SDLK_PRINTSCREEN, VK_SNAPSHOT},
        {SDLK_SCROLLLOCK, VK_SCROLL},
        {SDLK_PAUSE, VK_PAUSE},
        {SDLK_INSERT, VK_INSERT},
        {SDLK_HOME, VK_HOME},
        {SDLK_PAGEUP, VK_PRIOR},
        {SDLK_DELETE, VK_DELETE},
        {SDLK_END, VK_END},
        {SDLK_PAGEDOWN, VK_NEXT},
        {SDLK_RIGHT, VK_RIGHT},
        {SDLK_LEFT, VK_LEFT},
        {SDLK_DOWN, VK_DOWN},
        {SDLK_UP, VK_UP},
        {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDLK_KP_DIVIDE, VK_DIVIDE},
        {SDLK_KP_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_MINUS, VK_SUBTRACT},
        {SDLK_KP_PLUS, VK_ADD},
        {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_KP_PERIOD, VK_DECIMAL},
        {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, VK_CONTROL},
        {SDLK_RCTRL, VK_CONTROL},
        {SDLK_LALT, VK_MENU},
        {SDLK_RALT, VK_MENU},
        {SDLK_HELP, VK_HELP},
        {SDLK_CLEAR, VK_CLEAR},
    };
    for (const Pair& p : kKeys) {
        if (p.keycode == keycode) return p.vk;
    }
    return 0;
}

HostKey HostKeyOf(int keycode, unsigned modifiers) {
    bool alt = (modifiers & KMOD_ALT) != 0, ctrl = (modifiers & KMOD_CTRL) != 0;
    if (keycode == SDLK_PRINTSCREEN) return HostKey::kScreenshot;
    // The next disk of a set into its drive, as the user changed disks by hand.
    if (ctrl && !alt && keycode == SDLK_F12) return HostKey::kNextDisk;
    if (alt && !ctrl && (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER)) {
        return HostKey::kFullscreen;
    }
    if (alt && ctrl) {
        // Plus is Shift and the equals key on a US keyboard, so the unshifted key counts as well;
        // Shift itself is not looked at.
        if (keycode == SDLK_PLUS || keycode == SDLK_EQUALS || keycode == SDLK_KP_PLUS) {
            return HostKey::kScaleUp;
        }
        if (keycode == SDLK_MINUS || keycode == SDLK_KP_MINUS) return HostKey::kScaleDown;
    }
    return HostKey::kNone;
}

}  // namespace win::sdl
