// Handles of one kind: 16-bit numbers from the kind's own range, mapped to objects.
// Freed numbers are reused last (oldest free first), so a stale handle rarely names
// a new object at once, as on the real system where handles were seldom reused soon.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "win/types.h"

namespace win {

// The ranges of the kinds; a handle's kind follows from its number alone.
enum class HandleKind : std::uint16_t {
    kGlobal = 0x0100,      // global memory blocks:    0x0100 .. 0x3FFF
    kGdi = 0x4000,         // GDI objects and DCs:     0x4000 .. 0x7FFF
    kWindow = 0x8000,      // windows:                 0x8000 .. 0xA7FF
    kUserObject = 0xA800,  // menus, accelerators, cursors, icons, hooks, drops: .. 0xCFFF
    kModule = 0xD000,      // instances, modules, tasks: 0xD000 .. 0xDFFF
    kOther = 0xE000,       // anything else:           0xE000 .. 0xFFFE
};

constexpr HANDLE HandleRangeEnd(HandleKind kind) {
    switch (kind) {
        case HandleKind::kGlobal:
            return 0x4000;
        case HandleKind::kGdi:
            return 0x8000;
        case HandleKind::kWindow:
            return 0xA800;
        case HandleKind::kUserObject:
            return 0xD000;
        case HandleKind::kModule:
            return 0xE000;
        case HandleKind::kOther:
            return 0xFFFF;
    }
    return 0;
}

constexpr bool HandleIsOfKind(HANDLE h, HandleKind kind) {
    return h >= static_cast<HANDLE>(kind) && h < HandleRangeEnd(kind);
}

template <typename T>
class HandleTable {
  public:
    explicit HandleTable(HandleKind kind)
        : base_(static_cast<HANDLE>(kind)), end_(HandleRangeEnd(kind)) {}

    // Returns 0 when the range is full.
    HANDLE Add(std::unique_ptr<T> object) {
        std::size_t index;
        if (!free_.empty() && (slots_.size() + base_ >= end_ || free_.size() > kReuseDelay)) {
            index = free_.front();
            free_.pop_front();
        } else if (slots_.size() + base_ < end_) {
            index = slots_.size();
            slots_.emplace_back();
        } else {
            return 0;
        }
        slots_[index] = std::move(object);
        ++count_;
        return static_cast<HANDLE>(base_ + index);
    }

    // The object of h, or null when h is not a live handle of this table.
    T* Get(HANDLE h) const {
        if (h < base_ || h >= end_) return nullptr;
        std::size_t index = h - base_;
        return index < slots_.size() ? slots_[index].get() : nullptr;
    }

    // Takes the object out; null when h was not live.
    std::unique_ptr<T> Remove(HANDLE h) {
        if (!Get(h)) return nullptr;
        std::size_t index = h - base_;
        std::unique_ptr<T> object = std::move(slots_[index]);
        free_.push_back(index);
        --count_;
        return object;
    }

    std::size_t Count() const { return count_; }

    // Calls f(handle, object&) for every live object, in handle order.
    template <typename F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i]) f(static_cast<HANDLE>(base_ + i), *slots_[i]);
        }
    }

    void Clear() {
        slots_.clear();
        free_.clear();
        count_ = 0;
    }

  private:
    static constexpr std::size_t kReuseDelay = 64;
    HANDLE base_;
    HANDLE end_;
    std::vector<std::unique_ptr<T>> slots_;
    std::deque<std::size_t> free_;
    std::size_t count_ = 0;
};

}  // namespace win
