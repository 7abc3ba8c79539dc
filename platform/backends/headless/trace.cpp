/*
 * Records a run as text, one line for each happening, beginning with the session clock's
 * milliseconds. A trace registers itself as a user observer and, if it has a file, as the receiver
 * of debug output; the callbacks format their data and all go through Line, which alone decides
 * whether anything is written. The clock must outlive the trace, and the file stays the caller's
 * to close.
 */
#include "platform/backends/headless/trace.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/session_settings.h"

namespace win::headless {

namespace {

// A control character as \xHH; every other byte stands as it is.
void AppendVisible(std::string& out, char ch) {
    // Without the cast, UTF-8 bytes from 0x80 up could be negative and pass for control
    // characters. The byte 0x1B comes out as \x1B.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
        static const char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    } else {
        out += ch;
    }
}

// The program's own debug lines keep their quotes and backslashes, which they escape
// themselves where they quote a text; only control characters would break the line.
std::string DebugText(std::string_view cp932) {
    std::string out;
    for (char ch : cp932::ToUtf8(cp932)) AppendVisible(out, ch);
    return out;
}

}  // namespace

std::string TraceText(std::string_view cp932) {
    // Converted before escaping, because the second byte of a code page 932 character can equal a
    // backslash. In UTF-8 such bytes occur only as the characters themselves.
    std::string utf8 = cp932::ToUtf8(cp932);
    std::string out;
    out.reserve(utf8.size());
    for (char ch : utf8) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                AppendVisible(out, ch);
        }
    }
    return out;
}

Trace::Trace(std::FILE* out, Clock& clock) : out_(out), clock_(clock) {
    user::AddObserver(this);
    if (out_) session::SetDebugOutput([this](std::string_view text) { Line(DebugText(text)); });
}

Trace::~Trace() {
    user::RemoveObserver(this);
    // The debug callback holds this pointer, so it must not outlive the trace.
    session::SetDebugOutput({});
    if (out_) std::fflush(out_);
}

void Trace::Line(std::string_view text) {
    if (!out_ || stopped_) return;
    // The length is given explicitly because a string_view need not end in a null character.
    std::fprintf(out_, "%u %.*s\n", static_cast<unsigned>(clock_.NowMs()),
                 static_cast<int>(text.size()), text.data());
}

void Trace::Beep(UINT) {
    Line("beep");
}

void Trace::MessageBoxClosed(std::string_view caption, std::string_view text, UINT style,
                             int answer) {
    // The longest tail takes 36 characters: eight hex digits and an eleven-character answer with
    // their labels.
    char tail[64];
    std::snprintf(tail, sizeof tail, " style=0x%04X answer=%d", static_cast<unsigned>(style),
                  answer);
    Line("box caption=\"" + TraceText(caption) + "\" text=\"" + TraceText(text) + "\"" + tail);
}

void Trace::CaptionChanged(HWND, std::string_view class_name, std::string_view text) {
    Line("caption class=\"" + TraceText(class_name) + "\" text=\"" + TraceText(text) + "\"");
}

void Trace::ProgramStarted(std::string_view command, UINT show, UINT result) {
    Line("exec cmd=\"" + TraceText(command) + "\" show=" + std::to_string(show) +
         " result=" + std::to_string(result));
}

}  // namespace win::headless
