// An animated PNG written frame by frame: the first frame as the PNG's own picture, each
// later one as the rectangle in which it differs from the one before (fcTL and fdAT).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "tools/whole_file.h"

namespace tool {

class AnimatedPng {
  public:
    AnimatedPng() = default;
    ~AnimatedPng();
    AnimatedPng(const AnimatedPng&) = delete;
    AnimatedPng& operator=(const AnimatedPng&) = delete;

    // Starts the file; every frame is width x height. False when it cannot be made.
    bool Start(const std::string& host_path, int width, int height);
    // Adds a frame shown for delay_ms (a delay beyond what one frame can say is split
    // into frames that change nothing). False on a write error.
    bool Add(const win::gdi::Surface& frame, std::uint64_t delay_ms);
    // Completes the file and puts it in place; false (nothing left) on any error.
    bool Finish();
    // The file is not made.
    void Abandon();
    int frames() const { return frames_; }

  private:
    struct Png;
    bool AddOne(const win::gdi::Surface& frame, std::uint32_t delay_ms);
    bool Control(int x, int y, int width, int height, std::uint32_t delay_ms);
    bool Data(const win::gdi::Surface& frame, int x, int y, int width, int height);

    WholeFile out_;
    Png* png_ = nullptr;
    int width_ = 0, height_ = 0;
    win::gdi::Surface previous_;
    long animation_control_at_ = 0;  // where acTL lies, for the count of frames
    std::uint32_t sequence_ = 0;
    int frames_ = 0;
    std::vector<unsigned char> rows_, packed_;
};

}  // namespace tool
