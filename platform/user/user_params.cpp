// 32-bit stand-ins for host pointers in message parameters and window longs.
#include <unordered_map>
#include <vector>

#include "win/user.h"

namespace {

// Stand-ins carry this tag in their top byte, so a plain number is never taken for one.
constexpr LPARAM kTag = 0x7E000000;
constexpr std::size_t kMaxEntries = 0x00FFFFFF;

struct PointerTable {
    std::vector<const void*> pointers;
    std::unordered_map<const void*, LPARAM> index;
};

PointerTable& Table() {
    static PointerTable table;
    return table;
}

}  // namespace

// A pointer keeps its stand-in for the whole session: the same buffer passed again gets
// the same number, and a stand-in kept in a window long never goes stale.
LPARAM PointerToLParam(const void* pointer) {
    if (!pointer) return 0;
    PointerTable& t = Table();
    auto found = t.index.find(pointer);
    if (found != t.index.end()) return found->second;
    if (t.pointers.size() >= kMaxEntries) return 0;
    LPARAM value = kTag | static_cast<LPARAM>(t.pointers.size());
    t.pointers.push_back(pointer);
    t.index.emplace(pointer, value);
    return value;
}

void* LParamToPointer(LPARAM value) {
    if ((static_cast<DWORD>(value) & 0xFF000000u) != static_cast<DWORD>(kTag)) return nullptr;
    std::size_t i = static_cast<std::size_t>(value & 0x00FFFFFF);
    PointerTable& t = Table();
    return i < t.pointers.size() ? const_cast<void*>(t.pointers[i]) : nullptr;
}

LONG ProcToLong(FARPROC procedure) {
    return PointerToLParam(reinterpret_cast<const void*>(procedure));
}

FARPROC LongToProc(LONG value) {
    return reinterpret_cast<FARPROC>(LParamToPointer(value));
}
