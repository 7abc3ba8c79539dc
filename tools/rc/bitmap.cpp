// Bitmaps, icons and cursors as pixel maps in text:
//
//     bitmap SI_OPEN_UP [BITS]
//         colours
//             . C0C0C0
//             k 000000
//         end
//         rows
//             ..kk..
//         end
//     end
//
//     icon ICON_1              cursor CURSOR_1 X Y
//
// Each colour line is one character and a colour as six hexadecimal digits (red, green,
// blue); icons and cursors may give "none" instead, which leaves the screen as it is.
// Each row is one word of key characters, all rows as long as the first. A row or a key
// character cannot be '#' at the start of its line (that line is a comment).
//
// A bitmap becomes what Windows kept as a bitmap resource: a BITMAPINFOHEADER, the
// colour table and the rows from the bottom, each padded to 32 bits, with 1, 4 or 8 bits
// a pixel (the fewest that hold the colours, or BITS). An icon is the same with the
// height doubled and the 1-bit mask rows after the colour rows; a cursor puts its hot
// spot (two 16-bit words) before that.
#include <map>

#include "tools/rc/compiler.h"

namespace rc {

namespace {

// The three values are the predefined Windows resource type numbers. PixelMap writes them as the
// resource's type key and also branches on them: they decide how the opening line reads, whether
// "none" is allowed, and whether a hot spot and a mask are written.
constexpr std::uint16_t kCursorType = 1;
constexpr std::uint16_t kBitmapType = 2;
constexpr std::uint16_t kIconType = 3;

// Splits the raw text of a line instead of using its tokens, so key characters reach the rows
// exactly as typed. The results are views into raw, so the line must outlive them; Translate keeps
// such views in rows until the pixels are built. '\r' counts as a blank, so a CRLF line ending
// does not lengthen a row by one pixel. A blank line gives an empty vector.
std::vector<std::string_view> Words(std::string_view raw) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < raw.size()) {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r')) ++i;
        size_t start = i;
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') ++i;
        // After trailing blanks start equals the size of raw, and without this test an empty word
        // would be added.
        if (i > start) out.push_back(raw.substr(start, i - start));
    }
    return out;
}

// Accepts exactly six hexadecimal digits of either case and shifts them in from the left, so
// "C08040" gives 0xC08040 with red in the highest of the three bytes. On false, rgb may already
// hold part of the digits, so callers must not use it.
bool ParseColour(std::string_view text, std::uint32_t& rgb) {
    if (text.size() != 6) return false;
    rgb = 0;
    for (char c : text) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) return false;
        rgb = rgb << 4 | static_cast<std::uint32_t>(v);
    }
    return true;
}

// Low byte first, as Windows structures are stored: 0x1234 becomes 34 12. Bits above the low 16
// are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Rows from the bottom, each padded to 32 bits; value(x, y) gives a pixel's bits.
template <typename Value>
void PutRows(std::vector<std::uint8_t>& out, int width, int height, int bits, Value value) {
    // Rounds the row's bits up to whole 32-bit units and counts them in bytes. Nine pixels of 4
    // bits are 36 bits: (36 + 31) / 32 = 2 units, so 8 bytes.
    size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        // The row has to start as zeros because pixels are ORed into it; that also makes the
        // padding zero.
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            unsigned v = value(x, y);
            size_t bit = static_cast<size_t>(x) * bits;
            // The leftmost pixel takes the highest bits of its byte. With 4 bits a pixel, x = 3
            // starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half. This holds only while
            // bits is 1, 4 or 8, so that no pixel crosses a byte, and while the value fits in
            // bits; a larger one would spill into its neighbour.
            row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// One class serves all three kinds, since they share the source syntax and most of the output.
// type_ is fixed at construction and nothing else is kept between blocks, so one object can
// translate many of them.
class PixelMap final : public Translator {
  public:
    explicit PixelMap(std::uint16_t type) : type_(type) {}

    std::string_view Kind() const override {
        return type_ == kBitmapType ? "bitmap" : type_ == kIconType ? "icon" : "cursor";
    }
    // Declares the inner blocks, so that their "end" lines do not close the outer one. Those lines
    // stay in the block's body, where Translate uses them to leave a section.
    std::vector<std::string_view> NestedKinds() const override { return {"colours", "rows"}; }

    // Works in three steps: read the colours and rows, turn rows into colour indices, then write
    // the bytes. It returns at the first fault, and the resource joins the compilation only on the
    // last line, so a faulty block adds one error and no resource.
    void Translate(const Block& block, Compilation& out) override {
        const auto& h = block.header->tokens;
        const std::string& file = block.file;
        int at = block.header->number;
        Resource r;
        r.type = Key{type_, {}};
        r.file = file;
        r.line = at;
        // The counts include the kind word itself: "cursor NAME X Y" is four tokens, "icon NAME"
        // two. Only a bitmap may have a third, its bits.
        size_t expected = type_ == kCursorType ? 4 : 2;
        bool bits_given = type_ == kBitmapType && h.size() == 3;
        if ((h.size() != expected && !bits_given) || !ParseName(h[1], r.name)) {
            out.Error(
                file, at,
                type_ == kCursorType
                    ? "a cursor is \"cursor NAME X Y\" (X and Y its hot spot)"
                    : "\"" + std::string(Kind()) + " NAME\" names the resource" +
                          (type_ == kBitmapType ? " (and may give its bits: 1, 4 or 8)" : ""));
            return;
        }
        int forced_bits = 0;
        if (bits_given) {
            if (h[2].kind != Token::Kind::kNumber ||
                (h[2].number != 1 && h[2].number != 4 && h[2].number != 8)) {
                out.Error(file, at, "a bitmap's bits are 1, 4 or 8");
                return;
            }
            forced_bits = static_cast<int>(h[2].number);
        }

        // The two nested blocks.
        std::map<char, int> index;         // key character -> colour table index
        std::vector<std::uint32_t> table;  // RGB of each index
        // Stays -1 when no key is "none". Pixel indices are never negative, so the mask comparison
        // at the end then finds no transparent pixel.
        int transparent = -1;              // the index of "none"
        std::vector<std::string_view> rows;
        int section = 0;  // 1 colours, 2 rows
        bool seen_colours = false, seen_rows = false;
        for (const Line* line : block.body) {
            auto words = Words(line->raw);
            // Tested before anything else in a section, so a row spelled exactly "end" closes the
            // block and cannot be a row of pixels. Outside a section the word falls through to the
            // error below.
            if (words.size() == 1 && words[0] == "end" && section != 0) {
                section = 0;
                continue;
            }
            if (section == 0) {
                if (words.size() == 1 && words[0] == "colours" && !seen_colours) {
                    section = 1;
                    seen_colours = true;
                } else if (words.size() == 1 && words[0] == "rows" && !seen_rows) {
                    section = 2;
                    seen_rows = true;
                } else {
                    out.Error(file, line->number,
                              "expected one \"colours\" block and then one \"rows\" block");
                    return;
                }
                continue;
            }
            if (section == 2) {
                if (words.size() != 1) {
                    out.Error(file, line->number, "a row is one word of key characters");
                    return;
                }
                // Rows are kept as text here and looked up only after the loop, when the whole
                // colour table is known.
                rows.push_back(words[0]);
                continue;
            }
            if (words.size() != 2 || words[0].size() != 1) {
                out.Error(file, line->number,
                          "a colour line is one character and a colour (RRGGBB)");
                return;
            }
            char c = words[0][0];
            if (index.count(c)) {
                out.Error(file, line->number, std::string("key '") + c + "' is given twice");
                return;
            }
            std::uint32_t rgb = 0;
            if (words[1] == "none" && type_ != kBitmapType) {
                // All "none" keys share one table entry. Its colour is black because Windows XORs
                // the colour rows onto the screen where the mask bit is 1, and XOR with zero
                // leaves the screen unchanged.
                if (transparent < 0) {
                    transparent = static_cast<int>(table.size());
                    table.push_back(0);
                }
                index[c] = transparent;
                continue;
            }
            if (!ParseColour(words[1], rgb)) {
                out.Error(file, line->number,
                          "\"" + std::string(words[1]) + "\" is not a colour RRGGBB" +
                              (type_ != kBitmapType ? " or \"none\"" : ""));
                return;
            }
            // The index is the table's size before the push, so the file's order of colours is the
            // order of the colour table. Two keys with the same colour still get two entries.
            index[c] = static_cast<int>(table.size());
            table.push_back(rgb);
        }
        if (table.empty() || rows.empty()) {
            out.Error(file, at, "the " + std::string(Kind()) + " needs colours and rows");
            return;
        }
        // Has to come before the pixels are built: with at most 256 entries the highest index is
        // 255, and the cast to a byte below loses nothing. A "none" entry counts too.
        if (table.size() > 256) {
            out.Error(file, at, "at most 256 colours fit");
            return;
        }
        int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
        std::vector<std::uint8_t> pixels;
        for (size_t y = 0; y < rows.size(); ++y) {
            if (static_cast<int>(rows[y].size()) != width) {
                out.Error(file, at,
                          "row " + std::to_string(y + 1) + " is " + std::to_string(rows[y].size()) +
                              " pixels; the first is " + std::to_string(width));
                return;
            }
            // Turns each key character into its table index. pixels fills from the top row down,
            // left to right, which is the layout at_xy relies on.
            for (char c : rows[y]) {
                auto it = index.find(c);
                if (it == index.end()) {
                    out.Error(file, at,
                              "row " + std::to_string(y + 1) + " uses '" + std::string(1, c) +
                                  "', which the colours do not give");
                    return;
                }
                pixels.push_back(static_cast<std::uint8_t>(it->second));
            }
        }
        // Two entries fit in 1 bit, three to sixteen take 4, and more take 8. "none" uses an
        // entry, so an icon with two colours and "none" has three and takes 4 bits.
        int bits = table.size() <= 2 ? 1 : table.size() <= 16 ? 4 : 8;
        if (forced_bits) {
            // BITS may be wider than needed but not narrower: 17 colours with BITS 4 fail, since 1
            // << 4 is 16.
            if (table.size() > (1u << forced_bits)) {
                out.Error(file, at,
                          std::to_string(table.size()) + " colours do not fit in " +
                              std::to_string(forced_bits) + " bits");
                return;
            }
            bits = forced_bits;
        }

        if (type_ == kCursorType) {
            auto number = [&](const Token& t, std::uint32_t limit) {
                return t.kind == Token::Kind::kNumber && t.number < limit;
            };
            // The limits are exclusive, as the hot spot counts from zero: a cursor 32 pixels wide
            // takes X from 0 to 31.
            if (!number(h[2], static_cast<std::uint32_t>(width)) ||
                !number(h[3], static_cast<std::uint32_t>(height))) {
                out.Error(file, at, "the hot spot lies outside the cursor");
                return;
            }
            // The hot spot must be written while r.data is still empty, because it comes before
            // the header.
            Put16(r.data, h[2].number);
            Put16(r.data, h[3].number);
        }
        bool masked = type_ != kBitmapType;
        Put32(r.data, 40);
        Put32(r.data, static_cast<std::uint32_t>(width));
        // The doubled height covers the colour rows and the mask rows together; a 32-pixel icon
        // gives 64 here.
        Put32(r.data, static_cast<std::uint32_t>(masked ? 2 * height : height));
        Put16(r.data, 1);
        Put16(r.data, static_cast<std::uint32_t>(bits));
        Put32(r.data, 0);  // BI_RGB
        Put32(r.data, 0);
        Put32(r.data, 0);
        Put32(r.data, 0);
        // The number of colours is given explicitly because the table is not filled up to what the
        // bits allow. Three colours at 4 bits write 12 bytes of table, and a reader that assumed
        // 16 entries would look for the rows in the wrong place.
        Put32(r.data, static_cast<std::uint32_t>(table.size()));
        Put32(r.data, 0);
        // Table entries are blue, green, red and a zero byte, so C08040 is written as 40 80 C0 00.
        for (std::uint32_t rgb : table) {
            r.data.push_back(static_cast<std::uint8_t>(rgb));
            r.data.push_back(static_cast<std::uint8_t>(rgb >> 8));
            r.data.push_back(static_cast<std::uint8_t>(rgb >> 16));
            r.data.push_back(0);
        }
        auto at_xy = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
        PutRows(r.data, width, height, bits, [&](int x, int y) { return at_xy(x, y); });
        if (masked) {
            // The mask has the same size but 1 bit a pixel, with its own padding: 16 pixels take 2
            // bytes, padded to 4. A 1 keeps the screen and a 0 lets the colour replace it. An icon
            // without "none" still gets its mask, all zeros.
            PutRows(r.data, width, height, 1,
                    [&](int x, int y) { return at_xy(x, y) == transparent ? 1u : 0u; });
        }
        out.resources.push_back(std::move(r));
    }

  private:
    std::uint16_t type_;
};

}  // namespace

// The three factories differ only in the type they pass, which decides the word that Kind gives
// and so the blocks each object answers for.
std::unique_ptr<Translator> MakeBitmapTranslator() {
    return std::make_unique<PixelMap>(kBitmapType);
}
std::unique_ptr<Translator> MakeIconTranslator() {
    return std::make_unique<PixelMap>(kIconType);
}
std::unique_ptr<Translator> MakeCursorTranslator() {
    return std::make_unique<PixelMap>(kCursorType);
}

}  // namespace rc
