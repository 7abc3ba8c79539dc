// Font files added with AddFontResource: the raster fonts of a Windows font file (an
// executable image holding FONT resources). Their faces and sizes are offered to
// CreateFont and EnumFonts; their text is drawn with the system font's glyphs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/state.h"
#include "platform/kernel/dos_paths.h"

namespace win::gdi {

namespace {

// Checked before each block is appended, so a file of exactly this size is still accepted.
constexpr std::size_t kMaxFontFile = 16 * 1024 * 1024;

// Reads little-endian values from a file image. It holds only a reference, so the vector must
// outlive it, and the readers do no checking: callers must ask Has first.
class Bytes {
  public:
    explicit Bytes(const std::vector<std::uint8_t>& data) : data_(data) {}
    bool Has(std::size_t offset, std::size_t n) const {
        // Subtracting after the first test avoids an offset + n that could wrap around. With 10
        // bytes, offset 8 allows n = 2 but not 3.
        return offset <= data_.size() && n <= data_.size() - offset;
    }
    unsigned Word(std::size_t offset) const { return data_[offset] | data_[offset + 1] << 8; }
    std::uint32_t Dword(std::size_t offset) const {
        return Word(offset) | static_cast<std::uint32_t>(Word(offset + 2)) << 16;
    }
    std::uint8_t Byte(std::size_t offset) const { return data_[offset]; }

  private:
    const std::vector<std::uint8_t>& data_;
};

// The file a resolved DOS path names, opened as it was checked (never a pipe or device).
bool ReadHostFile(const win::dos::ResolvedPath& path, std::vector<std::uint8_t>* out) {
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is then checked on the open descriptor,
    // so it concerns the very file that is read.
    int fd = win::dos::OpenResolved(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    std::FILE* f = nullptr;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f = fdopen(fd, "rb");
    if (!f) {
        // Once fdopen succeeds the stream owns the descriptor and fclose closes it; only on
        // failure must it be closed here.
        if (fd >= 0) close(fd);
        return false;
    }
    std::uint8_t buffer[65536];
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (out->size() + n > kMaxFontFile) {
            ok = false;
            break;
        }
        out->insert(out->end(), buffer, buffer + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}

// One FONT resource at [start, start + length): a raster font header (versions 2 and 3).
bool ReadFontResource(const Bytes& b, std::size_t start, std::size_t length, AddedFont* out) {
    // The last fixed field read below is the Dword at 105, which ends at 109, so this one test
    // covers them all. On a false return out may be partly filled and must be discarded.
    if (length < 118 || !b.Has(start, length)) return false;
    unsigned version = b.Word(start);
    if (version != 0x200 && version != 0x300) return false;
    if (b.Word(start + 66) & 1) return false;  // a vector font
    // Some of these words lie at odd offsets, which works because Word assembles them from single
    // bytes.
    out->height = static_cast<int>(b.Word(start + 88));
    out->weight = static_cast<int>(b.Word(start + 83));
    out->italic = b.Byte(start + 80);
    out->charset = b.Byte(start + 85);
    out->pitch_and_family = b.Byte(start + 90);
    out->average_width = static_cast<int>(b.Word(start + 91));
    out->max_width = static_cast<int>(b.Word(start + 93));
    out->ascent = static_cast<int>(b.Word(start + 74));
    out->internal_leading = static_cast<int>(b.Word(start + 76));
    out->external_leading = static_cast<int>(b.Word(start + 78));
    // The face name's offset counts from the start of the resource, not of the file.
    std::uint32_t face = b.Dword(start + 105);
    if (out->height <= 0 || face >= length) return false;
    out->face.clear();
    // The name ends at a zero byte, at the end of the resource or at LF_FACESIZE - 1 characters,
    // which leaves room for the terminator in a LOGFONT.
    for (std::size_t i = start + face; i < start + length && b.Byte(i) != 0; ++i) {
        if (out->face.size() == LF_FACESIZE - 1) break;
        out->face.push_back(static_cast<char>(b.Byte(i)));
    }
    return !out->face.empty();
}

// The raster fonts of a font file; empty when it is not one.
std::vector<AddedFont> ReadFontFile(const std::vector<std::uint8_t>& data) {
    std::vector<AddedFont> fonts;
    Bytes b(data);
    if (!b.Has(0, 0x40) || data[0] != 'M' || data[1] != 'Z') return fonts;
    // The old executable header holds the offset of the NE header at 0x3C, and the word at 0x24 of
    // that header locates the resource table relative to the header itself.
    std::size_t ne = b.Dword(0x3C);
    if (!b.Has(ne, 0x40) || data[ne] != 'N' || data[ne + 1] != 'E') return fonts;
    std::size_t table = ne + b.Word(ne + 0x24);
    if (!b.Has(table, 2)) return fonts;
    // Resource offsets and lengths are stored in units of 1 << shift bytes: with shift 4, a stored
    // 0x20 means 0x200. The limit of 16 keeps a shifted 16-bit value within 32 bits.
    unsigned shift = b.Word(table);
    if (shift > 16) return fonts;
    std::size_t pos = table + 2;
    // Type entries end with type 0; a damaged table ends at the end of the file.
    for (int types = 0; types < 256 && b.Has(pos, 2) && b.Word(pos) != 0; ++types) {
        if (!b.Has(pos, 8)) break;
        unsigned type = b.Word(pos), count = b.Word(pos + 2);
        pos += 8;
        for (unsigned i = 0; i < count && b.Has(pos, 12); ++i, pos += 12) {
            // Entries of other types are still stepped over, as the loop's pos += 12 runs on
            // continue; otherwise the next type entry would be read from the wrong place.
            if (type != 0x8008) continue;  // FONT resources
            std::size_t start = static_cast<std::size_t>(b.Word(pos)) << shift;
            std::size_t length = static_cast<std::size_t>(b.Word(pos + 2)) << shift;
            AddedFont font;
            if (ReadFontResource(b, start,
                                 std::min(length, data.size() - std::min(start, data.size())),
                                 &font)) {
                fonts.push_back(font);
            }
        }
    }
    return fonts;
}

}  // namespace

}  // namespace win::gdi

using namespace win::gdi;

int AddFontResource(LPCSTR file) {
    if (!file || !*file) return 0;
    std::optional<win::dos::ResolvedPath> resolved =
        win::dos::ResolveDosFile(file, win::dos::Resolve::kExisting);
    if (!resolved) return 0;
    const std::string* host = &resolved->host;
    auto& added = State().added_fonts;
    int already = 0;
    // Fonts are matched by host path, so different DOS spellings that resolve to one file count as
    // the same. Adding it again returns its font count without reading the file or adding
    // duplicates.
    for (const AddedFont& f : added) already += f.host_path == *host;
    if (already) return already;
    std::vector<std::uint8_t> data;
    if (!ReadHostFile(*resolved, &data)) return 0;
    std::vector<AddedFont> fonts = ReadFontFile(data);
    for (AddedFont& f : fonts) {
        // This path is the only link back to the file; RemoveFontResource uses it to find the
        // fonts.
        f.host_path = *host;
        added.push_back(f);
    }
    return static_cast<int>(fonts.size());
}

BOOL RemoveFontResource(LPCSTR file) {
    if (!file || !*file) return FALSE;
    std::optional<std::string> host = win::dos::ResolveDosPath(file, win::dos::Resolve::kExisting);
    if (!host) return FALSE;
    auto& added = State().added_fonts;
    std::size_t before = added.size();
    // Drops all fonts of the file at once. Repeated adds are not counted, so one removal is
    // enough, and a second returns FALSE.
    std::erase_if(added, [&](const AddedFont& f) { return f.host_path == *host; });
    return added.size() != before ? TRUE : FALSE;
}
