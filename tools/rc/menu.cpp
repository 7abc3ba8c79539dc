// Menus:
//
//     menu MENU_1
//         popup "&File"
//             item 102 "開く(&O)...  \tCtrl+O"
//             item 105 "マージ(&M)..." grayed
//             separator
//         end
//     end
//
// A menu holds popups and items; a popup holds items, separators and popups of its own.
// Items and popups may end with the options grayed, disabled, checked, menubreak,
// menubarbreak and help. The compiled form is that of Windows (type 4): a header of two
// words (0, 0), then the items in order, each a word of flags, for an item a word of id,
// and its text ending in a zero byte; a popup's items follow it; the last item of each
// level carries MF_END (0x80).
#include "tools/rc/compiler.h"

namespace rc {

namespace {

constexpr std::uint16_t kMenuType = 4;
constexpr std::uint16_t kGrayed = 0x0001;
constexpr std::uint16_t kDisabled = 0x0002;
constexpr std::uint16_t kChecked = 0x0008;
constexpr std::uint16_t kPopup = 0x0010;
constexpr std::uint16_t kMenuBarBreak = 0x0020;
constexpr std::uint16_t kMenuBreak = 0x0040;
constexpr std::uint16_t kEnd = 0x0080;
constexpr std::uint16_t kSeparator = 0x0800;
constexpr std::uint16_t kHelp = 0x4000;

struct Node {
    std::uint16_t flags = 0;
    std::uint16_t id = 0;
    std::string text;  // code page 932
    std::vector<Node> items;
};

class MenuTranslator final : public Translator {
  public:
    std::string_view Kind() const override { return "menu"; }
    std::vector<std::string_view> NestedKinds() const override { return {"popup"}; }

    void Translate(const Block& block, Compilation& out) override {
        const auto& header = block.header->tokens;
        Resource r;
        if (header.size() != 2 || !ParseName(header[1], r.name)) {
            out.Error(block.file, block.header->number,
                      "a menu is \"menu NAME\" (a number or a word of letters, digits and _)");
            return;
        }
        file_ = &block.file;
        out_ = &out;
        failed_ = false;
        std::size_t next = 0;
        std::vector<Node> items = Level(block.body, next, false);
        if (failed_) return;
        if (items.empty()) {
            out.Error(block.file, block.header->number, "the menu has no items");
            return;
        }
        r.type = Key{kMenuType, {}};
        r.file = block.file;
        r.line = block.header->number;
        r.data = {0, 0, 0, 0};
        Write(items, r.data);
        out.resources.push_back(std::move(r));
    }

  private:
    void Fail(const Line& line, std::string message) {
        out_->Error(*file_, line.number, std::move(message));
        failed_ = true;
    }

    // The items of one level, from lines[next] to its "end" (inside a popup) or the end.
    std::vector<Node> Level(const std::vector<const Line*>& lines, std::size_t& next,
                            bool in_popup) {
        std::vector<Node> items;
        while (next < lines.size()) {
            const Line& line = *lines[next++];
            const auto& t = line.tokens;
            const std::string& word = t[0].kind == Token::Kind::kWord ? t[0].text : std::string();
            if (word == "end") {
                if (in_popup) return items;
                Fail(line, "\"end\" without a popup to close");
                continue;
            }
            Node node;
            std::size_t options = 0;
            if (word == "separator") {
                if (t.size() != 1) Fail(line, "a separator takes nothing after it");
                node.flags = kSeparator;
                items.push_back(node);
                continue;
            }
            if (word == "item") {
                if (t.size() < 3 || t[1].kind != Token::Kind::kNumber ||
                    t[2].kind != Token::Kind::kString) {
                    Fail(line, "an item is \"item ID \\\"text\\\" [options]\"");
                    continue;
                }
                if (t[1].number > 0xFFFF) {
                    Fail(line, "item id " + std::to_string(t[1].number) + " is above 65535");
                    continue;
                }
                node.id = static_cast<std::uint16_t>(t[1].number);
                if (!Text(line, t[2], node)) continue;
                options = 3;
            } else if (word == "popup") {
                if (t.size() < 2 || t[1].kind != Token::Kind::kString) {
                    Fail(line, "a popup is \"popup \\\"text\\\" [options]\"");
                    // Its items still have to be passed over.
                    Level(lines, next, true);
                    continue;
                }
                Text(line, t[1], node);
                node.flags |= kPopup;
                options = 2;
                node.items = Level(lines, next, true);
                if (node.items.empty()) Fail(line, "the popup has no items");
            } else {
                Fail(line, "\"" + t[0].text + "\" is not item, popup, separator or end");
                continue;
            }
            for (std::size_t i = options; i < t.size(); ++i) {
                std::uint16_t flag = Option(t[i]);
                if (!flag) {
                    Fail(line, "\"" + t[i].text +
                                   "\" is not an option (grayed, disabled, checked, menubreak, "
                                   "menubarbreak, help)");
                }
                node.flags |= flag;
            }
            items.push_back(std::move(node));
        }
        if (in_popup) {
            // The block reader balances popups and ends; this cannot be reached from it.
            Fail(*lines.back(), "a popup has no \"end\"");
        }
        return items;
    }

    bool Text(const Line& line, const Token& token, Node& node) {
        if (!ToCodePage932(token.text, node.text)) {
            Fail(line, "the text has a character that code page 932 does not have");
            return false;
        }
        if (node.text.find('\0') != std::string::npos) {
            Fail(line, "the text holds a zero byte");
            return false;
        }
        return true;
    }

    static std::uint16_t Option(const Token& token) {
        if (token.kind != Token::Kind::kWord) return 0;
        struct Name {
            const char* word;
            std::uint16_t flag;
        };
        static const Name kOptions[] = {
            {"grayed", kGrayed},       {"disabled", kDisabled},         {"checked", kChecked},
            {"menubreak", kMenuBreak}, {"menubarbreak", kMenuBarBreak}, {"help", kHelp},
        };
        for (const Name& o : kOptions) {
            if (token.text == o.word) return o.flag;
        }
        return 0;
    }

    static void Write(const std::vector<Node>& items, std::vector<std::uint8_t>& out) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Node& n = items[i];
            std::uint16_t flags = n.flags;
            if (i + 1 == items.size()) flags |= kEnd;
            out.push_back(static_cast<std::uint8_t>(flags & 0xFF));
            out.push_back(static_cast<std::uint8_t>(flags >> 8));
            if (!(n.flags & kPopup)) {
                out.push_back(static_cast<std::uint8_t>(n.id & 0xFF));
                out.push_back(static_cast<std::uint8_t>(n.id >> 8));
            }
            out.insert(out.end(), n.text.begin(), n.text.end());
            out.push_back(0);
            if (n.flags & kPopup) Write(n.items, out);
        }
    }

    const std::string* file_ = nullptr;
    Compilation* out_ = nullptr;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<Translator> MakeMenuTranslator() {
    return std::make_unique<MenuTranslator>();
}

}  // namespace rc
