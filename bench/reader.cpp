// The picture reader's decoders and a whole open of a large BMP, each beside a plain
// byte-at-a-time reference and a memcpy of the same output, so the figures compare
// within one run. The open also reports its peak heap use against the picture's bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "image/bitmap_reader.h"
#include "image/cs_decoders.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/large_buffers.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "tests/common/headless_world.h"
#include "tests/common/picture_files.h"
#include "tests/common/picture_reference.h"

// Heap use of the whole program, for the peak of one open.
namespace {
std::atomic<std::size_t> heap_now{0};
std::atomic<std::size_t> heap_peak{0};

void* Counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    std::size_t now = heap_now += malloc_usable_size(p);
    for (std::size_t peak = heap_peak; now > peak && !heap_peak.compare_exchange_weak(peak, now);) {
    }
    return p;
}
void Uncounted(void* p) {
    if (!p) return;
    heap_now -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
void operator delete(void* p) noexcept {
    Uncounted(p);
}
void operator delete[](void* p) noexcept {
    Uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Uncounted(p);
}

namespace {

using test::pictures::Bytes;

// A 24-bit picture of 1024 x 512 with runs and noise, as photographs and drawings mix.
const test::pictures::Picture& Sample() {
    static test::pictures::Picture p = test::pictures::MakePicture(24, 1024, 512, false, 0, 42);
    return p;
}

void Memcpy(benchmark::State& state, std::size_t bytes) {
    Bytes from(bytes, 0x5A), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_LzssDecode(benchmark::State& state) {
    static Bytes packed = test::pictures::EncodeLzss(Sample().pixels);
    Bytes out(Sample().pixels.size());
    for (auto _ : state) {
        DWORD n = DecodeLzss(packed.data(), static_cast<DWORD>(packed.size()), out.data(),
                             static_cast<DWORD>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    if (out != Sample().pixels) state.SkipWithError("wrong output");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_LzssDecode);

void BM_LzssReference(benchmark::State& state) {
    static Bytes packed = test::pictures::EncodeLzss(Sample().pixels);
    for (auto _ : state) {
        Bytes out = test::reference::Lzss(packed, Sample().pixels.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sample().pixels.size()));
}
BENCHMARK(BM_LzssReference);

void BM_LzssMemcpy(benchmark::State& state) {
    Memcpy(state, Sample().pixels.size());
}
BENCHMARK(BM_LzssMemcpy);

void BM_RunTableDecode(benchmark::State& state) {
    static Bytes values;
    static Bytes packed = test::pictures::EncodeRunTable(Sample().pixels, &values, nullptr);
    Bytes out(Sample().pixels.size());
    for (auto _ : state) {
        DWORD written;
        RunTableResult r = DecodeRunTable(packed.data(), static_cast<DWORD>(packed.size()),
                                          values.data(), static_cast<int>(values.size() / 4),
                                          out.data(), static_cast<DWORD>(out.size()), &written);
        benchmark::DoNotOptimize(r);
    }
    if (out != Sample().pixels) state.SkipWithError("wrong output");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_RunTableDecode);

void BM_RunTableReference(benchmark::State& state) {
    static Bytes values;
    static Bytes packed = test::pictures::EncodeRunTable(Sample().pixels, &values, nullptr);
    for (auto _ : state) {
        Bytes out = test::reference::RunTable(packed, values, Sample().pixels.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sample().pixels.size()));
}
BENCHMARK(BM_RunTableReference);

void BM_RunTableMemcpy(benchmark::State& state) {
    Memcpy(state, Sample().pixels.size());
}
BENCHMARK(BM_RunTableMemcpy);

// ---- Opening a 4096 x 4096 24-bit BMP into a device bitmap ----

constexpr int kSide = 4096;
constexpr std::size_t kPictureBytes = std::size_t{kSide} * kSide * 3;

const Bytes& BigBmpFile() {
    static Bytes file = [] {
        test::pictures::Picture p;
        p.bits = 24;
        p.width = p.height = kSide;
        p.pixels.resize(p.PixelSize());
        for (std::size_t i = 0; i < p.pixels.size(); ++i) {
            p.pixels[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        }
        return test::pictures::BmpFile(p);
    }();
    return file;
}

// The picture in the test world's folder, which is in memory (tmpfs) where there is one.
const char* BigBmp() {
    static bool made = [] {
        test::world::WriteInput("big.bmp", BigBmpFile().data(), BigBmpFile().size());
        return true;
    }();
    (void)made;
    return "big.bmp";
}

// The same picture on the build folder's disk, as a user's pictures are, on a drive of
// its own: the host reads a tmpfs file page by page at a cost of its own.
const char* BigBmpOnDisk() {
    static std::string directory = [] {
        std::string host = std::string(MIREVO_BINARY_DIR) + "/bench-files";
        mkdir(host.c_str(), 0755);
        FILE* f = std::fopen((host + "/big.bmp").c_str(), "wb");
        if (!f ||
            std::fwrite(BigBmpFile().data(), 1, BigBmpFile().size(), f) != BigBmpFile().size()) {
            std::abort();
        }
        std::fclose(f);
        test::world::WorkFolder();
        char letter = win::dos::MountNextFree(host);
        if (letter == 0) std::abort();
        return std::string(1, letter) + ":\\";
    }();
    return directory.c_str();
}

// Opens directory + name again and again. The peak heap counts from before the first
// open of all runs (before, set on the first), with nothing kept for reuse then, so
// memory kept for the next bitmap counts as the open's.
void OpenBig(benchmark::State& state, const char* directory, const char* name,
             std::optional<std::size_t>* before) {
    if (!*before) {
        win::FreeSpareBuffers();
        heap_peak = heap_now.load();
        *before = heap_now.load();
    }
    for (auto _ : state) {
        HPALETTE palette = 0;
        int x, y;
        HGLOBAL header = 0, pixels = 0;
        WORD header_bytes;
        DWORD pixel_bytes;
        HBITMAP bitmap = ReadBitmapFile(0, directory, name, &palette, &x, &y, &header,
                                        &header_bytes, &pixels, &pixel_bytes);
        if (!bitmap) state.SkipWithError("not read");
        DeleteObject(bitmap);
        FreeBlock(&header);
        FreeBlock(&pixels);
    }
    state.counters["peak_per_picture_byte"] =
        static_cast<double>(heap_peak - **before) / kPictureBytes;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}

void BM_OpenBmp4096(benchmark::State& state) {
    static std::optional<std::size_t> before;
    const char* name = BigBmp();
    OpenBig(state, "", name, &before);
}
BENCHMARK(BM_OpenBmp4096)->Unit(benchmark::kMillisecond);

void BM_OpenBmp4096FromDisk(benchmark::State& state) {
    static std::optional<std::size_t> before;
    const char* directory = BigBmpOnDisk();
    OpenBig(state, directory, "big.bmp", &before);
}
BENCHMARK(BM_OpenBmp4096FromDisk)->Unit(benchmark::kMillisecond);

void BM_OpenBmp4096Reference(benchmark::State& state) {
    std::string path = test::world::InputFile(BigBmp());
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto picture = test::reference::Decode(file);
        benchmark::DoNotOptimize(picture->rows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_OpenBmp4096Reference)->Unit(benchmark::kMillisecond);

void BM_OpenBmp4096Memcpy(benchmark::State& state) {
    Memcpy(state, kPictureBytes);
}
BENCHMARK(BM_OpenBmp4096Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
