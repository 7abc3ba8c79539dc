// Accelerator tables:
//
//     accelerators ACCS_1
//         102  ctrl+o
//         199  alt+f4
//         201  ctrl+insert
//         500  "a"
//     end
//
// Each line is a command id and a key: a chord of shift, ctrl and alt with one key name
// (a letter, a digit, f1 to f24, or a name as the events file knows them: insert,
// delete, enter, esc, left, pgdn...), which makes a virtual-key entry; or a string of
// one character ("a", or "^c" for Ctrl+C), which matches that character. "noinvert"
// may follow. The compiled form is that of Windows (type 9): five bytes an entry, a
// byte of flags (FVIRTKEY 1, FNOINVERT 2, FSHIFT 4, FCONTROL 8, FALT 16), a word of key
// and a word of id; the last entry's flags carry 0x80.
#include <string>

#include "tools/rc/compiler.h"

namespace rc {

namespace {

constexpr std::uint16_t kAcceleratorType = 9;
constexpr std::uint8_t kVirtKey = 0x01;
constexpr std::uint8_t kNoInvert = 0x02;
constexpr std::uint8_t kShift = 0x04;
constexpr std::uint8_t kControl = 0x08;
constexpr std::uint8_t kAlt = 0x10;
constexpr std::uint8_t kLast = 0x80;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The virtual-key code of a key name; 0 when unknown.
int VirtualKey(std::string_view name) {
    std::string n = Lower(name);
    if (n.size() == 1) {
        char c = n[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
    }
    if (n.size() >= 2 && n[0] == 'f' && n.find_first_not_of("0123456789", 1) == std::string::npos) {
        int k = std::stoi(n.substr(1, 3));
        if (n.size() <= 3 && k >= 1 && k <= 24) return 0x70 + k - 1;
        return 0;
    }
    struct Name {
        const char* name;
        int vk;
    };
    static const Name kNames[] = {
        {"enter", 0x0D},  {"return", 0x0D},   {"esc", 0x1B},       {"escape", 0x1B},
        {"tab", 0x09},    {"space", 0x20},    {"backspace", 0x08}, {"bs", 0x08},
        {"delete", 0x2E}, {"del", 0x2E},      {"insert", 0x2D},    {"ins", 0x2D},
        {"home", 0x24},   {"end", 0x23},      {"pgup", 0x21},      {"pageup", 0x21},
        {"pgdn", 0x22},   {"pagedown", 0x22}, {"left", 0x25},      {"right", 0x27},
        {"up", 0x26},     {"down", 0x28},     {"pause", 0x13},
    };
    for (const Name& k : kNames) {
        if (n == k.name) return k.vk;
    }
    return 0;
}

class AcceleratorTranslator final : public Translator {
  public:
    std::string_view Kind() const override { return "accelerators"; }

    void Translate(const Block& block, Compilation& out) override {
        const auto& header = block.header->tokens;
        Resource r;
        if (header.size() != 2 || !ParseName(header[1], r.name)) {
            out.Error(block.file, block.header->number,
                      "an accelerator table is \"accelerators NAME\"");
            return;
        }
        bool failed = false;
        auto fail = [&](const Line& line, std::string message) {
            out.Error(block.file, line.number, std::move(message));
            failed = true;
        };
        for (const Line* line : block.body) {
            const auto& t = line->tokens;
            if (t.size() < 2 || t.size() > 3 || t[0].kind != Token::Kind::kNumber ||
                t[1].kind == Token::Kind::kNumber) {
                fail(*line, "an accelerator is a command id and a key (ctrl+o, \"a\") [noinvert]");
                continue;
            }
            if (t[0].number > 0xFFFF) {
                fail(*line, "command id " + std::to_string(t[0].number) + " is above 65535");
                continue;
            }
            std::uint8_t flags = 0;
            if (t.size() == 3) {
                if (t[2].kind != Token::Kind::kWord || t[2].text != "noinvert") {
                    fail(*line, "\"" + t[2].text + "\" is not noinvert");
                    continue;
                }
                flags |= kNoInvert;
            }
            int key = 0;
            if (t[1].kind == Token::Kind::kString) {
                const std::string& s = t[1].text;
                if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 0x80) {
                    key = static_cast<unsigned char>(s[0]);
                } else if (s.size() == 2 && s[0] == '^' && Lower(s.substr(1))[0] >= 'a' &&
                           Lower(s.substr(1))[0] <= 'z') {
                    key = Lower(s.substr(1))[0] - 'a' + 1;
                } else {
                    fail(*line, "a character key is one ASCII character, or ^ and a letter");
                    continue;
                }
            } else if (!Chord(t[1].text, flags, key)) {
                fail(*line, "\"" + t[1].text +
                                "\" is not a key: shift, ctrl and alt joined by + with one key "
                                "name (o, f4, insert, ...)");
                continue;
            }
            auto id = static_cast<std::uint16_t>(t[0].number);
            r.data.push_back(flags);
            r.data.push_back(static_cast<std::uint8_t>(key & 0xFF));
            r.data.push_back(static_cast<std::uint8_t>(key >> 8));
            r.data.push_back(static_cast<std::uint8_t>(id & 0xFF));
            r.data.push_back(static_cast<std::uint8_t>(id >> 8));
        }
        if (failed) return;
        if (r.data.empty()) {
            out.Error(block.file, block.header->number, "the accelerator table is empty");
            return;
        }
        r.data[r.data.size() - 5] |= kLast;
        r.type = Key{kAcceleratorType, {}};
        r.file = block.file;
        r.line = block.header->number;
        out.resources.push_back(std::move(r));
    }

  private:
    static bool Chord(std::string_view text, std::uint8_t& flags, int& key) {
        flags |= kVirtKey;
        std::size_t start = 0;
        for (;;) {
            std::size_t plus = text.find('+', start);
            std::string part =
                Lower(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
            if (plus == std::string_view::npos) {
                key = VirtualKey(part);
                return key != 0;
            }
            std::uint8_t modifier = part == "shift"                         ? kShift
                                    : (part == "ctrl" || part == "control") ? kControl
                                    : part == "alt"                         ? kAlt
                                                                            : 0;
            if (!modifier || (flags & modifier)) return false;
            flags |= modifier;
            start = plus + 1;
        }
    }
};

}  // namespace

std::unique_ptr<Translator> MakeAcceleratorTranslator() {
    return std::make_unique<AcceleratorTranslator>();
}

}  // namespace rc
