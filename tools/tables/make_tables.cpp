// mirevo-make-tables: writes, at build time, the tables that the program would otherwise
// make at every start: code page 932 from iconv's "CP932" (the one source of its
// mappings), and the system font's glyphs from GNU Unifont's unifont_jp.hex, only those
// that code page 932 can name.
//   mirevo-make-tables cp932 OUT
//   mirevo-make-tables glyphs HEXFILE OUT
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// 0xA1 to 0xDF and the bytes 0x80 and 0xA0 count as single bytes. The upper range runs on to 0xFF
// although the double-byte loops stop at 0xFC, so 0xFD to 0xFF are tried neither alone nor as a
// lead, and their entries in Cp932's table stay 0.
constexpr bool IsLeadByte(unsigned c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFF);
}

// Converts one code of n bytes, 1 or 2, as in holds no more. The result 0 means failure, which
// callers can tell from a character only because they never ask for byte 0.
char32_t ConvertOne(iconv_t cd, const unsigned char* bytes, std::size_t n) {
    char in[2];
    std::memcpy(in, bytes, n);
    char out[8];
    char* inp = in;
    char* outp = out;
    std::size_t inleft = n, outleft = sizeof out;
    // The descriptor is shared by all the calls, so its state is put back to the start; a code
    // refused before cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Success is exactly one UTF-32 unit: all the input used and 4 of the 8 output bytes left. A
    // code that gave two code points would leave 0 and be refused.
    if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1) || inleft != 0 ||
        outleft != 4) {
        return 0;
    }
    auto* u = reinterpret_cast<unsigned char*>(out);
    // Put together from the low byte up, so the byte order of the build machine doesn't matter: 42
    // 30 00 00 gives 0x3042.
    return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (u[3] << 24));
}

// The code point of every code (a byte, or lead << 8 | trail with trail 0x40 to 0xFC);
// 0 where there is none.
bool Cp932(std::vector<char32_t>* to_unicode) {
    to_unicode->assign(0x10000, 0);
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Starts at 1, so entry 0 keeps the 0 that also means no character.
    for (unsigned c = 1; c < 0x100; ++c) {
        if (IsLeadByte(c)) continue;
        unsigned char b = static_cast<unsigned char>(c);
        (*to_unicode)[c] = ConvertOne(cd, &b, 1);
    }
    // Double-byte codes share the table with the single bytes without clashing, as the smallest is
    // 0x8140: lead 0x82 with trail 0xA0 goes to entry 0x82A0.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(lead)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            unsigned char b[2] = {static_cast<unsigned char>(lead),
                                  static_cast<unsigned char>(trail)};
            (*to_unicode)[lead << 8 | trail] = ConvertOne(cd, b, 2);
        }
    }
    iconv_close(cd);
    return true;
}

// Writes text to path through a temporary file, so that a failed run leaves none.
bool WriteFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its own result
    // counts too, since buffered bytes may reach the disk only here.
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The format must take exactly one unsigned value. Text beyond 127 characters would be cut off, so
// long passages and paths are added to out directly.
void Append(std::string* out, const char* format, unsigned value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    *out += buffer;
}

int MakeCp932(const std::string& out_path) {
    std::vector<char32_t> to_unicode;
    if (!Cp932(&to_unicode)) {
        std::fprintf(stderr, "mirevo-make-tables: iconv has no CP932\n");
        return 1;
    }
    std::string out =
        "// Made by tools/tables/make_tables.cpp from iconv's CP932 at build time.\n"
        "// Single bytes, then the double-byte codes by lead byte (0x81-0x9F, 0xE0-0xFC)\n"
        "// and trail byte (0x40-0xFC).\n"
        "constexpr char16_t kSingleToUnicode[256] = {";
    for (unsigned c = 0; c < 0x100; ++c) {
        // The tables hold char16_t, so a code point above 0xFFFF ends the run before anything is
        // written.
        if (to_unicode[c] > 0xFFFF) return 1;
        Append(&out, c % 12 == 0 ? "\n    0x%04X," : " 0x%04X,", to_unicode[c]);
    }
    // 60 rows are the 31 leads 0x81 to 0x9F and the 29 leads 0xE0 to 0xFC; 189 columns are the
    // trails 0x40 to 0xFC. The rows close up over the gap, so lead 0xE0 is row 31, not 95.
    out += "\n};\nconstexpr char16_t kDoubleToUnicode[60][189] = {";
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(lead)) continue;
        out += "\n    {";
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            char32_t cp = to_unicode[lead << 8 | trail];
            if (cp > 0xFFFF) return 1;
            Append(&out, (trail - 0x40) % 12 == 0 ? "\n        0x%04X," : " 0x%04X,", cp);
        }
        out += "\n    },";
    }
    // The first code of each code point wins, as iconv's own reverse mapping does for the
    // duplicated NEC and IBM rows.
    std::map<char32_t, unsigned> from_unicode;
    // Codes go upwards and emplace leaves an existing entry alone, so the lowest code is kept: if
    // 0x81E0 and 0x8790 give the same code point, 0x81E0 stays.
    for (unsigned code = 1; code < 0x10000; ++code) {
        if (to_unicode[code] != 0) from_unicode.emplace(to_unicode[code], code);
    }
    out +=
        "\n};\n// Every code point with its code, by code point.\n"
        "struct CodeOf {\n    char16_t cp;\n    std::uint16_t code;\n};\n";
    // The array's size is the number of distinct code points, known only once the map is filled.
    // The map's order makes the array ascending, fit for a binary search.
    Append(&out, "constexpr CodeOf kFromUnicode[%u] = {",
           static_cast<unsigned>(from_unicode.size()));
    int n = 0;
    for (auto [cp, code] : from_unicode) {
        out += n++ % 6 == 0 ? "\n    " : " ";
        Append(&out, "{0x%04X, ", cp);
        Append(&out, "0x%04X},", code);
    }
    out += "\n};\n";
    return WriteFile(out_path, out) ? 0 : 1;
}

// The value of a hex digit, or -1, by which MakeGlyphs both refuses bad code points and finds
// where a glyph's digits end.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int MakeGlyphs(const std::string& hex_path, const std::string& out_path) {
    std::vector<char32_t> to_unicode;
    if (!Cp932(&to_unicode)) {
        std::fprintf(stderr, "mirevo-make-tables: iconv has no CP932\n");
        return 1;
    }
    // Indexed by code point. Four hex digits cannot exceed 0xFFFF, so the lookup below stays
    // within it.
    std::vector<bool> wanted(0x10000, false);
    for (char32_t cp : to_unicode) {
        if (cp != 0 && cp < 0x10000) wanted[cp] = true;
    }
    std::ifstream in(hex_path);
    if (!in) {
        std::fprintf(stderr, "mirevo-make-tables: cannot read %s\n", hex_path.c_str());
        return 1;
    }
    // Code point: 16 rows of 2 bytes (a narrow glyph in the first of each), and width.
    struct Glyph {
        std::uint8_t bits[32] = {};
        int width = 0;
    };
    std::map<unsigned, Glyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t colon = line.find(':');
        // Takes lines with exactly four characters before the colon, which also makes line[0] to
        // line[3] exist. Longer code points lie outside wanted.
        if (colon != 4) continue;
        unsigned cp = 0;
        bool ok = true;
        for (int i = 0; i < 4; ++i) {
            int v = Hex(line[i]);
            ok = ok && v >= 0;
            // A bad digit counts as 0 to keep the shift defined; ok remembers that cp is then
            // meaningless.
            cp = cp << 4 | static_cast<unsigned>(std::max(v, 0));
        }
        // Counts the digits up to the first other character, so a carriage return at the line's
        // end does no harm.
        std::size_t n = 0;
        while (colon + 1 + n < line.size() && Hex(line[colon + 1 + n]) >= 0) ++n;
        if (!ok || (n != 32 && n != 64) || !wanted[cp]) continue;
        const char* data = line.c_str() + colon + 1;
        // 32 digits are 16 bytes, one for each row of an 8-pixel glyph; 64 digits are two bytes a
        // row.
        int bytes_per_row = n == 32 ? 1 : 2;
        Glyph g;
        for (int row = 0; row < 16; ++row) {
            for (int b = 0; b < bytes_per_row; ++b) {
                const char* p = data + (row * bytes_per_row + b) * 2;
                // The target always has two bytes a row. Row 3 of a narrow glyph comes from digits
                // 6 and 7 and goes to bits[6], with bits[7] left 0; the second byte of a wide row
                // 3 comes from digits 14 and 15 and goes to bits[7].
                g.bits[row * 2 + b] = static_cast<std::uint8_t>(Hex(p[0]) << 4 | Hex(p[1]));
            }
        }
        g.width = bytes_per_row * 8;
        glyphs[cp] = g;  // a later line for the same code point wins, as it always did
    }
    // Without this the arrays below would be declared with no elements, which C++ does not allow.
    if (glyphs.empty()) {
        std::fprintf(stderr, "mirevo-make-tables: no glyphs in %s\n", hex_path.c_str());
        return 1;
    }
    std::string out = "// Made by tools/tables/make_tables.cpp at build time from\n// ";
    out += hex_path;
    out += ": the glyphs of the code points that code page 932 names.\n";
    out += "constexpr const char* kGlyphSource = \"" + hex_path + "\";\n";
    Append(&out, "constexpr int kGlyphCount = %u;\n", static_cast<unsigned>(glyphs.size()));
    // Codes, widths and bits are written from the same map in the same order, so one index finds
    // all three for a glyph.
    out += "// By code point.\nconstexpr char16_t kGlyphCodes[kGlyphCount] = {";
    int k = 0;
    for (const auto& [cp, g] : glyphs)
        Append(&out, k++ % 12 == 0 ? "\n    0x%04X," : " 0x%04X,", cp);
    out += "\n};\nconstexpr std::uint8_t kGlyphWidths[kGlyphCount] = {";
    k = 0;
    for (const auto& [cp, g] : glyphs) Append(&out, k++ % 24 == 0 ? "\n    %u," : " %u,", g.width);
    out +=
        "\n};\n// 16 rows of 2 bytes each, leftmost pixel in the high bit.\n"
        "constexpr std::uint8_t kGlyphBits[kGlyphCount][32] = {";
    for (const auto& [cp, g] : glyphs) {
        out += "\n    {";
        for (int i = 0; i < 32; ++i) Append(&out, i == 0 ? "0x%02X" : ",0x%02X", g.bits[i]);
        out += "},";
    }
    out += "\n};\n";
    return WriteFile(out_path, out) ? 0 : 1;
}

}  // namespace

// Returns 2 for wrong arguments, and otherwise the maker's status: 0 when the table was written, 1
// when not.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "cp932") return MakeCp932(args[1]);
    if (args.size() == 3 && args[0] == "glyphs") return MakeGlyphs(args[1], args[2]);
    std::fprintf(stderr, "usage: mirevo-make-tables cp932 OUT | glyphs HEXFILE OUT\n");
    return 2;
}
