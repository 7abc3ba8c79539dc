// The host's keys as Windows virtual keys, and the keys the back end keeps for itself.
#pragma once

namespace win::sdl {

// keycode and scancode as SDL gives them; 0 for a key Windows had no code for.
int VirtualKeyOf(int keycode, int scancode);

enum class HostKey { kNone, kFullscreen, kScaleUp, kScaleDown, kScreenshot, kNextDisk };
// Alt+Enter, Ctrl+Alt+Plus, Ctrl+Alt+Minus and Print Screen belong to the back end.
HostKey HostKeyOf(int keycode, unsigned modifiers);

}  // namespace win::sdl
