// The picture reader's decoders beside plain decoders of the same methods, and whole opens
// of large pictures beside a memcpy of their bytes or their decode alone, each pair timed
// in turn in one run. The opens also report the peak heap use of one open.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "bench/compare.h"
#include "image/bitmap_reader.h"
#include "image/cs_decoders.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/large_buffers.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "tests/common/headless_world.h"
#include "tests/common/picture_files.h"

// Heap use of the whole program, for the peak of one open.
namespace {
std::atomic<std::size_t> heap_now{0};
std::atomic<std::size_t> heap_peak{0};

// Out of line, so that the compiler does not pair the malloc and free it would see
// inlined into new and delete as a mismatch.
[[gnu::noinline]] void* Counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    std::size_t now = heap_now += malloc_usable_size(p);
    for (std::size_t peak = heap_peak; now > peak && !heap_peak.compare_exchange_weak(peak, now);) {
    }
    return p;
}
[[gnu::noinline]] void Uncounted(void* p) {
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

// ---- The decoders, each beside a plain decoder of the same method ----

// The plain way to write each method: a C loop over the bytes into a preallocated
// buffer, with the same ends (the packed data's or the output's, whichever comes first).
std::size_t PlainLzss(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                      std::size_t out_size, std::uint8_t* ring) {
    std::memset(ring, 0, 4078);
    unsigned r = 4078;
    std::size_t i = 0, at = 0;
    while (at < out_size && i < in_size) {
        unsigned flags = in[i++];
        for (int bit = 0; bit < 8 && at < out_size; ++bit, flags >>= 1) {
            if (flags & 1) {
                if (i >= in_size) return at;
                std::uint8_t b = in[i++];
                out[at++] = b;
                ring[r] = b;
                r = (r + 1) & 0xFFF;
                continue;
            }
            if (i + 1 >= in_size) return at;
            unsigned position = in[i] | ((in[i + 1] & 0xF0u) << 4);
            unsigned length = (in[i + 1] & 0x0Fu) + 3;
            i += 2;
            for (unsigned k = 0; k < length && at < out_size; ++k) {
                std::uint8_t b = ring[(position + k) & 0xFFF];
                out[at++] = b;
                ring[r] = b;
                r = (r + 1) & 0xFFF;
            }
        }
    }
    return at;
}

std::size_t PlainRunTable(const std::uint8_t* in, std::size_t in_size, const std::uint8_t* values,
                          int value_count, std::uint8_t* out, std::size_t out_size) {
    std::size_t i = 0, at = 0;
    while (i < in_size && at < out_size) {
        unsigned c = in[i++];
        if (c == 0) break;
        if (c & 0x80) {
            std::size_t n = std::min({std::size_t{4} * (c & 0x7F), in_size - i, out_size - at});
            for (std::size_t k = 0; k < n; ++k) out[at + k] = in[i + k];
            i += n;
            at += n;
            continue;
        }
        int index = c & 0x0F, count = (c >> 4) & 7;
        if (index == 15) {
            if (i >= in_size) break;
            index = in[i++];
        }
        if (count == 7) {
            if (i >= in_size) break;
            count = in[i++];
        }
        if (index >= value_count) break;
        const std::uint8_t* v = values + 4 * index;
        std::size_t n = std::min(std::size_t{4} * count, out_size - at);
        for (std::size_t k = 0; k < n; ++k) out[at + k] = v[k & 3];
        at += n;
    }
    return at;
}

constexpr int kStreamSide = 4096;  // 16 MiB of 8-bit pixels, 48 MiB of 24-bit ones

// Match-heavy: 16 MiB of 8-bit pixels, two thirds in runs of 1 to 40 units of 4 bytes
// from a few dozen units, as drawings are.
const Bytes& Drawing() {
    static Bytes p = [] {
        Bytes out(std::size_t{kStreamSide} * kStreamSide);
        std::uint32_t x = 777;
        auto next = [&] { return (x = x * 1664525u + 1013904223u) >> 8; };
        std::uint8_t units[48][4];
        for (auto& u : units) {
            for (auto& b : u) b = static_cast<std::uint8_t>(next());
        }
        for (std::size_t i = 0; i < out.size();) {
            std::size_t run = 4 * (1 + next() % 40);
            bool repeat = next() % 3 != 0;
            const std::uint8_t* u = units[next() % 48];
            for (std::size_t k = 0; k < run && i < out.size(); ++k, ++i) {
                out[i] = repeat ? u[k % 4] : static_cast<std::uint8_t>(next() % 11 * 23);
            }
        }
        return out;
    }();
    return p;
}

// Literal-heavy: 16 MiB of 24-bit pixels of noise with few short runs, as photographs are.
const Bytes& Photograph() {
    static Bytes p = [] {
        Bytes out(std::size_t{16} << 20);
        std::uint32_t x = 12345;
        auto next = [&] { return x = x * 1664525u + 1013904223u; };
        for (std::size_t i = 0; i < out.size();) {
            if (next() % 64 == 0) {
                std::uint8_t unit[4] = {static_cast<std::uint8_t>(next() >> 24),
                                        static_cast<std::uint8_t>(next() >> 24),
                                        static_cast<std::uint8_t>(next() >> 24),
                                        static_cast<std::uint8_t>(next() >> 24)};
                std::size_t run = 4 * (2 + next() % 6);
                for (std::size_t k = 0; k < run && i < out.size(); ++k) out[i++] = unit[k % 4];
            } else {
                out[i++] = static_cast<std::uint8_t>(next() >> 24);
            }
        }
        return out;
    }();
    return p;
}

struct LzssStream {
    const Bytes* pixels;
    Bytes packed;
};
const LzssStream& Lzss(const Bytes& pixels) {
    static std::vector<std::unique_ptr<LzssStream>> made;
    for (auto& m : made) {
        if (m->pixels == &pixels) return *m;
    }
    made.push_back(
        std::make_unique<LzssStream>(LzssStream{&pixels, test::pictures::EncodeLzss(pixels)}));
    return *made.back();
}

struct RunTableStream {
    const Bytes* pixels;
    Bytes values;
    Bytes packed;
};
const RunTableStream& RunTable(const Bytes& pixels) {
    static std::vector<std::unique_ptr<RunTableStream>> made;
    for (auto& m : made) {
        if (m->pixels == &pixels) return *m;
    }
    auto s = std::make_unique<RunTableStream>();
    s->pixels = &pixels;
    s->packed = test::pictures::EncodeRunTable(pixels, &s->values, nullptr);
    made.push_back(std::move(s));
    return *made.back();
}

void LzssVersusPlain(benchmark::State& state, const Bytes& pixels) {
    const LzssStream& s = Lzss(pixels);
    Bytes ours(pixels.size()), plain(pixels.size());
    std::uint8_t ring[4096];
    DWORD n = 0;
    std::size_t m = 0;
    bench::Versus(
        state, "speed_vs_plain", true,
        [&] {
            ResetLzssRing();
            n = DecodeLzss(s.packed.data(), static_cast<DWORD>(s.packed.size()), ours.data(),
                           static_cast<DWORD>(ours.size()));
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            m = PlainLzss(s.packed.data(), s.packed.size(), plain.data(), plain.size(), ring);
            benchmark::DoNotOptimize(plain.data());
        });
    if (n != pixels.size() || m != pixels.size() || ours != pixels || plain != pixels) {
        state.SkipWithError("the outputs differ");
    }
    state.counters["packed_per_byte"] = static_cast<double>(s.packed.size()) / pixels.size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}

void RunTableVersusPlain(benchmark::State& state, const Bytes& pixels) {
    const RunTableStream& s = RunTable(pixels);
    Bytes ours(pixels.size()), plain(pixels.size());
    DWORD n = 0;
    std::size_t m = 0;
    int value_count = static_cast<int>(s.values.size() / 4);
    bench::Versus(
        state, "speed_vs_plain", true,
        [&] {
            DecodeRunTable(s.packed.data(), static_cast<DWORD>(s.packed.size()), s.values.data(),
                           value_count, ours.data(), static_cast<DWORD>(ours.size()), &n);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            m = PlainRunTable(s.packed.data(), s.packed.size(), s.values.data(), value_count,
                              plain.data(), plain.size());
            benchmark::DoNotOptimize(plain.data());
        });
    if (n != pixels.size() || m != pixels.size() || ours != pixels || plain != pixels) {
        state.SkipWithError("the outputs differ");
    }
    state.counters["packed_per_byte"] = static_cast<double>(s.packed.size()) / pixels.size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}

void BM_LzssMatchHeavy8Bit(benchmark::State& state) {
    LzssVersusPlain(state, Drawing());
}
BENCHMARK(BM_LzssMatchHeavy8Bit)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

void BM_LzssLiteralHeavy24Bit(benchmark::State& state) {
    LzssVersusPlain(state, Photograph());
}
BENCHMARK(BM_LzssLiteralHeavy24Bit)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

void BM_RunTableMatchHeavy8Bit(benchmark::State& state) {
    RunTableVersusPlain(state, Drawing());
}
BENCHMARK(BM_RunTableMatchHeavy8Bit)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

void BM_RunTableLiteralHeavy24Bit(benchmark::State& state) {
    RunTableVersusPlain(state, Photograph());
}
BENCHMARK(BM_RunTableLiteralHeavy24Bit)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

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

// One open of directory + name, whose peak heap use above what was in use before it
// goes to *peak (the largest of the opens measured).
void OpenOnce(benchmark::State& state, const char* directory, const char* name, double* peak) {
    std::size_t before = heap_now.load();
    heap_peak = before;
    HPALETTE palette = 0;
    int x, y;
    HGLOBAL header = 0, pixels = 0;
    WORD header_bytes;
    DWORD pixel_bytes;
    HBITMAP bitmap = ReadBitmapFile(0, directory, name, &palette, &x, &y, &header, &header_bytes,
                                    &pixels, &pixel_bytes);
    if (!bitmap) state.SkipWithError("not read");
    *peak = std::max(*peak, static_cast<double>(heap_peak - before) / kPictureBytes);
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    FreeBlock(&header);
    FreeBlock(&pixels);
}

// Opens again and again in one process, against a memcpy of the picture's bytes into a
// warm buffer. The peak counts one open from nothing kept, whatever ran before.
void OpenRepeated(benchmark::State& state, const char* directory, const char* name) {
    const Bytes& file = BigBmpFile();
    Bytes warm(kPictureBytes, 1);
    double peak = 0;
    win::FreeSpareBuffers();
    OpenOnce(state, directory, name, &peak);
    double first = peak;
    bench::Versus(
        state, "time_vs_memcpy", false, [&] { OpenOnce(state, directory, name, &peak); },
        [&] {
            std::memcpy(warm.data(), file.data() + (file.size() - kPictureBytes), kPictureBytes);
            benchmark::DoNotOptimize(warm.data());
            benchmark::ClobberMemory();
        });
    state.counters["peak_per_picture_byte"] = first;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}

// Each open as a process's first, with nothing kept and fresh pages, against a memcpy
// into a buffer allocated for it.
void OpenFirst(benchmark::State& state, const char* directory, const char* name) {
    const Bytes& file = BigBmpFile();
    double peak = 0;
    bench::Versus(
        state, "time_vs_memcpy", false,
        [&] {
            win::FreeSpareBuffers();
            OpenOnce(state, directory, name, &peak);
        },
        [&] {
            std::unique_ptr<std::uint8_t[]> to(new std::uint8_t[kPictureBytes]);
            std::memcpy(to.get(), file.data() + (file.size() - kPictureBytes), kPictureBytes);
            benchmark::DoNotOptimize(to.get());
            benchmark::ClobberMemory();
        });
    state.counters["peak_per_picture_byte"] = peak;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}

void BM_OpenBmp4096(benchmark::State& state) {
    OpenRepeated(state, "", BigBmp());
}
BENCHMARK(BM_OpenBmp4096)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

void BM_OpenBmp4096First(benchmark::State& state) {
    OpenFirst(state, "", BigBmp());
}
BENCHMARK(BM_OpenBmp4096First)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

void BM_OpenBmp4096FromDisk(benchmark::State& state) {
    const char* directory = BigBmpOnDisk();
    OpenRepeated(state, directory, "big.bmp");
}
BENCHMARK(BM_OpenBmp4096FromDisk)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

// What the host alone costs: the same file read with plain read() calls of _lread's
// largest size into a warm buffer of the kind an open reads into, against the same
// memcpy. An open, which reads the file and then stores it, cannot beat this.
void ReadAlone(benchmark::State& state, const std::string& host_path) {
    const Bytes& file = BigBmpFile();
    std::unique_ptr<std::uint8_t[]> buffer = win::TakeBuffer(file.size());
    std::span<std::uint8_t> into(buffer.get(), file.size());
    std::memset(into.data(), 1, into.size());
    Bytes warm(kPictureBytes, 1);
    bench::Versus(
        state, "time_vs_memcpy", false,
        [&] {
            int fd = open(host_path.c_str(), O_RDONLY);
            std::size_t done = 0;
            while (fd >= 0 && done < into.size()) {
                ssize_t n =
                    read(fd, into.data() + done, std::min<std::size_t>(0xFFFE, into.size() - done));
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            if (fd >= 0) close(fd);
            if (done != into.size()) state.SkipWithError("not read");
            benchmark::DoNotOptimize(into.data());
        },
        [&] {
            std::memcpy(warm.data(), file.data() + (file.size() - kPictureBytes), kPictureBytes);
            benchmark::DoNotOptimize(warm.data());
            benchmark::ClobberMemory();
        });
    win::GiveBackBuffer(std::move(buffer), file.size());
}

void BM_ReadBmp4096Alone(benchmark::State& state) {
    BigBmp();
    ReadAlone(state, test::world::InputFile("big.bmp"));
}
BENCHMARK(BM_ReadBmp4096Alone)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

void BM_ReadBmp4096AloneFromDisk(benchmark::State& state) {
    BigBmpOnDisk();
    ReadAlone(state, std::string(MIREVO_BINARY_DIR) + "/bench-files/big.bmp");
}
BENCHMARK(BM_ReadBmp4096AloneFromDisk)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

// ---- Opening a 4096 x 4096 8-bit CS picture (16 MiB, LZSS) against its decode alone ----

const char* DrawingCs() {
    static bool made = [] {
        test::pictures::Picture p =
            test::pictures::MakePicture(8, kStreamSide, kStreamSide, false, 256, 7);
        test::pictures::CsLayout cs;
        cs.method = 2;
        cs.packed = Lzss(Drawing()).packed;
        Bytes file = test::pictures::CsFile(p, cs);
        test::world::WriteInput("drawing.cs", file.data(), file.size());
        return true;
    }();
    (void)made;
    return "drawing.cs";
}

void BM_OpenCs8BitVersusDecode(benchmark::State& state) {
    const char* name = DrawingCs();
    const LzssStream& s = Lzss(Drawing());
    Bytes out(Drawing().size());
    double peak = 0;
    win::FreeSpareBuffers();
    OpenOnce(state, "", name, &peak);
    bench::Versus(
        state, "time_vs_decode", false,
        [&] {
            ResetLzssRing();
            OpenOnce(state, "", name, &peak);
        },
        [&] {
            ResetLzssRing();
            DecodeLzss(s.packed.data(), static_cast<DWORD>(s.packed.size()), out.data(),
                       static_cast<DWORD>(out.size()));
            benchmark::DoNotOptimize(out.data());
        });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Drawing().size()));
}
BENCHMARK(BM_OpenCs8BitVersusDecode)
    ->Apply([](auto* b) { bench::Repeated(b); }) -> Unit(benchmark::kMillisecond);

}  // namespace
