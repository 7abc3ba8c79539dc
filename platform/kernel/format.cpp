/*
 * Formats text in the manner of printf, but with 16-bit integers unless an "l" asks for 32 bits.
 * wvnsprintf does the work and the other three functions forward to it: it reads each conversion
 * into a Spec, PutNumber turns integers into digits, and PutField adds sign and padding. All text
 * passes through an Output, which enforces the size limit, so the steps before it need not check
 * for room. The result is the length written, without the terminator.
 */
#include <cstdint>
#include <cstring>

#include "win/text.h"

namespace {

// Windows never wrote more than this, terminator included.
constexpr int kFormatLimit = 1024;

// Collects bytes in the caller's buffer and drops what does not fit. The limit must be at least 1,
// and Finish must come last, since only it writes the terminator.
class Output {
  public:
    Output(char* out, int limit) : out_(out), limit_(limit) {}

    void Put(char c) {
        // One byte is held back for the terminator: a limit of 5 takes four characters, and the
        // fifth only sets cut_.
        if (size_ < limit_ - 1) {
            out_[size_++] = c;
        } else {
            cut_ = true;
        }
    }
    void Put(const char* s, int n) {
        for (int i = 0; i < n; ++i) Put(s[i]);
    }
    void Pad(char c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
    int Finish() {
        if (cut_) {
            // Step from the start to the last whole character, so a cut never leaves a
            // lead byte without its trail.
            int i = 0;
            // The scan must run from the start because a trail byte can have a value that also
            // counts as a lead byte. With "abc" and a lone lead byte, i reaches 3, 3 + 2 exceeds
            // 4, and the size becomes 3.
            while (i < size_) {
                int step = IsDBCSLeadByte(static_cast<BYTE>(out_[i])) ? 2 : 1;
                if (i + step > size_) break;
                i += step;
            }
            size_ = i;
        }
        out_[size_] = 0;
        return size_;
    }

  private:
    char* out_;
    int limit_;  // bytes of the buffer, terminator included
    int size_ = 0;
    bool cut_ = false;
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool prefix = false;
    int width = 0;
    // -1 means no precision was given, which differs from a precision of 0.
    int precision = -1;
};

// For -42 in width 6: left gives "-42" and three spaces, zero gives "-00042", and otherwise three
// spaces come first. Left wins when both flags are set.
void PutField(Output& out, const Spec& spec, const char* body, int n, const char* sign_or_prefix) {
    int lead = static_cast<int>(std::strlen(sign_or_prefix));
    int fill = spec.width - lead - n;
    if (fill < 0) fill = 0;
    if (spec.left) {
        out.Put(sign_or_prefix, lead);
        out.Put(body, n);
        out.Pad(' ', fill);
    } else if (spec.zero) {
        out.Put(sign_or_prefix, lead);
        out.Pad('0', fill);
        out.Put(body, n);
    } else {
        out.Pad(' ', fill);
        out.Put(sign_or_prefix, lead);
        out.Put(body, n);
    }
}

void PutNumber(Output& out, Spec spec, std::uint32_t magnitude, bool negative, unsigned base,
               bool upper) {
    // Room enough for 32 bits: ten decimal digits or eight hexadecimal ones. They are stored
    // lowest first and reversed into body below.
    char digits[16];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Runs at least once, so zero is written as "0" even with a precision of 0.
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    // A precision asks for at least that many digits and turns off zero padding, as in C.
    char body[80];
    int want = spec.precision > n ? spec.precision : n;
    // Bounds the leading zeros to the buffer: "%.200d" gives 80 digits.
    if (want > static_cast<int>(sizeof body)) want = sizeof body;
    int len = 0;
    for (int i = n; i < want; ++i) body[len++] = '0';
    while (n > 0) body[len++] = digits[--n];
    // So "%05.3d" of 7 gives two spaces and "007".
    if (spec.precision >= 0) spec.zero = false;
    const char* lead = negative ? "-" : "";
    // The prefix can replace the sign because hexadecimal values are passed as unsigned. Zero gets
    // it too: "0x0".
    if (base == 16 && spec.prefix) lead = upper ? "0X" : "0x";
    PutField(out, spec, body, len, lead);
}

}  // namespace

int wvnsprintf(LPSTR out_text, int size, LPCSTR format, std::va_list args) {
    if (out_text == nullptr || size <= 0) return 0;
    Output out(out_text, size < kFormatLimit ? size : kFormatLimit);
    if (format == nullptr) return out.Finish();
    for (const char* p = format; *p != 0;) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        Spec spec;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%010d" means zero
        // padding and width 10.
        for (;; ++p) {
            if (*p == '-') {
                spec.left = true;
            } else if (*p == '0') {
                spec.zero = true;
            } else if (*p == '#') {
                spec.prefix = true;
            } else {
                break;
            }
        }
        // Widths and precisions beyond the output's limit mean the same as the limit.
        while (*p >= '0' && *p <= '9') {
            // Growth stops at the first value of 1024 or more, at most 10239, so a long run of
            // digits cannot overflow the int.
            if (spec.width < kFormatLimit) spec.width = spec.width * 10 + (*p - '0');
            ++p;
        }
        if (*p == '.') {
            spec.precision = 0;
            ++p;
            while (*p >= '0' && *p <= '9') {
                if (spec.precision < kFormatLimit)
                    spec.precision = spec.precision * 10 + (*p - '0');
                ++p;
            }
        }
        bool wide = false;
        if (*p == 'l' || *p == 'L') {
            wide = true;
            ++p;
        } else if (*p == 'h') {
            ++p;
        }
        char type = *p;
        // A format that ends inside a conversion writes nothing for it: "abc%5" gives "abc".
        if (type == 0) break;
        ++p;
        switch (type) {
            case 'd':
            case 'i': {
                // The cast cuts an unsized argument to 16 bits: 65535 prints as -1 with "%d" and
                // as 65535 with "%ld".
                std::int32_t v = wide ? static_cast<std::int32_t>(va_arg(args, int))
                                      : static_cast<std::int16_t>(va_arg(args, int));
                // Negating in unsigned arithmetic also works for the lowest value, whose magnitude
                // 2147483648 does not fit a signed 32-bit integer.
                std::uint32_t m =
                    v < 0 ? static_cast<std::uint32_t>(0) - static_cast<std::uint32_t>(v)
                          : static_cast<std::uint32_t>(v);
                PutNumber(out, spec, m, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                // For an argument of -1, "%x" gives ffff and "%lx" gives ffffffff.
                std::uint32_t v = wide ? static_cast<std::uint32_t>(va_arg(args, unsigned))
                                       : static_cast<std::uint16_t>(va_arg(args, unsigned));
                PutNumber(out, spec, v, false, type == 'u' ? 10 : 16, type == 'X');
                break;
            }
            case 'c': {
                char c = static_cast<char>(va_arg(args, int));
                spec.zero = false;
                PutField(out, spec, &c, 1, "");
                break;
            }
            case 's': {
                const char* s = va_arg(args, const char*);
                if (s == nullptr) s = "(null)";
                int n = 0;
                while (s[n] != 0 && (spec.precision < 0 || n < spec.precision)) {
                    // A precision never splits a double-byte character.
                    int step = IsDBCSLeadByte(static_cast<BYTE>(s[n])) && s[n + 1] != 0 ? 2 : 1;
                    // With two double-byte characters and a precision of 3, the first takes n to 2
                    // and the second would reach 4, so only two bytes are written.
                    if (spec.precision >= 0 && n + step > spec.precision) break;
                    n += step;
                    // Enough to overfill any Output, so a longer string need not be measured and
                    // is still marked as cut.
                    if (n >= kFormatLimit) break;
                }
                spec.zero = false;
                PutField(out, spec, s, n, "");
                break;
            }
            default:
                // "%%" and any unknown conversion write the character itself.
                out.Put(type);
                break;
        }
    }
    return out.Finish();
}

// Is told no buffer size, so the caller must provide room for 1024 bytes.
int wvsprintf(LPSTR out, LPCSTR format, std::va_list args) {
    return wvnsprintf(out, kFormatLimit, format, args);
}

int wnsprintf(LPSTR out, int size, LPCSTR format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = wvnsprintf(out, size, format, args);
    va_end(args);
    return n;
}

int wsprintf(LPSTR out, LPCSTR format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = wvsprintf(out, format, args);
    va_end(args);
    return n;
}
