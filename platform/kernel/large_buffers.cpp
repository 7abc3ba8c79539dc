#include "platform/kernel/large_buffers.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace win {

namespace {

// A picture's pixel block and its device bitmap, with room for none more: kept memory
// is memory the rest of the machine does not have. Under AddressSanitizer nothing is
// kept, so that a pointer used after its block or bitmap is gone is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMaxSpares = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kMaxSpares = 0;
#else
constexpr std::size_t kMaxSpares = 2;
#endif
#else
constexpr std::size_t kMaxSpares = 2;
#endif

struct Spare {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size;
};

struct Spares {
    std::mutex lock;
    std::vector<Spare> kept;
};

// Never destroyed, so blocks and bitmaps that outlive other statics can still give
// their buffers back.
Spares& State() {
    static auto* spares = new Spares;
    return *spares;
}

// A new large buffer faults in 2 MiB at a time where the host allows it, instead of
// page by page: a 48 MiB picture is 12288 faults of small pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

void AskForHugePages(std::uint8_t* bytes, std::size_t size) {
    if (size < 2 * kHugePage) return;
    auto start = (reinterpret_cast<std::uintptr_t>(bytes) + kHugePage - 1) & ~(kHugePage - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(bytes) + size) & ~(kHugePage - 1);
    // Only advice: without it the buffer is the same, only slower to fault in.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

std::unique_ptr<std::uint8_t[]> TakeBuffer(std::size_t size) {
    if (size >= kSpareFromBytes) {
        Spares& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        for (auto it = s.kept.begin(); it != s.kept.end(); ++it) {
            if (it->size == size) {
                auto bytes = std::move(it->bytes);
                s.kept.erase(it);
                return bytes;
            }
        }
    }
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size]);
    if (bytes) AskForHugePages(bytes.get(), size);
    return bytes;
}

void GiveBackBuffer(std::unique_ptr<std::uint8_t[]> buffer, std::size_t size) {
    if (!buffer || size < kSpareFromBytes || kMaxSpares == 0) return;
    Spares& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.kept.size() >= kMaxSpares) s.kept.erase(s.kept.begin());
    s.kept.push_back({std::move(buffer), size});
}

void FreeSpareBuffers() {
    Spares& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.kept.clear();
}

}  // namespace win
