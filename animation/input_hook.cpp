#include "animation/input_hook.h"

#include "animation/animation_engine.h"
#include "support/program_texts.h"

namespace {

HHOOK hook = 0;
FARPROC hook_instance = nullptr;

}  // namespace

void InstallInputHook() {
    if (hook) return;
    hook_instance = MakeProcInstance(ToFarProc(HOOKPROC), Instance);
    hook = SetWindowsHookEx(WH_CALLWNDPROC, hook_instance, Instance, 0);
    if (!hook) {
        FreeProcInstance(hook_instance);
        hook_instance = nullptr;
    }
}

void RemoveInputHook() {
    if (!hook) return;
    UnhookWindowsHookEx(hook);
    FreeProcInstance(hook_instance);
    hook = 0;
    hook_instance = nullptr;
}

LRESULT HOOKPROC(int code, WPARAM wparam, LPARAM lparam) {
    // A left press sends WM_SETCURSOR and WM_MOUSEACTIVATE with the button's message in
    // lParam's high word, whichever window it falls on.
    const CWPSTRUCT* sent = LParamTo<CWPSTRUCT>(lparam);
    if (sent && HIWORD(sent->lParam) == WM_LBUTTONDOWN) RestartSequenceOnClick();
    return CallNextHookEx(hook, code, wparam, lparam);
}
