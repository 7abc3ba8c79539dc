// PNG files of surfaces: screenshots, golden images.
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/replace_file.h"

namespace win::gdi {

namespace {

// The file as a stream for libpng, written whole or not at all.
bool WriteStream(const std::string& host_path, const std::function<bool(std::FILE*)>& write,
                 Replace mode = Replace::kAny) {
    return ReplaceHostFile(
        host_path,
        [&](int fd) {
            int own = dup(fd);
            std::FILE* file = own >= 0 ? fdopen(own, "wb") : nullptr;
            if (!file) {
                if (own >= 0) close(own);
                return false;
            }
            bool ok = write(file);
            return std::fclose(file) == 0 && ok;
        },
        mode);
}

// Fast files: unfiltered rows deflated in strips side by side, joined into the one zlib
// stream of the file. Each strip starts from the 32 KiB before it, so the file is about
// as small as one stream would make it.
constexpr int kFastLevel = 3;  // what libpng itself takes for fast writing
constexpr std::size_t kStripFromBytes = std::size_t{512} << 10;
constexpr unsigned kMostStrips = 4;
constexpr std::size_t kDeflateWindow = std::size_t{32} << 10;

// Runs work(0) ... work(count - 1), all but the first on threads of their own (one after
// the other when no thread is to be had).
template <typename Work>
void SideBySide(unsigned count, const Work& work) {
    std::vector<std::thread> threads;
    threads.reserve(count);
    unsigned inline_from = count;
    for (unsigned k = 1; k < count; ++k) {
        try {
            threads.emplace_back(work, k);
        } catch (const std::system_error&) {
            inline_from = k;
            break;
        }
    }
    work(0u);
    for (unsigned k = inline_from; k < count; ++k) work(k);
    for (std::thread& t : threads) t.join();
}

struct Strip {
    int first_row = 0, end_row = 0;
    std::vector<unsigned char> packed;
    uLong adler = 1;
    bool ok = false;
};

// Row y as the file holds it: no filter, then red, green, blue.
void PutFileRow(const Surface& pixels, int y, unsigned char* to) {
    const std::uint8_t* from = pixels.Row(y);
    *to++ = 0;
    for (int x = 0; x < pixels.width(); ++x, from += 3, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
    }
}

// Deflates the strip's rows as raw deflate, a few at a time, ended by a sync flush or,
// for the last strip, by the stream's end.
void PackStrip(const Surface& pixels, bool last, Strip* strip) {
    const std::size_t row_bytes = static_cast<std::size_t>(pixels.width()) * 3 + 1;
    z_stream z{};
    if (deflateInit2(&z, kFastLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const int rows_at_once = static_cast<int>(std::max<std::size_t>(1, kDeflateWindow / row_bytes));
    std::vector<unsigned char> rows(row_bytes * static_cast<std::size_t>(rows_at_once + 1));
    bool ok = true;
    // The rows before the strip, as far back as deflate's window reaches.
    int primed_from = std::max(0, strip->first_row - rows_at_once - 1);
    if (primed_from < strip->first_row) {
        std::size_t size = 0;
        for (int y = primed_from; y < strip->first_row; ++y, size += row_bytes) {
            PutFileRow(pixels, y, rows.data() + size);
        }
        std::size_t primed = std::min(size, kDeflateWindow);
        ok = deflateSetDictionary(&z, rows.data() + size - primed, static_cast<uInt>(primed)) ==
             Z_OK;
    }
    constexpr std::size_t kOutStep = std::size_t{64} << 10;
    for (int y = strip->first_row; ok && y < strip->end_row;) {
        int count = std::min(rows_at_once, strip->end_row - y);
        std::size_t size = 0;
        for (int n = 0; n < count; ++n, size += row_bytes)
            PutFileRow(pixels, y + n, rows.data() + size);
        y += count;
        strip->adler = adler32(strip->adler, rows.data(), static_cast<uInt>(size));
        int flush = y < strip->end_row ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        z.next_in = rows.data();
        z.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        do {
            std::size_t had = strip->packed.size();
            strip->packed.resize(had + kOutStep);
            z.next_out = strip->packed.data() + had;
            z.avail_out = static_cast<uInt>(kOutStep);
            result = deflate(&z, flush);
            strip->packed.resize(had + kOutStep - z.avail_out);
        } while (result == Z_OK && z.avail_out == 0);
        // Output that filled its room exactly asks once more and hears that nothing is left.
        bool went_on = result == Z_OK || result == Z_BUF_ERROR;
        ok = flush == Z_FINISH ? result == Z_STREAM_END : went_on && z.avail_in == 0;
    }
    strip->ok = ok;
    deflateEnd(&z);
}

void PutBigEndian(unsigned char* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

// The file around the packed rows: signature, header, the one IDAT chunk and the end.
bool WriteFastContainer(std::FILE* file, int width, int height, const unsigned char (&header)[2],
                        const std::vector<Strip>& strips, const unsigned char (&check)[4],
                        png_uint_32 idat_bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports its errors by longjmp; nothing with a destructor lives in between.
    if (!info || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_chunk_start(png, reinterpret_cast<png_const_bytep>("IDAT"), idat_bytes);
    png_write_chunk_data(png, header, sizeof header);
    for (const Strip& strip : strips) {
        png_write_chunk_data(png, strip.packed.data(), strip.packed.size());
    }
    png_write_chunk_data(png, check, sizeof check);
    png_write_chunk_end(png);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteFastPng(std::FILE* file, const Surface& pixels) {
    const int width = pixels.width(), height = pixels.height();
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3 + 1;
    const std::size_t raw_bytes = row_bytes * static_cast<std::size_t>(height);
    unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    unsigned count = static_cast<unsigned>(
        std::clamp<std::size_t>(raw_bytes / kStripFromBytes, 1, std::min(kMostStrips, hardware)));
    count = std::min(count, static_cast<unsigned>(height));
    std::vector<Strip> strips(count);
    for (unsigned k = 0; k < count; ++k) {
        strips[k].first_row = static_cast<int>(static_cast<long long>(height) * k / count);
        strips[k].end_row = static_cast<int>(static_cast<long long>(height) * (k + 1) / count);
    }
    SideBySide(count, [&](unsigned k) { PackStrip(pixels, k + 1 == count, &strips[k]); });
    uLong adler = strips[0].adler;
    std::size_t packed_bytes = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (!strips[k].ok) return false;
        if (k > 0) {
            std::size_t size =
                row_bytes * static_cast<std::size_t>(strips[k].end_row - strips[k].first_row);
            adler = adler32_combine(adler, strips[k].adler, static_cast<z_off_t>(size));
        }
        packed_bytes += strips[k].packed.size();
    }
    if (packed_bytes > 0x7FFFFFFFu - 6) return false;  // more than one chunk can hold
    // zlib's header for a 32 KiB window at a fast level, and its check at the end.
    const unsigned char header[2] = {0x78, 0x5E};
    unsigned char check[4];
    PutBigEndian(check, static_cast<std::uint32_t>(adler));
    return WriteFastContainer(file, width, height, header, strips, check,
                              static_cast<png_uint_32>(sizeof header + packed_bytes + 4));
}

}  // namespace

bool WritePng(const std::string& host_path, const Surface& pixels, PngPacking packing,
              Replace mode) {
    if (pixels.width() == 0 || pixels.height() == 0) return false;
    if (packing == PngPacking::kFast) {
        return WriteStream(
            host_path, [&](std::FILE* file) { return WriteFastPng(file, pixels); }, mode);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width());
    image.height = static_cast<png_uint_32>(pixels.height());
    image.format = PNG_FORMAT_BGR;
    bool ok = WriteStream(
        host_path,
        [&](std::FILE* file) {
            return png_image_write_to_stdio(&image, file, 0, pixels.data(),
                                            static_cast<png_int_32>(pixels.stride()), nullptr) != 0;
        },
        mode);
    png_image_free(&image);
    return ok;
}

bool WritePng(const std::string& host_path, const Surface& pixels, int x, int y) {
    if (pixels.width() == 0 || pixels.height() == 0) return false;
    return WriteStream(host_path, [&](std::FILE* file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        bool ok = false;
        // libpng reports its errors by longjmp; nothing with a destructor lives in between.
        if (info && setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width()),
                         static_cast<png_uint_32>(pixels.height()), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_oFFs(png, info, x, y, PNG_OFFSET_PIXEL);
            png_write_info(png, info);
            png_set_bgr(png);
            for (int row = 0; row < pixels.height(); ++row) {
                png_write_row(png, const_cast<png_bytep>(pixels.Row(row)));
            }
            png_write_end(png, info);
            ok = true;
        }
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return ok;
    });
}

bool ReadPng(const std::string& host_path, Surface* pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, host_path.c_str())) return false;
    image.format = PNG_FORMAT_BGR;
    Surface out;
    if (image.width > 32767 || image.height > 32767 ||
        !out.Resize(static_cast<int>(image.width), static_cast<int>(image.height))) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, out.data(), static_cast<png_int_32>(out.stride()),
                               nullptr)) {
        png_image_free(&image);
        return false;
    }
    *pixels = std::move(out);
    return true;
}

}  // namespace win::gdi
