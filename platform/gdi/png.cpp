// PNG files of surfaces: screenshots, golden images.
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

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

}  // namespace

bool WritePng(const std::string& host_path, const Surface& pixels, PngPacking packing,
              Replace mode) {
    if (pixels.width() == 0 || pixels.height() == 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width());
    image.height = static_cast<png_uint_32>(pixels.height());
    image.format = PNG_FORMAT_BGR;
    // No row filters and light compression.
    if (packing == PngPacking::kFast) image.flags |= PNG_IMAGE_FLAG_FAST;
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
