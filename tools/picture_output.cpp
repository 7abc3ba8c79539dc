/*
 * Turns a decoded picture into a PNG, BMP or PPM file and maps format names and extensions to one
 * another. WritePicture fetches the bitmap's pixel surface and picks the writer. BMP and PPM build
 * their header in memory and share WriteFile, which asks a callback for one row at a time; PNG
 * goes to the GDI layer's own writer.
 */
#include "tools/picture_output.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/replace_file.h"

namespace tool {

namespace {

// Low byte first, as BMP needs: 0x4D42 goes out as 42 4D, the letters "BM".
void PutWord(std::vector<unsigned char>* out, unsigned value) {
    out->push_back(static_cast<unsigned char>(value));
    out->push_back(static_cast<unsigned char>(value >> 8));
}

void PutDword(std::vector<unsigned char>* out, unsigned long value) {
    PutWord(out, static_cast<unsigned>(value & 0xFFFF));
    PutWord(out, static_cast<unsigned>(value >> 16));
}

// Writes the header and then each row that row() gives, whole or not at all.
template <typename Row>
bool WriteFile(const std::string& host_path, const std::vector<unsigned char>& header, int rows,
               std::size_t row_bytes, Row row) {
    return win::ReplaceHostFile(host_path, [&](int fd) {
        // fclose closes the descriptor it was given, so the stream gets a duplicate and fd stays
        // open for ReplaceHostFile.
        int own = dup(fd);
        std::FILE* file = own >= 0 ? fdopen(own, "wb") : nullptr;
        if (!file) {
            if (own >= 0) close(own);
            return false;
        }
        bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
        for (int y = 0; ok && y < rows; ++y) {
            // A row is written before the next is asked for, which lets the callbacks reuse one
            // buffer.
            ok = std::fwrite(row(y), 1, row_bytes, file) == row_bytes;
        }
        // fclose comes first so that the stream is closed after a failure too, and so that an
        // error in writing its last buffered bytes counts.
        return std::fclose(file) == 0 && ok;
    });
}

bool WriteBmp(const std::string& host_path, const win::gdi::Surface& pixels) {
    // Rounds up to a multiple of 4: a stride of 15 bytes becomes 16, one of 12 stays 12.
    std::size_t stride = (pixels.stride() + 3) / 4 * 4;
    unsigned long long image = static_cast<unsigned long long>(stride) * pixels.height();
    // The size fields have 32 bits. The sum is made in 64 bits so that a picture too large is
    // refused instead of wrapping round.
    if (image + 54 > 0xFFFFFFFFull) return false;
    std::vector<unsigned char> header;
    PutWord(&header, 0x4D42);
    // 54 is the 14-byte file header plus the 40-byte info header; the fields must stay in this
    // order.
    PutDword(&header, static_cast<unsigned long>(54 + image));
    PutDword(&header, 0);
    PutDword(&header, 54);
    PutDword(&header, 40);
    PutDword(&header, static_cast<unsigned long>(pixels.width()));
    PutDword(&header, static_cast<unsigned long>(pixels.height()));
    PutWord(&header, 1);
    PutWord(&header, 24);
    PutDword(&header, 0);
    PutDword(&header, static_cast<unsigned long>(image));
    for (int i = 0; i < 4; ++i) PutDword(&header, 0);
    // Only the first stride() bytes are overwritten for each row, so the padding stays zero.
    std::vector<unsigned char> row(stride, 0);
    // BMP rows go from the bottom up, each padded to 4 bytes.
    return WriteFile(host_path, header, pixels.height(), stride, [&](int y) {
        const unsigned char* from = pixels.Row(pixels.height() - 1 - y);
        std::copy(from, from + pixels.stride(), row.begin());
        return row.data();
    });
}

bool WritePpm(const std::string& host_path, const win::gdi::Surface& pixels) {
    std::string text =
        "P6\n" + std::to_string(pixels.width()) + " " + std::to_string(pixels.height()) + "\n255\n";
    std::vector<unsigned char> header(text.begin(), text.end());
    std::vector<unsigned char> row(pixels.stride());
    return WriteFile(host_path, header, pixels.height(), row.size(), [&](int y) {
        const unsigned char* from = pixels.Row(y);
        for (std::size_t i = 0; i < row.size(); i += 3) {
            // The surface holds blue, green, red, the order BMP uses as well; PPM wants red first,
            // so the outer two bytes change places.
            row[i] = from[i + 2];
            row[i + 1] = from[i + 1];
            row[i + 2] = from[i];
        }
        return row.data();
    });
}

}  // namespace

std::optional<Format> FormatNamed(std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "png") return Format::kPng;
    if (name == "bmp") return Format::kBmp;
    if (name == "ppm") return Format::kPpm;
    return std::nullopt;
}

std::optional<Format> FormatOfPath(const std::string& path) {
    std::size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder: "v1.2/cat" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    return FormatNamed(path.substr(dot + 1));
}

const char* ExtensionOf(Format format) {
    switch (format) {
        case Format::kBmp:
            return "bmp";
        case Format::kPpm:
            return "ppm";
        case Format::kPng:
            break;
    }
    return "png";
}

bool WritePicture(const std::string& host_path, Format format, const Picture& picture) {
    const win::gdi::Surface* pixels = win::gdi::BitmapSurface(picture.bitmap);
    if (!pixels) return false;
    switch (format) {
        case Format::kBmp:
            return WriteBmp(host_path, *pixels);
        case Format::kPpm:
            return WritePpm(host_path, *pixels);
        case Format::kPng:
            break;
    }
    // Only a CS picture passes its placement point on; for a BMP the PNG is written without one.
    if (picture.cs) return win::gdi::WritePng(host_path, *pixels, picture.x, picture.y);
    return win::gdi::WritePng(host_path, *pixels);
}

}  // namespace tool
