// The string table:
//
//     strings
//         1  "** System Message **"
//         4  "first line\rsecond line"
//     end
//
// Each line is a number (0 to 65535) and a string. The strings of all "strings" blocks
// form one table, stored as Windows stored it: bundles of 16 strings (bundle n holds
// ids 16(n-1) to 16n-1, resource number n, type 6), each string a length byte and its
// bytes in code page 932.
#include <map>

#include "tools/rc/compiler.h"

namespace rc {

namespace {

constexpr std::uint16_t kStringType = 6;
constexpr size_t kMaxStringBytes = 255;

// Translate only gathers strings, block after block, into strings_; Finish turns them into
// resources, so it has to run after the last block. A bundle can mix strings from several blocks
// and files.
class StringTable final : public Translator {
  public:
    std::string_view Kind() const override { return "strings"; }

    void Translate(const Block& block, Compilation& out) override {
        // A name on the header is reported, but the body is still read, so that its own faults
        // show in the same run.
        if (block.header->tokens.size() != 1) {
            out.Error(block.file, block.header->number, "\"strings\" takes no name");
        }
        for (const Line* line : block.body) {
            const auto& t = line->tokens;
            if (t.size() != 2 || t[0].kind != Token::Kind::kNumber ||
                t[1].kind != Token::Kind::kString) {
                out.Error(block.file, line->number,
                          "a string table line is a number and a string in quotes");
                continue;
            }
            // Tested before the cast to 16 bits below, which would turn 65536 into id 0.
            if (t[0].number > 0xFFFF) {
                out.Error(block.file, line->number,
                          "string id " + std::to_string(t[0].number) + " is above 65535");
                continue;
            }
            std::string bytes;
            if (!ToCodePage932(t[1].text, bytes)) {
                out.Error(block.file, line->number,
                          "the string has a character that code page 932 does not have");
                continue;
            }
            // Measured after the conversion, because the length byte counts code page 932 bytes
            // and not characters: 128 characters of two bytes each make 256 and are refused.
            if (bytes.size() > kMaxStringBytes) {
                out.Error(block.file, line->number,
                          "the string is " + std::to_string(bytes.size()) +
                              " bytes in code page 932; at most 255 fit");
                continue;
            }
            auto id = static_cast<std::uint16_t>(t[0].number);
            // try_emplace leaves an existing entry as it is, so the first definition stays and
            // `it` leads to its file and line for the message.
            auto [it, added] = strings_.try_emplace(id, Entry{bytes, block.file, line->number});
            if (!added) {
                out.Error(block.file, line->number,
                          "string " + std::to_string(id) + " is defined twice (first at " +
                              it->second.file + ":" + std::to_string(it->second.line) + ")");
            }
        }
    }

    void Finish(Compilation& out) override {
        std::map<unsigned, std::map<unsigned, const Entry*>> bundles;
        // Id 17 goes to bundle (17 >> 4) + 1 = 2, slot 17 & 15 = 1. The pointers stay good because
        // strings_ does not change while the bundles are in use.
        for (const auto& [id, entry] : strings_) bundles[(id >> 4) + 1][id & 15] = &entry;
        for (const auto& [number, members] : bundles) {
            Resource r;
            r.type = Key{kStringType, {}};
            r.name = Key{static_cast<std::uint16_t>(number), {}};
            // A bundle exists only because a string was put in it, so begin() is valid; the
            // resource takes the place of its lowest id.
            r.file = members.begin()->second->file;
            r.line = members.begin()->second->line;
            // All 16 slots are written, a missing one as a single 0 byte, since a string's
            // position is known only by counting slots. A bundle with just "ab" in slot 1 is 00 02
            // 61 62 and fourteen more 00, 18 bytes.
            for (unsigned i = 0; i < 16; ++i) {
                auto it = members.find(i);
                const std::string empty;
                const std::string& bytes = it == members.end() ? empty : it->second->bytes;
                r.data.push_back(static_cast<std::uint8_t>(bytes.size()));
                r.data.insert(r.data.end(), bytes.begin(), bytes.end());
            }
            out.resources.push_back(std::move(r));
        }
    }

  private:
    struct Entry {
        std::string bytes;
        // The file and line serve the message about a second definition and the place given to the
        // resource.
        std::string file;
        int line;
    };
    std::map<std::uint16_t, Entry> strings_;
};

}  // namespace

std::unique_ptr<Translator> MakeStringTableTranslator() {
    return std::make_unique<StringTable>();
}

}  // namespace rc
