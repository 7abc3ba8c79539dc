// GDI throughput: each drawing beside a plain memcpy of the same bytes, so the figures
// compare within one run.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/compare.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "win/gdi.h"

namespace {

// Body shared by the plain memcpy baselines below. It makes one copy per iteration, so a caller
// must pass the byte count its drawing reports per iteration, or the two throughputs no longer
// compare.
void CopyBytes(benchmark::State& state, std::size_t bytes) {
    bench::MemcpyBaseline copy(bytes);
    for (auto _ : state) copy();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// A memory context over a new bitmap.
struct Memory {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Memory(int width, int height) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
    }
    ~Memory() {
        // GDI doesn't delete a bitmap while it is selected into a device context, so the old one
        // goes back in before either delete.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void BM_BitBltScreen(benchmark::State& state) {
    win::gdi::Reset(1024, 768);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    Memory copy(1024, 768);
    // 1024 x 768 pixels of 3 bytes are 2,359,296 bytes, the size of the whole screen set by the
    // Reset above. The blit, the screen and this figure must change together.
    constexpr std::size_t kBytes = 1024 * 768 * 3;
    bench::Versus(
        state, "time_vs_memcpy", false,
        [&] {
            BitBlt(copy.dc, 0, 0, 1024, 768, screen, 0, 0, SRCCOPY);
            // Makes the compiler assume that the pixels are read, so it can't drop the stores.
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(kBytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
    DeleteDC(screen);
}
BENCHMARK(BM_BitBltScreen)->Apply([](auto* b) { bench::Repeated(b); });

// Against a memcpy of the destination's bytes.
void BM_StretchBlt2x(benchmark::State& state) {
    win::gdi::Reset();
    Memory source(640, 480);
    Memory dest(1280, 960);
    // StretchBlt takes its mode from the destination context. COLORONCOLOR doesn't blend pixels,
    // so doubling both sides only repeats each one.
    SetStretchBltMode(dest.dc, COLORONCOLOR);
    constexpr std::size_t kBytes = 1280 * 960 * 3;
    bench::Versus(
        state, "time_vs_memcpy", false,
        [&] {
            StretchBlt(dest.dc, 0, 0, 1280, 960, source.dc, 0, 0, 640, 480, SRCCOPY);
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(kBytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_StretchBlt2x)->Apply([](auto* b) { bench::Repeated(b); });

constexpr int kDibSide = 4096;
// The first factor is widened so that the product is computed as size_t: 4096 x 4096 x 3 =
// 50,331,648. A row of 12,288 bytes is already a multiple of 4, so there is no DIB padding to
// count; a side that is not a multiple of 4 would need it.
constexpr std::size_t kDibBytes = std::size_t{kDibSide} * kDibSide * 3;

void BM_CreateDIBitmap4096(benchmark::State& state) {
    win::gdi::Reset();
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // A 24-bit BI_RGB image has no colour table, which is why the bare header can be passed as a
    // BITMAPINFO below.
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER),      kDibSide, kDibSide, 1, 24, BI_RGB,
                            static_cast<DWORD>(kDibBytes), 0,        0,        0, 0};
    std::vector<std::uint8_t> pixels(kDibBytes, 0x33);
    for (auto _ : state) {
        HBITMAP b = CreateDIBitmap(screen, &header, CBM_INIT, pixels.data(),
                                   reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
        benchmark::DoNotOptimize(b);
        // Deleting inside the loop keeps one 48 MiB bitmap alive at a time, and makes its release
        // part of the measured time.
        DeleteObject(b);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDibBytes));
    DeleteDC(screen);
}
BENCHMARK(BM_CreateDIBitmap4096)->Unit(benchmark::kMillisecond);

void BM_MemcpyDib4096(benchmark::State& state) {
    CopyBytes(state, kDibBytes);
}
BENCHMARK(BM_MemcpyDib4096)->Unit(benchmark::kMillisecond);

// The same copy into a block allocated each time, as a new bitmap's pixels are.
void BM_MemcpyDib4096FreshBlock(benchmark::State& state) {
    std::vector<std::uint8_t> from(kDibBytes, 0x5A);
    for (auto _ : state) {
        // Plain new[] leaves the bytes uninitialised. std::make_unique would zero them first and
        // add a second pass over the block to the figure.
        std::unique_ptr<std::uint8_t[]> to(new std::uint8_t[kDibBytes]);
        std::memcpy(to.get(), from.data(), kDibBytes);
        benchmark::DoNotOptimize(to.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDibBytes));
}
BENCHMARK(BM_MemcpyDib4096FreshBlock)->Unit(benchmark::kMillisecond);

// A screenshot of a 1024 x 768 screen (the program's window on the desktop) written as
// screenshots are, against the plain way: libpng's simplified writer at its fast
// setting into a file that is then synced, as ours is.
void BM_ScreenshotPng(benchmark::State& state) {
    win::gdi::Surface window, screen(1024, 768);
    if (!win::gdi::ReadPng(std::string(MIREVO_SOURCE_DIR) + "/docs/screenshots/main.png",
                           &window)) {
        state.SkipWithError("no window picture");
        return;
    }
    screen.Fill(RGB(0, 128, 128));
    // The window's top left corner lands at x = 60, y = 40. Both loop limits and the std::min clip
    // it to the screen, so at most 728 rows of 964 pixels are copied.
    for (int y = 0; y < window.height() && 40 + y < screen.height(); ++y) {
        std::memcpy(screen.Row(40 + y) + 3 * 60, window.Row(y),
                    3 * static_cast<std::size_t>(std::min(window.width(), screen.width() - 60)));
    }
    std::string ours = std::string(MIREVO_BINARY_DIR) + "/bench-screenshot.png";
    std::string plain = std::string(MIREVO_BINARY_DIR) + "/bench-screenshot-plain.png";
    bench::Versus(
        state, "time_vs_libpng_fast", false,
        [&] {
            if (!win::gdi::WritePng(ours, screen, win::gdi::PngPacking::kFast)) {
                state.SkipWithError("not written");
            }
        },
        [&] {
            // libpng's simplified API needs the structure zeroed and its version set before the
            // call.
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            image.width = static_cast<png_uint_32>(screen.width());
            image.height = static_cast<png_uint_32>(screen.height());
            image.format = PNG_FORMAT_BGR;
            image.flags = PNG_IMAGE_FLAG_FAST;
            std::FILE* f = std::fopen(plain.c_str(), "wb");
            if (!f) return;
            png_image_write_to_stdio(&image, f, 0, screen.data(),
                                     static_cast<png_int_32>(screen.stride()), nullptr);
            // fsync sees only what has reached the kernel, so stdio's own buffer must be flushed
            // first.
            std::fflush(f);
            fsync(fileno(f));
            std::fclose(f);
            png_image_free(&image);
        });
    std::remove(ours.c_str());
    std::remove(plain.c_str());
}
BENCHMARK(BM_ScreenshotPng)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

// 1000 full-width characters: 20 lines of 50.
void BM_JapaneseText1000(benchmark::State& state) {
    win::gdi::Reset();
    Memory canvas(800, 320);
    std::string line;
    // Each of the 21 characters takes two bytes in code page 932, 42 in all. The loop stops at
    // three copies, 126 bytes, and the cut to 100 falls between two characters.
    const std::string sample = win::cp932::FromUtf8("あたしは、ビットマップを表示しちゃいます。");
    while (line.size() < 100) line += sample;
    line.resize(100);  // 50 double-byte characters
    for (auto _ : state) {
        // TextOut's count is in bytes, so 100 draws 50 characters. Rows 16 pixels apart fill the
        // canvas height of 320.
        for (int row = 0; row < 20; ++row) TextOut(canvas.dc, 0, row * 16, line.data(), 100);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
    // Counts each character as a full 16 x 16 cell of 3-byte pixels, 768,000 bytes per iteration,
    // the same amount BM_MemcpyText1000 copies.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1000 * 16 * 16 * 3);
}
BENCHMARK(BM_JapaneseText1000);

void BM_MemcpyText1000(benchmark::State& state) {
    CopyBytes(state, 1000 * 16 * 16 * 3);
}
BENCHMARK(BM_MemcpyText1000);

}  // namespace
