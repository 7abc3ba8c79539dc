#include "app/messages.h"

#include "support/program_texts.h"

namespace {

char message_text[kTextBufferSize];
// wsprintf writes at most 1023 bytes and the terminator, whatever the argument.
char formatted_text[1024];
MessageSink message_sink = nullptr;

int Show(HWND owner, UINT id, LPCSTR text, int beep, UINT style) {
    if (message_sink != nullptr) return message_sink(id, text, style);
    if (beep == 1) MessageBeep(0);
    return MessageBox(owner, text, Title, style);
}

}  // namespace

void SetMessageSink(MessageSink sink) {
    message_sink = sink;
}

int ShowMessage(HWND owner, UINT id, int beep, UINT style) {
    LoadString(Instance, id, message_text, sizeof message_text);
    return Show(owner, id, message_text, beep, style);
}

int ShowMessageArg(HWND owner, UINT id, LPCSTR argument, int beep, UINT style) {
    LoadString(Instance, id, message_text, sizeof message_text);
    wsprintf(formatted_text, message_text, argument);
    return Show(owner, id, formatted_text, beep, style);
}

int ShowMessageArg(HWND owner, UINT id, LONG argument, int beep, UINT style) {
    LoadString(Instance, id, message_text, sizeof message_text);
    wsprintf(formatted_text, message_text, argument);
    return Show(owner, id, formatted_text, beep, style);
}

int ShowMessageArgs(HWND owner, UINT id, LPCSTR first, LPCSTR second, int beep, UINT style) {
    LoadString(Instance, id, message_text, sizeof message_text);
    // Two paths of 144 characters pass the string table's 256 bytes: the bounded form
    // keeps the buffer whole whatever the arguments.
    wnsprintf(formatted_text, sizeof formatted_text, message_text, first, second);
    return Show(owner, id, formatted_text, beep, style);
}
