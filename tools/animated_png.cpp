/*
 * Writes frames of equal size as an animated PNG: libpng makes the stream and the first picture,
 * and the chunks for later frames are packed here with zlib. Start opens the output and leaves a
 * place for the frame count; Add splits long delays and hands each piece to AddOne, which writes a
 * control chunk and then the pixels; Finish ends the stream, fills in the count and commits the
 * file. The calls have to come in that order. The control and data chunks draw on one running
 * sequence number, and the last frame is kept so that the next can be cut down to what changed.
 */
#include "tools/animated_png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace tool {

namespace {

// PNG stores its numbers with the highest byte first, whatever the machine's own order.
void Put32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

void Put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// A delay as a fraction of a second that fcTL can hold exactly: ms / 1000, or a
// coarser denominator for a long one; false when none can.
bool Fraction(std::uint32_t ms, unsigned* numerator, unsigned* denominator) {
    // The finest denominator is tried first: 40 gives 40/1000, while 70000 is too large for 16
    // bits there and becomes 7000/100. 70001 fits none of the four.
    for (unsigned den : {1000u, 100u, 10u, 1u}) {
        std::uint32_t scale = 1000 / den;
        if (ms % scale == 0 && ms / scale <= 0xFFFF) {
            *numerator = ms / scale;
            *denominator = den;
            return true;
        }
    }
    return false;
}

}  // namespace

// Keeps libpng's types out of the header. As it lies on the heap, its pointers also keep their
// values when libpng jumps back to a setjmp.
struct AnimatedPng::Png {
    png_structp png = nullptr;
    png_infop info = nullptr;
};

AnimatedPng::~AnimatedPng() {
    Abandon();
}

void AnimatedPng::Abandon() {
    if (png_) {
        // Start can stop before the info struct exists, and then there is none to pass on.
        png_destroy_write_struct(&png_->png, png_->info ? &png_->info : nullptr);
        delete png_;
        png_ = nullptr;
    }
    out_.Abandon();
}

bool AnimatedPng::Start(const std::string& host_path, int width, int height) {
    Abandon();
    // On this return png_ is null, so Add and Finish refuse to go on.
    if (width <= 0 || height <= 0 || !out_.Open(host_path)) return false;
    width_ = width;
    height_ = height;
    frames_ = 0;
    sequence_ = 0;
    png_ = new Png;
    png_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_->info = png_->png ? png_create_info_struct(png_->png) : nullptr;
    if (!png_->info) return false;
    // libpng reports its errors by longjmp; nothing with a destructor lives in between.
    if (setjmp(png_jmpbuf(png_->png)) != 0) return false;
    png_init_io(png_->png, out_.file());
    png_set_IHDR(png_->png, png_->info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_->png, png_->info);
    std::fflush(out_.file());
    // The offset of acTL's length field. Finish later skips 8 bytes from here, length and type, to
    // reach the content.
    animation_control_at_ = std::ftell(out_.file());
    // The count of frames is not known yet: written again at the end. Played once: a
    // render is a recording of one run.
    unsigned char control[8] = {};
    Put32(control + 4, 1);
    png_write_chunk(png_->png, reinterpret_cast<png_const_bytep>("acTL"), control, sizeof control);
    return true;
}

bool AnimatedPng::Control(int x, int y, int width, int height, std::uint32_t delay_ms) {
    unsigned numerator = 0, denominator = 0;
    // The result needs no check: Add passes at most 0xFFFF, which always fits as ms / 1000, or a
    // longer delay that Fraction has already accepted.
    Fraction(delay_ms, &numerator, &denominator);
    unsigned char c[26];
    Put32(c, sequence_++);
    Put32(c + 4, static_cast<std::uint32_t>(width));
    Put32(c + 8, static_cast<std::uint32_t>(height));
    Put32(c + 12, static_cast<std::uint32_t>(x));
    Put32(c + 16, static_cast<std::uint32_t>(y));
    Put16(c + 20, numerator);
    Put16(c + 22, denominator);
    c[24] = 0;  // APNG_DISPOSE_OP_NONE: the next frame is drawn over this one
    c[25] = 0;  // APNG_BLEND_OP_SOURCE
    png_write_chunk(png_->png, reinterpret_cast<png_const_bytep>("fcTL"), c, sizeof c);
    return true;
}

bool AnimatedPng::Data(const win::gdi::Surface& frame, int x, int y, int width, int height) {
    // Each row: filter Sub, then red, green, blue (the surface holds blue first).
    std::size_t row_bytes = static_cast<std::size_t>(width) * 3 + 1;
    rows_.resize(row_bytes * static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* from = frame.Row(y + r) + static_cast<std::size_t>(x) * 3;
        unsigned char* to = rows_.data() + row_bytes * static_cast<std::size_t>(r);
        to[0] = 1;
        // Sub stores the difference from the pixel to the left, modulo 256: 10 after 20 becomes
        // 246. Each row starts again from zero, so its first pixel is stored whole.
        unsigned char left[3] = {0, 0, 0};
        for (int i = 0; i < width; ++i) {
            unsigned char rgb[3] = {from[i * 3 + 2], from[i * 3 + 1], from[i * 3]};
            for (int k = 0; k < 3; ++k) {
                to[1 + i * 3 + k] = static_cast<unsigned char>(rgb[k] - left[k]);
                left[k] = rgb[k];
            }
        }
    }
    // The bound is the worst case for this input, so compress2 has room enough; it then sets
    // packed_size to the length really used. The 4 bytes in front are for the sequence number.
    uLongf packed_size = compressBound(static_cast<uLong>(rows_.size()));
    packed_.resize(4 + packed_size);
    if (compress2(packed_.data() + 4, &packed_size, rows_.data(), static_cast<uLong>(rows_.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return false;
    }
    Put32(packed_.data(), sequence_++);
    png_write_chunk(png_->png, reinterpret_cast<png_const_bytep>("fdAT"), packed_.data(),
                    4 + packed_size);
    return true;
}

bool AnimatedPng::AddOne(const win::gdi::Surface& frame, std::uint32_t delay_ms) {
    // The jump target has to be set again in each call, because the one set in Start belongs to a
    // function that has returned.
    if (setjmp(png_jmpbuf(png_->png)) != 0) return false;
    if (frames_ == 0) {
        // The first frame's control chunk must stand before the image data for that picture to
        // count as part of the animation.
        Control(0, 0, width_, height_, delay_ms);
        png_set_bgr(png_->png);
        for (int row = 0; row < height_; ++row) {
            png_write_row(png_->png, const_cast<png_bytep>(frame.Row(row)));
        }
        if (!previous_.ResizeForOverwrite(width_, height_)) return false;
    } else {
        // Only the rectangle that differs from the frame before is stored.
        int top = 0, bottom = height_ - 1, left = width_, right = -1;
        auto same_row = [&](int y) {
            return std::memcmp(frame.Row(y), previous_.Row(y), frame.stride()) == 0;
        };
        while (top < height_ && same_row(top)) ++top;
        if (top == height_) {
            // A frame may not have an empty rectangle, so pixel 0, 0 is stored again. The further
            // pieces of a split delay end up here.
            top = bottom = left = right = 0;  // nothing changed: one pixel, as it was
        } else {
            while (same_row(bottom)) --bottom;
            // The scan from below needs no limit, since row top is known to differ.
            for (int y = top; y <= bottom; ++y) {
                const std::uint8_t *a = frame.Row(y), *b = previous_.Row(y);
                // Columns are searched just as far as they can still widen the rectangle: after a
                // row that differs in 10 to 20, one that differs in 5 to 12 makes it 5 to 20.
                int l = 0, r = width_ - 1;
                while (l < left && std::memcmp(a + l * 3, b + l * 3, 3) == 0) ++l;
                while (r > right && std::memcmp(a + r * 3, b + r * 3, 3) == 0) --r;
                left = std::min(left, l);
                right = std::max(right, r);
            }
        }
        Control(left, top, right - left + 1, bottom - top + 1, delay_ms);
        if (!Data(frame, left, top, right - left + 1, bottom - top + 1)) return false;
    }
    // The whole frame is kept, not just the stored rectangle, as the next comparison covers the
    // full picture.
    std::memcpy(previous_.data(), frame.data(), frame.size_bytes());
    ++frames_;
    return !std::ferror(out_.file());
}

bool AnimatedPng::Add(const win::gdi::Surface& frame, std::uint64_t delay_ms) {
    if (!png_ || frame.width() != width_ || frame.height() != height_) return false;
    unsigned n, d;
    // A delay that no fraction of 16-bit numbers holds goes in pieces of 65.535 s.
    while (delay_ms > 0xFFFF &&
           (delay_ms > 0xFFFFFFFFu || !Fraction(static_cast<std::uint32_t>(delay_ms), &n, &d))) {
        // 70001 ms goes out as 65535 and then 4466, both showing the same frame.
        if (!AddOne(frame, 0xFFFF)) return false;
        delay_ms -= 0xFFFF;
    }
    return AddOne(frame, static_cast<std::uint32_t>(delay_ms));
}

bool AnimatedPng::Finish() {
    if (!png_ || frames_ == 0) {
        Abandon();
        return false;
    }
    if (setjmp(png_jmpbuf(png_->png)) != 0) {
        Abandon();
        return false;
    }
    png_write_end(png_->png, nullptr);
    // What is left are plain writes to the file, so libpng's structs go now. png_ is cleared below
    // so that a later Abandon does not free them twice.
    png_destroy_write_struct(&png_->png, &png_->info);
    delete png_;
    png_ = nullptr;
    std::FILE* f = out_.file();
    // A chunk's CRC covers its type and content but not its length, so the buffer starts with the
    // type.
    unsigned char chunk[4 + 8];
    std::memcpy(chunk, "acTL", 4);
    Put32(chunk + 4, static_cast<std::uint32_t>(frames_));
    Put32(chunk + 8, 1);
    unsigned char crc[4];
    Put32(crc, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), chunk, sizeof chunk)));
    // The new content and CRC take exactly the 8 + 4 bytes written by Start, so the chunks after
    // them stay intact.
    bool ok = std::fflush(f) == 0 && std::fseek(f, animation_control_at_ + 8, SEEK_SET) == 0 &&
              std::fwrite(chunk + 4, 1, 8, f) == 8 && std::fwrite(crc, 1, 4, f) == 4;
    if (!ok) {
        Abandon();
        return false;
    }
    return out_.Commit();
}

}  // namespace tool
