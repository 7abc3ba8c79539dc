#include "app/messages.h"

#include "support/program_texts.h"

namespace {

char message_text[kTextBufferSize];
// wsprintf writes at most 1023 bytes and the terminator, whatever the argument.
char formatted_text[1024];

int Show(HWND owner, LPCSTR text, int beep, UINT style) {
    if (beep == 1) MessageBeep(0);
    return MessageBox(owner, text, Title, style);
}

}  // namespace

int ShowMessage(HWND owner, UINT id, int beep, UINT style) {
    LoadString(Instance, id, message_text, sizeof message_text);
    return Show(owner, message_text, beep, style);
}

int ShowMessageArg(HWND owner, UINT id, LPCSTR argument, int beep, UINT style) {
    LoadString(Instance, id, message_text, sizeof message_text);
    wsprintf(formatted_text, message_text, argument);
    return Show(owner, formatted_text, beep, style);
}

int ShowMessageArg(HWND owner, UINT id, LONG argument, int beep, UINT style) {
    LoadString(Instance, id, message_text, sizeof message_text);
    wsprintf(formatted_text, message_text, argument);
    return Show(owner, formatted_text, beep, style);
}
