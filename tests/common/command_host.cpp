/*
 * Registers a window class whose procedure stores the wparam of WM_COMMAND messages in the most
 * recently constructed host, until a test takes them.
 */
#include "tests/common/command_host.h"

#include <utility>

#include "platform/kernel/tasks.h"

namespace test {

namespace {

CommandHost* recording = nullptr;

}  // namespace

CommandHost::CommandHost(LPCSTR class_name, HBRUSH background) {
    recording = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = win::tasks::ProgramInstance();
    wc.hbrBackground = background;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = class_name;
    RegisterClass(&wc);
}

CommandHost::~CommandHost() {
    // A host constructed later has replaced this one and must keep recording.
    if (recording == this) recording = nullptr;
}

std::vector<WPARAM> CommandHost::Take() {
    // Empties the list, so the next call returns only newer commands.
    return std::exchange(commands_, {});
}

LRESULT CommandHost::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && recording) {
        recording->commands_.push_back(wparam);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace test
