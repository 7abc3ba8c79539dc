/*
 * Finds compiled resources by name and type in the current directory and hands them out as
 * handles, memory blocks or strings. FindResource gives an entry one handle and remembers it;
 * LoadResource puts the entry's data in a block shared by later loads, and FreeResource drops it
 * when the uses run out. LoadString reads the directory itself and needs neither handle nor block.
 * All of it shares State(), and changing the directory in use throws away the handles and blocks
 * made from the old one.
 */
#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/kernel/memory_faults.h"
#include "platform/kernel/module_objects.h"
#include "platform/kernel/resource_directory.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/text_compare.h"
#include "win/resources.h"
#include "win/text.h"

namespace win::res {

namespace {

struct Resource : ModuleObject {
    const Entry* entry = nullptr;
    // The shared block, 0 while nothing is loaded; uses counts the loads not yet freed.
    HGLOBAL loaded = 0;
    int uses = 0;
};

struct Resources {
    Directory program{nullptr, 0};
    // Null means that the program's own directory is used.
    const Directory* in_use = nullptr;
    // Keyed by the address of the entry, so entries must stay where they are while their handles
    // live.
    std::map<const Entry*, HRSRC> handles;
};

Resources& State() {
    // Built on first use, because registration can run in a static initialiser of another source
    // file, before globals here would be ready.
    static Resources state;
    return state;
}

const Directory& Current() {
    const Resources& s = State();
    return s.in_use ? *s.in_use : s.program;
}

// Handles of resources of another directory go when the directory changes.
void ForgetHandles() {
    Resources& s = State();
    for (const auto& [entry, h] : s.handles) {
        // The block goes before the handle, since r is reached through the handle that Remove
        // takes away. IsResourceBlock passes over a block that is already gone.
        if (auto* r = ModuleObjectAs<Resource>(h); r && memory::IsResourceBlock(r->loaded)) {
            while (GlobalUnlock(r->loaded)) {
            }
            GlobalFree(r->loaded);
        }
        ModuleObjects().Remove(h);
    }
    s.handles.clear();
}

bool IsProgramModule(HINSTANCE instance) {
    // Zero is refused first, so it cannot match even if the program has no handle yet.
    return instance != 0 &&
           (instance == tasks::ProgramInstance() || instance == tasks::ProgramModule());
}

// A name or type as asked for: a number (MAKEINTRESOURCE or "#12") or a name.
struct Key {
    WORD id = 0;
    LPCSTR name = nullptr;
};

Key KeyOf(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return {static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)), nullptr};
    std::string_view text(name);
    if (text.size() > 1 && text[0] == '#') {
        unsigned value = 0;
        auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value);
        // The number must fill the rest of the text and fit a WORD: "#12" becomes 12, while "#12x"
        // and "#70000" stay names.
        if (error == std::errc{} && end == text.data() + text.size() && value <= 0xFFFF) {
            return {static_cast<WORD>(value), nullptr};
        }
    }
    return {0, name};
}

bool Matches(Key key, WORD id, const char* name) {
    // A number matches only numbered entries and a name only named ones; names compare without
    // regard to case.
    if (key.id != 0) return name == nullptr && id == key.id;
    return name != nullptr && lstrcmpi(key.name, name) == 0;
}

const Entry* Find(Key name, Key type) {
    const Directory& d = Current();
    for (std::size_t i = 0; i < d.count; ++i) {
        const Entry& e = d.entries[i];
        if (Matches(type, e.type_id, e.type_name) && Matches(name, e.id, e.name)) return &e;
    }
    return nullptr;
}

Resource* ResourceOf(HINSTANCE instance, HRSRC h) {
    if (!IsProgramModule(instance)) return nullptr;
    return ModuleObjectAs<Resource>(h);
}

HRSRC FindHandle(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    if (!IsProgramModule(instance) || !name || !type) return 0;
    const Entry* entry = Find(KeyOf(name), KeyOf(type));
    if (!entry) return 0;
    auto& handles = State().handles;
    // Asking again for the same entry returns the same handle, so its loads share one block and
    // one count.
    if (auto it = handles.find(entry); it != handles.end()) return it->second;
    auto resource = std::make_unique<Resource>();
    resource->entry = entry;
    HRSRC h = ModuleObjects().Add(std::move(resource));
    if (h != 0) handles[entry] = h;
    return h;
}

int CopyString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // From here on a failure leaves an empty string in the buffer, not old content.
    buffer[0] = 0;
    if (!IsProgramModule(instance)) return 0;
    // Strings come in bundles of 16, each string a length byte and its bytes.
    const Entry* bundle = Find(Key{static_cast<WORD>((id >> 4) + 1), nullptr}, Key{6, nullptr});
    if (!bundle) return 0;
    const unsigned char* p = bundle->data;
    const unsigned char* end = p + bundle->size;
    // Strings have no index, so those before the wanted one are stepped over by their length
    // bytes. Id 37 is in bundle (37 >> 4) + 1 = 3, behind 37 & 15 = 5 others.
    for (unsigned i = 0; i < (id & 15u); ++i) {
        if (p >= end) return 0;
        p += 1 + *p;
    }
    if (p >= end) return 0;
    // A length byte that claims more than the bundle holds is cut to the bytes left.
    std::size_t length = std::min<std::size_t>(*p, end - p - 1);
    const char* bytes = reinterpret_cast<const char*>(p + 1);
    // The longest whole-character prefix that fits.
    std::string_view string(bytes, length);
    std::size_t count = 0;
    while (count < length) {
        std::size_t step = text::CharSize(string, count);
        // One byte is kept for the ending zero. With size 4 and two-byte characters, the first
        // fits in the 3 bytes left and the second would need 4, so 2 bytes are copied.
        if (count + step > static_cast<std::size_t>(size - 1)) break;
        count += step;
    }
    std::memcpy(buffer, bytes, count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

}  // namespace

bool RegisterProgramResources(const Directory& directory) {
    // While a test directory is in use the handles belong to it and stay; UseResources dropped the
    // program's own when it switched.
    if (!State().in_use) ForgetHandles();
    State().program = directory;
    return true;
}

void UseResources(const Directory* directory) {
    ForgetHandles();
    State().in_use = directory;
}

}  // namespace win::res

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    return win::res::FindHandle(instance, name, type);
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    auto* r = win::res::ResourceOf(instance, resource);
    if (!r) return 0;
    // A block that has gone (the tests reset memory) is loaded anew.
    if (!win::memory::IsResourceBlock(r->loaded)) {
        // The old count belonged to the vanished block, so it starts again with the new one.
        r->uses = 0;
        r->loaded = win::memory::AllocResourceBlock(r->entry->data, r->entry->size);
        if (r->loaded == 0) return 0;
    }
    ++r->uses;
    return r->loaded;
}

LPVOID LockResource(HGLOBAL loaded) {
    return GlobalLock(loaded);
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    auto* r = win::res::ResourceOf(instance, resource);
    return r ? r->entry->size : 0;
}

// Returns FALSE when the block was found and one use given back, even if other uses keep it
// loaded, and TRUE when there was nothing to free.
BOOL FreeResource(HGLOBAL loaded) {
    if (loaded == 0) return TRUE;
    for (const auto& [entry, h] : win::res::State().handles) {
        auto* r = win::ModuleObjectAs<win::res::Resource>(h);
        if (!r || r->loaded != loaded) continue;
        if (--r->uses == 0) {
            // Locks still held are undone first, so that the block is unlocked when it is freed.
            while (GlobalUnlock(loaded)) {
            }
            GlobalFree(loaded);
            r->loaded = 0;
        }
        return FALSE;
    }
    return TRUE;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    return win::res::CopyString(instance, id, buffer, size);
}
