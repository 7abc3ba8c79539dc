// PNG files of surfaces: screenshots, golden images.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace win::gdi {

bool WritePng(const std::string& host_path, const Surface& pixels) {
    if (pixels.width() == 0 || pixels.height() == 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width());
    image.height = static_cast<png_uint_32>(pixels.height());
    image.format = PNG_FORMAT_BGR;
    bool ok = png_image_write_to_file(&image, host_path.c_str(), 0, pixels.data(),
                                      static_cast<png_int_32>(pixels.stride()), nullptr) != 0;
    png_image_free(&image);
    if (!ok) std::remove(host_path.c_str());
    return ok;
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
